#pragma once

#include "PseudoTerminal.h"
#include "TestProgram.h"
#include "common/SettingsFile.h"
#include "station/ui/NameForm.h"
#include "station/RemoteNamesDatabase.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace korvale::test {

// Counts the imports asked of the remote employee database, which stays not set up.
class CountingRemoteNames final : public RemoteNamesDatabase {
public:
    bool ImportNamesFromRemoteDb() override
    {
        ++imports;
        return false;
    }
    qint32 FindEmployeeInRemoteDb(const QString&, qint16) override { return -2; }
    bool ExportOneNameToRemoteDb(qint32) override { return false; }
    int imports = 0;
};

// A main window started as the program starts it, in its own program folder: port 1 is a
// pseudo-terminal standing for the meter, port 2 one standing for the badge reader, the
// printer is ready, and the title window is counted instead of shown. The settings the test
// puts in t.program.settings are written to KORVALE.INI by writeSettings().
class MainWindowStation {
public:
    MainWindowStation()
    {
        t.folder.write(QStringLiteral("COMPORTS.TXT"),
                       "1=" + meter.devicePath().toLocal8Bit() + "\n2=" + reader.devicePath().toLocal8Bit() + "\n");
    }

    MainWindowStation(const MainWindowStation&) = delete;
    MainWindowStation& operator=(const MainWindowStation&) = delete;

    ~MainWindowStation()
    {
        forms.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void writeSettings() { WriteSettingsFile(t.program.settingsStore()); }

    NameFormServices services()
    {
        NameFormServices s;
        s.printerReady = [this] {
            ++printerQueries;
            return printerReady;
        };
        s.showStartUpTitleWindow = [this](QWidget* parent) {
            ++titleWindows;
            mainWindowShownAtTitle = parent && parent->isVisible();
        };
        s.showScheduler = [this](bool minimised) {
            ++schedulerShown;
            schedulerMinimised = minimised;
        };
        s.remoteNames = namesDatabase;
        s.singleCopyFolder = t.folder.path();
        return s;
    }

    // Starts a main window on `program` (the test's own when none is given).
    NameForm& load(Program* program = nullptr)
    {
        forms.push_back(std::make_unique<NameForm>(program ? *program : t.program, services()));
        outcome = forms.back()->Form_Load();
        return *forms.back();
    }

    NameForm& form() { return *forms.front(); }

    bool shownMessage(const QString& text) const
    {
        for (const auto& m : t.ui.messages) {
            if (m.text == text)
                return true;
        }
        return false;
    }

    TestProgram t;
    PseudoTerminal meter;
    PseudoTerminal reader;
    CountingRemoteNames remoteNames;
    // The remote employee database the window is given: the counting one unless a test sets another.
    RemoteNamesDatabase* namesDatabase = &remoteNames;
    bool printerReady = true;
    int printerQueries = 0;
    int titleWindows = 0;
    bool mainWindowShownAtTitle = false;
    int schedulerShown = 0;
    bool schedulerMinimised = false;
    StartUpOutcome outcome = StartUpOutcome::Refused;
    std::vector<std::unique_ptr<NameForm>> forms;
};

}  // namespace korvale::test
