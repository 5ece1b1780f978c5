// The Setup menu commands driven from the main window's items, over stand-ins for their
// windows that change the settings in memory as a user would before OK or Cancel: what each
// command does once its window has closed, checked in KORVALE.INI, in the settings read back,
// the employees and the main window.
#include "setup/ui/SetupMenu.h"

#include "SetupStation.h"
#include "TimerEvents.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using namespace std::chrono_literals;
using test::SetupStation;

// The settings file every command is checked against.
const QString Ini = QStringLiteral("KORVALE.INI");

// The Setup windows as stand-ins: each notes that it was shown and makes the change the test
// gives it.
struct SetupMenuStation : SetupStation {
    SetupMenuStation()
    {
        InstallSetupMenu(form, program, windows());
    }

    std::function<void()> window(const char* name)
    {
        return [this, name] {
            shown.push_back(QString::fromLatin1(name));
            if (change)
                change(program.settings);
        };
    }

    SetupWindows windows()
    {
        SetupWindows w;
        w.ModForm = window("ModForm");
        w.CertExForm = window("CertExForm");
        w.LimitsForm = window("LimitsForm");
        w.DirForm = window("DirForm");
        w.Configform = window("Configform");
        w.SelConfigForm = window("SelConfigForm");
        w.DbForm = window("DbForm");
        w.DbLogFrm = window("DbLogFrm");
        w.UnKnowFo = window("UnKnowFo");
        w.StationForm = window("StationForm");
        w.SmtpForm = window("SmtpForm");
        return w;
    }

    QString ini() const { return QString::fromLatin1(t.folder.read(Ini)); }

    std::function<void(Settings&)> change;
    std::vector<QString> shown;
};

