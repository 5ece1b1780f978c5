#pragma once

#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "FakeClock.h"
#include "FakeSerialPort.h"
#include "ProgramFolder.h"
#include "ScriptedUserInteraction.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "common/SettingsReading.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/LocaleFormats.h"
#include "station/ui/Identification.h"
#include "station/ui/MeterPort.h"
#include "station/RemoteNamesDatabase.h"
#include "station/ui/SimForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPrinter>

#include <functional>
#include <memory>
#include <vector>

namespace korvale::test {

// The scripted answers, with a way to let an event arrive while a question waits: the
// function given to `duringNextQuestion` runs inside the next question, before it is answered.
class InterruptingUi final : public UserInteraction {
public:
    explicit InterruptingUi(ScriptedUserInteraction& script)
        : m_script(script)
    {
    }

    std::function<void()> duringNextQuestion;

    void showMessageWindow(const MessageWindowRequest& request, MessageWindowEvents& events) override
    {
        interrupt();
        m_script.showMessageWindow(request, events);
    }
    void showMessageWindowWithoutWaiting(const MessageWindowRequest& request,
                                         std::unique_ptr<MessageWindowEvents> events) override
    {
        interrupt();
        m_script.showMessageWindowWithoutWaiting(request, std::move(events));
    }
    void closeMessageWindow() override { m_script.closeMessageWindow(); }
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title) override
    {
        interrupt();
        return m_script.messageBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        interrupt();
        return m_script.inputBox(prompt, title, defaultText);
    }
    std::optional<QString> askPassword(const QString& label) override
    {
        interrupt();
        return m_script.askPassword(label);
    }
    void setBusy(bool busy) override { m_script.setBusy(busy); }

private:
    void interrupt()
    {
        if (std::function<void()> event = std::exchange(duringNextQuestion, nullptr))
            event();
    }

    ScriptedUserInteraction& m_script;
};

// The remote employee database as a test sets it up: every lookup gets `answer` (-2: the
// database cannot be used) unless `onFind` answers; lookups and exports are recorded.
class FakeRemoteEmployees final : public RemoteNamesDatabase {
public:
    qint32 answer = -2;
    std::function<qint32(const QString& key)> onFind;
    QStringList keysLookedUp;
    std::vector<qint32> exported;

    bool ImportNamesFromRemoteDb() override { return false; }

    qint32 FindEmployeeInRemoteDb(const QString& key, qint16) override
    {
        keysLookedUp.append(key);
        return onFind ? onFind(key) : answer;
    }
    bool ExportOneNameToRemoteDb(qint32 position) override
    {
        exported.push_back(position);
        return true;
    }
};

// The meter simulator's window as the tester sees it: the one shown; null when none shows.
inline SimForm* shownSimulator()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* sim = qobject_cast<SimForm*>(window); sim && sim->isVisible())
            return sim;
    }
    return nullptr;
}

// The day of the fake clock in the leave calendar: 15 March 2026.
inline constexpr int TodayInCalendar = 31 + 28 + 15 - 1;

// A single station in its own program folder: the meter on a fake port, the identification
// with a remote employee database that cannot be used until a test says otherwise, the meter
// simulator, and answers from a script.
class IdentStation {
public:
    IdentStation()
    {
        ReadSettingsFile(program, [](Program&, StagedSettings&) {});
        program.settings.TestStationId.clear();
        auto fake = std::make_unique<FakeSerialPort>(clock);
        port = fake.get();
        meter = std::make_unique<MeterPort>(program, std::move(fake));
        meter->hooks.beep = [this] { ++beeps; };
        meter->hooks.tagPrinter = [] { return std::unique_ptr<QPrinter>(); };
        meter->hooks.setMainWindowEnabled = [this](bool enabled) { mainWindowEnabled = enabled; };
        simulator = new MeterSimulator(program, *meter);
        identification = new Identification(program, *meter, remote);
    }

    IdentStation(const IdentStation&) = delete;
    IdentStation& operator=(const IdentStation&) = delete;

    ~IdentStation()
    {
        meter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes Names.txt with these employees and reads it.
    void writeNames(const std::vector<EmployeeRecord>& records)
    {
        writeNamesOnDisk(records);
        ReadNamesFile(program.names(), program.messages());
    }

    // Writes Names.txt as another station sharing it would: the station has not read it.
    void writeNamesOnDisk(const std::vector<EmployeeRecord>& records)
    {
        folder.write(QStringLiteral("Names.txt"), namesFileBytes(records));
    }

    QStringList namesLines() const { return fileLines(program.files.NamesFilePath); }
    QStringList logLines() const { return fileLines(program.files.LogFilePath); }
    QStringList pendingLines() const { return fileLines(program.files.PendingLogFilePath); }

    EmployeeTable& employees() { return program.employees; }

    // Whether an entry that arrives now is identified at once, as a badge reader hands it over:
    // no identification or evaluation holds it up.
    bool takesEntryAtOnce()
    {
        auto taken = std::make_shared<bool>(false);
        identification->whenIdle([taken] { *taken = true; });
        return *taken;
    }

    // The employee the test window tests, by name; empty without a test window.
    QString testedName()
    {
        const EmployeeRecord* tested = meter->testWindow() ? meter->testEmployee() : nullptr;
        return tested ? tested->EmpFullName : QString();
    }

    ProgramFolder folder;
    FakeClock clock;
    ScriptedUserInteraction script;
    InterruptingUi ui{script};
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
    Program program{clock, ui, formats};
    FakeRemoteEmployees remote;
    FakeSerialPort* port = nullptr;
    std::unique_ptr<MeterPort> meter;
    MeterSimulator* simulator = nullptr;
    Identification* identification = nullptr;
    int beeps = 0;
    bool mainWindowEnabled = true;

private:
    static QStringList fileLines(const QString& path)
    {
        QFile file(resolveFilePath(path));
        return file.open(QIODevice::ReadOnly) ? splitLines(QString::fromLatin1(file.readAll())) : QStringList();
    }
};

}  // namespace korvale::test
