/*
 * Checks the functions that shape the station's main screen from its settings: the prompt and
 * second line, the screen's mode, the window state kept after a change, which menu items are
 * enabled and the last-person text. Each test sets fields on a Settings, either directly or
 * through a TestProgram, then calls the function again after each change and compares the result.
 * This way the settings alone decide every answer.
 */
#include "station/MainScreen.h"

#include "EmployeeBuilder.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <set>

namespace korvale {
namespace {

using Mode = MainScreenArrangement::Mode;

// DontShowNamesFlag with NamesDbUsage 4 keeps every case in typed entry. Any reader flag from 1 up
// gives the scan prompt, and the selection type then only picks the second line: 1 a name, 2 a
// badge number, 3 an ID, 4 a name or ID, 0 none. Without a reader the prompt itself follows the
// type, and -1 with 7 fall back to what 0 with 0 gives.
TEST(ArrangeMainScreen, PromptsFollowTheReaderAndTheIdentificationMode)
{
    struct Case {
        qint16 barCodeFlag;
        qint16 selectionType;
        const char* prompt;
        const char* more;  // null: no second line
    };
    const Case cases[] = {
        {2, 1, "Please scan your badge", "or type name (Doe, Jane)"},
        {1, 2, "Please scan your badge", "or type badge#"},
        {4, 3, "Please scan your badge", "or type ID#"},
        {6, 4, "Please scan your badge", "or type name (Doe, Jane) or ID#"},
        {3, 0, "Please scan your badge", nullptr},
        {0, 1, "Please type your name", "or type badge#"},
        {0, 2, "Please type your badge#", nullptr},
        {0, 3, "Please type your ID#", "or type badge#"},
        {0, 4, "Please type your badge#", "or type name (Doe, Jane) or ID#"},
        {0, 0, "Please type your badge#", "or type name (Doe, Jane) or ID#"},
        {-1, 7, "Please type your badge#", "or type name (Doe, Jane) or ID#"},
    };
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.DontShowNamesFlag = FlagTrue;
    s.NamesDbUsage = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barCodeFlag << "/" << c.selectionType);
        s.BarCodeFlag = c.barCodeFlag;
        s.EmployeeSelectionType = c.selectionType;
        const MainScreenArrangement a = ArrangeMainScreenFor(t.program.settings, t.program.language);
        EXPECT_EQ(a.mode, Mode::TypedEntry);
        EXPECT_EQ(a.promptText, QLatin1StringView(c.prompt));
        EXPECT_EQ(a.showMoreName, c.more != nullptr);
        if (c.more) {
            EXPECT_EQ(a.moreNameText, QLatin1StringView(c.more));
        }
    }
}

// The site's welcome replaces "Welcome" whatever the reader, but its second message replaces the
// prompt only with a reader set: at BarCodeFlag 0 the typed prompt stays, and the second line is
// never replaced.
TEST(ArrangeMainScreen, MessagesOfTheSiteReplaceTheWelcomeAndTheReaderPromptOnly)
{
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.DontShowNamesFlag = FlagTrue;
    s.EmployeeSelectionType = 1;

    MainScreenArrangement a = ArrangeMainScreenFor(t.program.settings, t.program.language);
    EXPECT_EQ(a.welcomeText, QStringLiteral("Welcome"));

    s.WelcomeMessage = QStringLiteral("Good morning, Plant A");
    s.SecondMessage = QStringLiteral("Hold your badge to the reader");
    s.BarCodeFlag = 0;
    a = ArrangeMainScreenFor(t.program.settings, t.program.language);
    EXPECT_EQ(a.welcomeText, QStringLiteral("Good morning, Plant A"));
    EXPECT_EQ(a.promptText, QStringLiteral("Please type your name"));
    s.BarCodeFlag = 4;
    a = ArrangeMainScreenFor(t.program.settings, t.program.language);
    EXPECT_EQ(a.promptText, QStringLiteral("Hold your badge to the reader"));
    EXPECT_EQ(a.moreNameText, QStringLiteral("or type name (Doe, Jane)"));
}