TEST(SetupMenu, EachCommandBringsTheSettingsFileAndTheMainWindowInLineOnceItsWindowHasClosed)
{
    const struct {
        // A member pointer to the menu item on NameForm, applied to each new station's form.
        QAction* NameForm::*item;
        const char* window;
        bool writes;
        bool reads;     // the settings file, whose reader corrects what it takes
        bool arranges;
        bool opensReader;
    } cases[] = {
        {&NameForm::mnuCertExp, "CertExForm", true, false, false, false},
        {&NameForm::mnuChangeAllLimits, "LimitsForm", false, false, false, false},
        {&NameForm::mnuDirectories, "DirForm", false, false, false, false},
        {&NameForm::mnuConfig, "Configform", true, true, true, true},
        {&NameForm::mnuSelConfig, "SelConfigForm", true, false, true, true},
        {&NameForm::mnuRemoteDataBase, "DbForm", true, true, false, false},
        {&NameForm::mnuDbLog, "DbLogFrm", true, true, false, false},
        {&NameForm::mnuUnknownID, "UnKnowFo", true, false, true, false},
        {&NameForm::mnuMultipleReaders, "StationForm", true, false, true, false},
        {&NameForm::mnuEmailMethods, "SmtpForm", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        SetupMenuStation station;
        station.form.LastPersonLabel->setText(QStringLiteral("Last tested: Doe, Jane"));
        // Each window makes three changes. The company name shows whether the file was written,
        // and 99 seconds shows whether it was read back. CasiRusco is a serial type, so the two
        // commands that reopen the reader port open it once.
        station.change = [](Settings& s) {
            s.CompanyName = QStringLiteral("Changed Co");
            s.RetestSeconds = 99;  // read back as 30
            s.BarCodeFlag = BarCode::CasiRusco;
        };
        QAction* item = station.form.*c.item;
        ASSERT_TRUE(item->isEnabled());
        item->trigger();

        // Exactly the one window of this item was shown.
        EXPECT_EQ(station.shown, std::vector<QString>{QString::fromLatin1(c.window)});
        EXPECT_EQ(station.t.folder.exists(Ini), c.writes);
        if (c.writes) {
            EXPECT_TRUE(station.ini().contains(QStringLiteral("\r\nChanged Co, Company Name")));
        }
        EXPECT_EQ(station.program.settings.RetestSeconds, c.reads ? 30 : 99);
        // A reading of the settings empties the employee table, so the names file is read again.
        EXPECT_EQ(station.program.employees.EmployeeCount(), 3);
        // The commands marked arranges clear the last-person label.
        EXPECT_EQ(station.form.LastPersonLabel->text().isEmpty(), c.arranges);
        EXPECT_EQ(station.proxComm().opens, c.opensReader ? 1 : 0);
        // No admin password was set, so no command prompts.
        EXPECT_TRUE(station.t.ui.passwordPrompts.empty());
    }
}

TEST(SetupMenu, CancelStillRewritesTheSettingsFileWithWhatTheWindowLeftInMemory)
{
    SetupMenuStation station;
    station.program.settings.CompanyName = QStringLiteral("Acme Widgets");
    station.form.mnuCertExp->trigger();
    EXPECT_TRUE(station.ini().contains(QStringLiteral("\r\nAcme Widgets, Company Name")));

    // The reader type is stored when it is clicked, before Cancel.
    station.change = [](Settings& s) { s.BarCodeFlag = BarCode::GeneralSerial; };
    station.form.mnuSelConfig->trigger();
    EXPECT_TRUE(station.ini().contains(QStringLiteral("4, BarCodeFlag")));
    // The clicked serial type also reopens the reader port.
    EXPECT_EQ(station.proxComm().opens, 1);
}

TEST(SetupMenu, OnlyASerialReaderTypeOpensTheReaderPortAgain)
{
    for (const qint16 reader : {BarCode::Keyboard, BarCode::Wedge, BarCode::Hid5352, BarCode::CasiRusco,
                                BarCode::GeneralSerial, BarCode::RW400, BarCode::Usb}) {
        SCOPED_TRACE(reader);
        SetupMenuStation station;
        station.change = [reader](Settings& s) { s.BarCodeFlag = reader; };
        station.form.mnuSelConfig->trigger();
        // The serial types are the flag values from Hid5352 through RW400; the others leave the
        // port closed.
        const bool serial = reader >= BarCode::Hid5352 && reader <= BarCode::RW400;
        EXPECT_EQ(station.proxComm().opens, serial ? 1 : 0);
    }
}

TEST(SetupMenu, GeneralConfigurationKeepsTheLoginAndTheRemoteDatabaseCommandsEndIt)
{
    const struct {
        QAction* NameForm::*item;
        const char* name;
        bool loggedOut;
    } cases[] = {
        {&NameForm::mnuConfig, "general", false},
        {&NameForm::mnuRemoteDataBase, "remote names", true},
        {&NameForm::mnuDbLog, "remote results", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetupMenuStation station;
        // With an admin password set, the first command prompts once.
        station.setAdminPassword();
        // The file is written beforehand, as these three commands read it back after their window.
        WriteSettingsFile(station.program.settingsStore());
        station.t.ui.passwordAnswers = {QStringLiteral("Adm1n")};
        (station.form.*c.item)->trigger();
        EXPECT_EQ(station.t.ui.passwordPrompts.size(), 1u);

        // The next administrative command asks again only when the login has ended.
        if (c.loggedOut)
            station.t.ui.passwordAnswers = {QStringLiteral("Adm1n")};
        station.form.mnuEmailMethods->trigger();
        EXPECT_EQ(station.t.ui.passwordPrompts.size(), c.loggedOut ? 2u : 1u);
        // Both windows open in either case.
        EXPECT_EQ(station.shown.size(), 2u);
    }
}

TEST(SetupMenu, ACancelledPasswordOpensNoWindowAndWritesNothing)
{
    SetupMenuStation station;
    station.setAdminPassword();
    // Every item but mnuMultipleReaders, which gives the ten prompts counted below.
    for (QAction* item : {station.form.mnuName, station.form.mnuCertExp, station.form.mnuChangeAllLimits,
                          station.form.mnuDirectories, station.form.mnuConfig, station.form.mnuSelConfig,
                          station.form.mnuRemoteDataBase, station.form.mnuDbLog, station.form.mnuUnknownID,
                          station.form.mnuEmailMethods}) {
        SCOPED_TRACE(item->objectName().toStdString());
        // A null answer is a cancelled prompt.
        station.t.ui.passwordAnswers = {std::nullopt};
        item->trigger();
    }
    EXPECT_EQ(station.t.ui.passwordPrompts.size(), 10u);
    EXPECT_TRUE(station.shown.empty());
    EXPECT_FALSE(station.t.folder.exists(Ini));
}

TEST(SetupMenu, TheRemoteDatabaseCommandsLetTheMenusFollowTheNewUsages)
{
    SetupMenuStation station;
    // Names kept only in the database disable the names editor item but not Directories.
    station.change = [](Settings& s) {
        s.RemoteDbNamesConnectString = QStringLiteral("DSN=staff");
        s.NamesDbUsage = NamesUsage::DatabaseOnly;
    };
    station.form.mnuRemoteDataBase->trigger();
    EXPECT_FALSE(station.form.mnuName->isEnabled());
    EXPECT_TRUE(station.form.mnuDirectories->isEnabled());

    // Results kept only in the database as well disable Directories too.
    station.change = [](Settings& s) {
        s.RemoteDbLogConnectString = QStringLiteral("DSN=results");
        s.LogDbUsage = LogUsage::DatabaseOnly;
    };
    station.form.mnuDbLog->trigger();
    EXPECT_FALSE(station.form.mnuName->isEnabled());
    EXPECT_FALSE(station.form.mnuDirectories->isEnabled());
}

TEST(SetupMenu, AnItemWithoutItsWindowStaysDisabled)
{
    SetupStation station;
    SetupWindows windows;
    // Only the email window is supplied.
    windows.SmtpForm = [] {};
    InstallSetupMenu(station.form, station.program, windows);
    EXPECT_TRUE(station.form.mnuEmailMethods->isEnabled());
    for (QAction* item : {station.form.mnuName, station.form.mnuConfig, station.form.mnuDbLog})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
}

// At a single station the clock stands still while the employee editor is open, and is set back
// as it was; at a station server, whose stations go on testing, the names check goes on and
// takes a names file changed meanwhile.
TEST(SetupMenu, AllUserInformationHoldsTheClockOfASingleStationAlone)
{
    const struct {
        const char* what;
        int stations;
        bool running;
        bool runningInEditor;
        qint32 employeesInEditor;  // after a names file of one employee was copied in
    } cases[] = {
        {"single station", 1, true, false, 3},
        {"single station, clock stopped", 1, false, false, 3},
        {"station server", 3, true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetupMenuStation station;
        station.program.settings.NumberOfRemoteMeters = c.stations;
        if (c.running)
            station.form.Timer2->start();
        else
            station.form.Timer2->stop();
        bool runningInEditor = !c.runningInEditor;
        qint32 employeesInEditor = -1;
        const QByteArray oneEmployee =
            test::namesFileBytes({test::EmployeeBuilder().names("Roe", "Ann").id("C-5").build()});
        station.change = [&](Settings&) {
            runningInEditor = station.form.Timer2->isActive();
            station.t.folder.write(QStringLiteral("NAMES.TXT"), oneEmployee);
            test::runTimerFor(*station.form.Timer2, station.t.clock, 16s);
            employeesInEditor = station.program.employees.EmployeeCount();
        };
        station.form.mnuName->trigger();

        EXPECT_EQ(station.shown, std::vector<QString>{QStringLiteral("ModForm")});
        EXPECT_EQ(runningInEditor, c.runningInEditor);
        EXPECT_EQ(employeesInEditor, c.employeesInEditor);
        // After the editor, Timer2 is back in the state it had before.
        EXPECT_EQ(station.form.Timer2->isActive(), c.running);
        // This command writes no settings file and shows no message.
        EXPECT_FALSE(station.t.folder.exists(Ini));
        EXPECT_TRUE(station.t.ui.messages.empty());
    }
}

TEST(SetupMenu, AllUserInformationRefusesAReadOnlyNamesFileAndOpensTheEditorWithoutOne)
{
    {
        SetupMenuStation station;
        // With owner read permission only, the names file cannot be written.
        QFile::setPermissions(station.t.folder.filePath(QStringLiteral("NAMES.TXT")), QFile::ReadOwner);
        station.form.mnuName->trigger();
        EXPECT_TRUE(station.shown.empty());
        EXPECT_EQ(station.t.ui.messageTexts(),
                  std::vector<QString>{QStringLiteral("The names.txt file is read only, so can not be modified.")});
        // Two seconds: 8 quarter-second ticks, closed on the next.
        EXPECT_EQ(station.t.ui.messages.at(0).ticks, 8 + 1);
    }
    {
        SetupMenuStation station;
        // With no names file there is nothing to refuse, so the editor opens without a message.
        QFile::remove(station.t.folder.filePath(QStringLiteral("NAMES.TXT")));
        station.form.mnuName->trigger();
        EXPECT_EQ(station.shown, std::vector<QString>{QStringLiteral("ModForm")});
        EXPECT_TRUE(station.t.ui.messages.empty());
    }
}

}  // namespace
}  // namespace korvale