// The second line is hidden only when names come from usage 2 or 3 and the selection type is below
// 4; type 4 keeps it for every usage.
TEST(ArrangeMainScreen, RemoteNamesHideTheSecondLineUnlessAnyKeyIsAccepted)
{
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.DontShowNamesFlag = FlagTrue;
    for (const qint32 usage : {1, 2, 3, 4}) {
        for (const qint16 type : {qint16(3), qint16(4)}) {
            SCOPED_TRACE(testing::Message() << usage << "/" << type);
            s.NamesDbUsage = usage;
            s.EmployeeSelectionType = type;
            const bool hidden = (usage == 2 || usage == 3) && type < 4;
            EXPECT_EQ(ArrangeMainScreenFor(t.program.settings, t.program.language).showMoreName, !hidden);
        }
    }
}

// Default settings show the name list; hiding names turns it into typed entry, and one remote
// meter still leaves typed entry while two make the screen a station server.
TEST(ArrangeMainScreen, ModeFollowsStationsAndNameList)
{
    test::TestProgram t;
    Settings& s = t.program.settings;
    EXPECT_EQ(ArrangeMainScreenFor(t.program.settings, t.program.language).mode, Mode::NameList);
    s.DontShowNamesFlag = FlagTrue;
    s.ShowLastPerson = FlagTrue;
    const MainScreenArrangement typed = ArrangeMainScreenFor(t.program.settings, t.program.language);
    EXPECT_EQ(typed.mode, Mode::TypedEntry);
    EXPECT_TRUE(typed.showLastPerson);
    s.NumberOfRemoteMeters = 1;
    EXPECT_EQ(ArrangeMainScreenFor(t.program.settings, t.program.language).mode, Mode::TypedEntry);
    s.NumberOfRemoteMeters = 2;
    EXPECT_EQ(ArrangeMainScreenFor(t.program.settings, t.program.language).mode, Mode::StationServer);

    // Typed text is hidden only for DontShowCardNumbers -1; 0 and 1 both leave it shown.
    s.NumberOfRemoteMeters = 0;
    for (const Flag dontShow : {Flag(-1), Flag(0), Flag(1)}) {
        s.DontShowCardNumbers = dontShow;
        EXPECT_EQ(ArrangeMainScreenFor(t.program.settings, t.program.language).hideEnteredText, dontShow == -1);
    }
}

// Minimised is kept when either AllowMinimize or AllowReduce is set, otherwise the window goes
// back to Maximised; Normal with AllowMinimize alone also goes back, while both flags keep it.
TEST(MainWindowState, TheWindowStaysMaximisedUnlessTheSettingsAllowAnother)
{
    using S = MainWindowState;
    struct Case {
        S changedTo;
        Flag allowMinimize;
        Flag allowReduce;
        S kept;
    };
    const Case cases[] = {
        {S::Minimised, FlagTrue, 0, S::Minimised},     {S::Minimised, 0, FlagTrue, S::Minimised},
        {S::Minimised, 0, 0, S::Maximised},            {S::Normal, FlagTrue, FlagTrue, S::Normal},
        {S::Normal, FlagTrue, 0, S::Maximised},        {S::Maximised, 0, 0, S::Maximised},
    };
    Settings s;
    for (const Case& c : cases) {
        s.AllowMinimize = c.allowMinimize;
        s.AllowReduce = c.allowReduce;
        EXPECT_EQ(KeptWindowState(c.changedTo, s), c.kept);
    }

    // Starting minimised needs AllowMinimizedStartup alongside AutoStartEmailServer; clearing it
    // starts the window maximised.
    s.AutoStartEmailServer = FlagTrue;
    s.AllowMinimizedStartup = FlagTrue;
    EXPECT_EQ(StartUpWindowState(s), S::Minimised);
    s.AllowMinimizedStartup = 0;
    EXPECT_EQ(StartUpWindowState(s), S::Maximised);
}

// Gathers the names of the disabled items, for edition 5 unless another is given, into a set so
// the order EnableMenuesFor lists them in does not matter.
std::set<QString> disabledItems(const Settings& settings, qint16 edition = 5)
{
    std::set<QString> disabled;
    for (const MenuItemEnabling& item : EnableMenuesFor(settings, edition)) {
        if (!item.enabled)
            disabled.insert(QString(item.item));
    }
    return disabled;
}

// A usage of 2 disables that file's own items plus those needing both files, and 2 for both adds
// mnuDirectories. Names usage 4 disables only the remote-database import and export, and names 1
// with log 3 disables nothing.
TEST(EnableMenues, ItemsOfFilesKeptOnlyInARemoteDatabaseAreDisabled)
{
    const std::set<QString> namesItems{QStringLiteral("mnuName"),        QStringLiteral("mnuCertification"), QStringLiteral("mnuAttendance"),    QStringLiteral("mnuVacation"),
                                       QStringLiteral("mnuScrub"),       QStringLiteral("mnuBackupNames"),   QStringLiteral("mnuGetNames"),      QStringLiteral("mnuSortNamesFile"),
                                       QStringLiteral("mnuSendNames"),   QStringLiteral("mnuResetSickTime")};
    const std::set<QString> logItems{QStringLiteral("mnuViewLog"), QStringLiteral("mnuDaily"), QStringLiteral("mnuResetLog"), QStringLiteral("mnuFixLog")};
    const std::set<QString> bothItems{QStringLiteral("mnuPrintReport"), QStringLiteral("mnuDisplayReport"), QStringLiteral("mnuIndividualLog"), QStringLiteral("mnuExceptions"),
                                      QStringLiteral("mnuExceptions2"), QStringLiteral("mnuRunLogSort"),    QStringLiteral("mnuRunLogSort2")};
    const std::set<QString> remoteNamesItems{QStringLiteral("mnuImportNamesFromRemoteDatabase"), QStringLiteral("mnuExportNamesToRemoteDatabase")};
    auto unite = [](std::initializer_list<std::set<QString>> sets) {
        std::set<QString> all;
        for (const auto& s : sets)
            all.insert(s.begin(), s.end());
        return all;
    };

    Settings s;
    // A results database is set so mnuImportLog stays enabled and out of every expected set below.
    s.RemoteDbLogConnectString = QStringLiteral("DSN=results");
    s.NamesDbUsage = 4;
    s.LogDbUsage = 4;
    EXPECT_EQ(disabledItems(s), remoteNamesItems);
    s.NamesDbUsage = 1;
    s.LogDbUsage = 3;
    EXPECT_EQ(disabledItems(s), std::set<QString>{});
    s.NamesDbUsage = 2;
    EXPECT_EQ(disabledItems(s), unite({namesItems, bothItems}));
    s.NamesDbUsage = 3;
    s.LogDbUsage = 2;
    EXPECT_EQ(disabledItems(s), unite({logItems, bothItems}));
    s.NamesDbUsage = 2;
    EXPECT_EQ(disabledItems(s), unite({namesItems, logItems, bothItems, {QStringLiteral("mnuDirectories")}}));

    // Edition 6 has no manual or web pages of its own.
    s.NamesDbUsage = 1;
    // Edition 6 disables its manual, update check and new products items even with both files
    // local.
    s.LogDbUsage = 1;
    EXPECT_EQ(disabledItems(s, 6), (std::set<QString>{QStringLiteral("mnuUserManual"), QStringLiteral("mnuCheckUpdates"), QStringLiteral("mnuNewProducts")}));
}

// Importing the log needs a results database to import from, whatever the log's usage.
TEST(EnableMenues, ImportingTheLogWaitsForAResultsDatabase)
{
    const QString importLog = QStringLiteral("mnuImportLog");
    for (const qint32 usage : {1, 3, 4}) {
        Settings s;
        s.LogDbUsage = usage;
        // An empty connect string and one of spaces alone both count as no results database, for
        // each log usage tried.
        for (const auto& [connect, enabled] : {std::pair{QString(), false}, std::pair{QStringLiteral("  "), false},
                                               std::pair{QStringLiteral("DSN=results"), true}}) {
            s.RemoteDbLogConnectString = connect;
            EXPECT_EQ(disabledItems(s).count(importLog) == 0, enabled) << usage << " " << connect.toStdString();
        }
    }
}

// The text needs ShowLastPerson and a LastTestedEmployee; setting it to 0, a valid index, brings "
// Last tested: Chen, Jo" with its leading space, and clearing ShowLastPerson hides it again.
TEST(LastPersonText, NamesWhomTheLastTestWindowTestedOnceOneWasShown)
{
    test::TestProgram t;
    Program& p = t.program;
    p.settings.ShowLastPerson = FlagTrue;
    p.test.LastTestedName = QStringLiteral("Chen, Jo");

    // No test window since the settings were read.
    EXPECT_EQ(LastPersonText(p.settings, p.language, p.test), std::nullopt);
    p.test.LastTestedEmployee = 0;
    EXPECT_EQ(LastPersonText(p.settings, p.language, p.test), QStringLiteral(" Last tested: Chen, Jo"));
    p.settings.ShowLastPerson = 0;
    EXPECT_EQ(LastPersonText(p.settings, p.language, p.test), std::nullopt);
}

}  // namespace
}  // namespace korvale
