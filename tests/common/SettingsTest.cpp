/*
 * Tests how reading the settings file fills and corrects a program's settings. Each test builds a
 * fresh TestProgram, which supplies a temporary program folder, a clock and a recording UI.
 * readWith stages values in place of the file's contents, then the test checks the corrected
 * Settings, the derived file paths, the reset run-time state, the language offset and any messages
 * shown. Two helpers are also called directly: ApplyEmployeeSelectionType, and DetectMeterType,
 * which works from the PDF manuals found in the folder.
 */
#include "common/SettingsReading.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using Staging = std::function<void(Settings&, StagedSettings&)>;

// Reads the settings as if the file held what `fill` puts into the settings and staged values.
void readWith(test::TestProgram& t, const Staging& fill)
{
    // ReadSettingsFile's callback receives the whole Program, so this adapter passes on only
    // p.settings and the staged values. fill is captured by reference, so the callback must not be
    // kept past this call.
    ReadSettingsFile(t.program, [&fill](Program& p, StagedSettings& staged) { fill(p.settings, staged); });
}

// No staging, so this records the built-in defaults. Every folder equals the program folder, and
// each file path is that folder plus a bare name, for example path() + "LOG.TXT". That only forms
// a valid path if path() ends in a separator.
TEST(Settings, WithoutAFileEverySettingHasItsDefault)
{
    test::TestProgram t;
    const Settings& s = t.program.settings;
    const ProgramFiles& f = t.program.files;
    const QString dir = t.folder.path();

    EXPECT_EQ(f.ProgramDir, dir);
    // Loops over pointers to the four folder fields, so one check covers each of them.
    for (const QString* folder : {&s.NamesDir, &s.LogDir, &s.ReportTxtDir, &s.ReportCsvDir})
        EXPECT_EQ(*folder, dir);
    EXPECT_EQ(f.LogFilePath, dir + QStringLiteral("LOG.TXT"));
    EXPECT_EQ(f.NamesFilePath, dir + QStringLiteral("Names.txt"));
    EXPECT_EQ(f.IniFilePath, dir + QStringLiteral("KORVALE.INI"));
    EXPECT_EQ(f.OperationFilePath, dir + QStringLiteral("OPERATION.TXT"));
    EXPECT_EQ(f.OccupancyCsvPath, dir + QStringLiteral("OCCUPANCY.CSV"));
    EXPECT_EQ(s.NamesDbUsage, 4);
    EXPECT_EQ(s.LogDbUsage, 4);
    EXPECT_EQ(s.BackGroundColor, 0xFFFF80);
    EXPECT_EQ(s.bUse8DataBits, 0);
    EXPECT_EQ(s.BlinkLedIfOkToTest, 0);
    EXPECT_EQ(s.SharedComPort, 0);
    EXPECT_EQ(s.ComboComport, 1);
    EXPECT_EQ(s.ProximityComport, 2);
    EXPECT_FLOAT_EQ(s.PrinterFontSize, 7.5f);
    EXPECT_EQ(s.PrinterFontName, QStringLiteral("Courier"));
    EXPECT_EQ(s.RetestSeconds, 10);
    EXPECT_EQ(s.TestTimeoutSeconds, 30);
    EXPECT_EQ(s.PortCheckSeconds, 60);
    EXPECT_FLOAT_EQ(s.GoodReadingSeconds, 5.0f);
    EXPECT_EQ(s.EmailAttachments, 3);
    EXPECT_EQ(s.TestStationId, QStringLiteral("A01"));
    EXPECT_EQ(s.NumberOfRemoteMeters, 1);
    EXPECT_EQ(s.StationName[0], QStringLiteral("Station 1"));
    EXPECT_EQ(s.StationName[15], QStringLiteral("Station 16"));
    EXPECT_EQ(s.StationStatus[15], QStringLiteral("Not Active"));
    EXPECT_EQ(s.StationMeterPort[3], QStringLiteral("0"));
    EXPECT_EQ(s.ShowTitleFormOnBoot, 1);
    EXPECT_EQ(s.BadgeCharacterMask, QStringLiteral("0"));
    EXPECT_EQ(s.DbLoginTimeout, 5);
    EXPECT_EQ(s.WristRequiredDefault, FlagTrue);
    EXPECT_EQ(s.AllowMinimizedStartup, FlagFalse);

    // The edition constants are set with the defaults. A default reading shows no message at all.
    EXPECT_EQ(t.program.edition.Edition, 5);
    EXPECT_EQ(t.program.edition.VersionText, QStringLiteral("10.63"));
    EXPECT_EQ(t.program.edition.MeterType, 1);
    EXPECT_EQ(t.program.edition.LanguageMask, 79);
    EXPECT_TRUE(t.ui.messages.empty());
}

// Each case writes one field and reads it back as a double. This lets integer and float fields
// share one Case shape and one EXPECT_DOUBLE_EQ.
TEST(Settings, TimesAndCountsAreBroughtIntoRange)
{
    struct Case {
        const char* what;
        Staging set;
        std::function<double(const Settings&)> get;
        double expected;
    };
    // Each factory returns a Staging that sets a single field to v, so the table below stays one
    // line per case.
    auto retest = [](qint16 v) { return [v](Settings& s, StagedSettings&) { s.RetestSeconds = v; }; };
    auto timeout = [](qint16 v) { return [v](Settings& s, StagedSettings&) { s.TestTimeoutSeconds = v; }; };
    auto portCheck = [](qint32 v) { return [v](Settings& s, StagedSettings&) { s.PortCheckSeconds = v; }; };
    auto goodReading = [](float v) { return [v](Settings& s, StagedSettings&) { s.GoodReadingSeconds = v; }; };
    auto months = [](qint32 v) { return [v](Settings& s, StagedSettings&) { s.CertTrainingMonths = v; }; };
    auto loginTimeout = [](qint32 v) { return [v](Settings& s, StagedSettings&) { s.DbLoginTimeout = v; }; };
    auto attachments = [](qint16 v) { return [v](Settings& s, StagedSettings&) { s.EmailAttachments = v; }; };
    auto retestOf = [](const Settings& s) { return double(s.RetestSeconds); };
    auto timeoutOf = [](const Settings& s) { return double(s.TestTimeoutSeconds); };
    auto portCheckOf = [](const Settings& s) { return double(s.PortCheckSeconds); };
    auto goodReadingOf = [](const Settings& s) { return double(s.GoodReadingSeconds); };
    auto monthsOf = [](const Settings& s) { return double(s.CertTrainingMonths); };
    auto loginTimeoutOf = [](const Settings& s) { return double(s.DbLoginTimeout); };
    auto attachmentsOf = [](const Settings& s) { return double(s.EmailAttachments); };

    // The pairs show the range rules. Retest outside 1..30 becomes 30, so 31 and -5 both give 30.
    // Timeout 45 or 0 becomes 30, while 12 is kept. Port check 1..9 is raised to 10 and above 65
    // is capped at 65, but 0 and -3 are kept. Good reading 0 gives 5 and 30.5 gives 30. Months 0
    // or -1 gives 12 and 61 gives 60. Login timeout 0 gives 5. Attachments 15 gives 7.
    const Case cases[] = {
        {"retest 0", retest(0), retestOf, 30},
        {"retest -5", retest(-5), retestOf, 30},
        {"retest 31", retest(31), retestOf, 30},
        {"retest 30", retest(30), retestOf, 30},
        {"retest 1", retest(1), retestOf, 1},
        {"timeout 0", timeout(0), timeoutOf, 30},
        {"timeout 45", timeout(45), timeoutOf, 30},
        {"timeout 12", timeout(12), timeoutOf, 12},
        {"port check 5", portCheck(5), portCheckOf, 10},
        {"port check 1", portCheck(1), portCheckOf, 10},
        {"port check 0", portCheck(0), portCheckOf, 0},
        {"port check -3", portCheck(-3), portCheckOf, -3},
        {"port check 66", portCheck(66), portCheckOf, 65},
        {"port check 10", portCheck(10), portCheckOf, 10},
        {"good reading 0", goodReading(0), goodReadingOf, 5},
        {"good reading 30.5", goodReading(30.5f), goodReadingOf, 30},
        {"good reading 2.5", goodReading(2.5f), goodReadingOf, 2.5},
        {"months 0", months(0), monthsOf, 12},
        {"months -1", months(-1), monthsOf, 12},
        {"months 61", months(61), monthsOf, 60},
        {"months 60", months(60), monthsOf, 60},
        {"login timeout 0", loginTimeout(0), loginTimeoutOf, 5},
        {"login timeout 9", loginTimeout(9), loginTimeoutOf, 9},
        {"attachments 15", attachments(15), attachmentsOf, 7},
        {"attachments 6", attachments(6), attachmentsOf, 6},
    };
    // A new TestProgram for each case keeps one case's corrections from leaking into the next.
    for (const Case& c : cases) {
        test::TestProgram t;
        readWith(t, c.set);
        EXPECT_DOUBLE_EQ(c.get(t.program.settings), c.expected) << c.what;
    }
}

// Several fixes happen while reading. The station id is cut to five characters, so "STATION8"
// becomes "STATI". This exact unknown-id message is cleared. Backticks become commas in the log
// connect string and the three log SQL prefixes. A blank log folder falls back to the program
// folder.
TEST(Settings, TextsAreCorrectedAsRead)
{
    test::TestProgram t;
    readWith(t, [](Settings& s, StagedSettings&) {
        s.TestStationId = QStringLiteral("STATION8");
        s.UnknownIdMessage = QStringLiteral("Sorry your ID was not found.  Please contact your supervisor.");
        s.RemoteDbLogConnectString = QStringLiteral("Driver={PostgreSQL Unicode}`Server=db`Pwd=x");
        s.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO R (A`B)");
        s.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT A`B FROM R");
        s.RemoteDbLogSqlDeletePrefix = QStringLiteral("DELETE FROM R`");
        s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT A`B FROM N");
        s.LogDir = QStringLiteral("   ");
        s.NamesDir = QStringLiteral("/srv/esd/");
    });
    const Settings& s = t.program.settings;
    EXPECT_EQ(s.TestStationId, QStringLiteral("STATI"));
    EXPECT_TRUE(s.UnknownIdMessage.isEmpty());
    // The backtick separators come back as commas, which gives the usual key=value,key=value form.
    EXPECT_EQ(s.RemoteDbLogConnectString, QStringLiteral("Driver={PostgreSQL Unicode},Server=db,Pwd=x"));
    EXPECT_EQ(s.RemoteDbLogSqlWritePrefix, QStringLiteral("INSERT INTO R (A,B)"));
    EXPECT_EQ(s.RemoteDbLogSqlReadPrefix, QStringLiteral("SELECT A,B FROM R"));
    EXPECT_EQ(s.RemoteDbLogSqlDeletePrefix, QStringLiteral("DELETE FROM R,"));
    EXPECT_EQ(s.RemoteDbNamesSqlReadPrefix, QStringLiteral("SELECT A`B FROM N"));  // not one of the four
    // A whitespace-only folder counts as unset, and LOG.TXT follows it into the program folder.
    EXPECT_EQ(s.LogDir, t.folder.path());
    EXPECT_EQ(t.program.files.LogFilePath, t.folder.path() + QStringLiteral("LOG.TXT"));
    // A valid names folder is used as given, and the names file path is built from it.
    EXPECT_EQ(t.program.files.NamesFilePath, QStringLiteral("/srv/esd/Names.txt"));
}

// A path holding a control character is replaced by its default and named in a message. A folder
// that does not exist and non-ASCII letters are both kept unchanged.
TEST(Settings, APathHoldingControlCharactersIsNotUsed)
{
    const QString defaultViewer = QStringLiteral("xdg-open");
    // path is a pointer to a Settings member, so one table can cover different QString fields.
    const struct {
        const char* what;
        QString Settings::* path;
        QString value;
        QString expected;  // empty: the program folder
        const char* named;  // nullptr: no message
    } cases[] = {
        {"a bell in the names folder", &Settings::NamesDir, QStringLiteral("/srv/\aesd/"), {}, "names folder"},
        {"an escape in the log folder", &Settings::LogDir, QStringLiteral("\x1b[0m/"), {}, "log folder"},
        {"a delete in the report folder", &Settings::ReportTxtDir, QStringLiteral("/srv/\x7f/"), {},
         "report text folder"},
        {"a C1 control in the CSV folder", &Settings::ReportCsvDir, QStringLiteral("/srv/\u0085/"), {},
         "report CSV folder"},
        {"a NUL in the viewer", &Settings::AltViewerPath, QString::fromLatin1("/usr/bin/\0ed", 12), defaultViewer,
         "alternative text file viewer path"},
        {"a missing folder is kept", &Settings::NamesDir, QStringLiteral("/no/such/folder/"),
         QStringLiteral("/no/such/folder/"), nullptr},
        {"letters outside ASCII are kept", &Settings::LogDir, QStringLiteral("/srv/\u00e9t\u00e9/"),
         QStringLiteral("/srv/\u00e9t\u00e9/"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        // Writes the case value through the member pointer. The same pointer reads it back below.
        readWith(t, [&c](Settings& s, StagedSettings&) { s.*(c.path) = c.value; });
        // An empty expected value means the program folder, which is only known once t exists.
        const QString expected = c.expected.isEmpty() ? t.folder.path() : c.expected;
        EXPECT_EQ(t.program.settings.*(c.path), expected);
        if (!c.named) {
            EXPECT_TRUE(t.ui.messages.empty());
            continue;
        }
        // ASSERT_EQ returns from the test body on failure, so later cases are skipped instead of
        // indexing an empty message list.
        ASSERT_EQ(t.ui.messages.size(), 1u);
        EXPECT_TRUE(t.ui.messages[0].text.contains(QStringLiteral(" hold control characters and are not used: ")
                                                   + QLatin1StringView(c.named) + QStringLiteral(".")))
            << qPrintable(t.ui.messages[0].text);
        // The paths follow the corrected folders, and the message is kept in the program folder.
        EXPECT_EQ(t.program.files.OperationFilePath, t.folder.path() + QStringLiteral("OPERATION.TXT"));
        // The warning is also written to OPERATION.TXT in the program folder, because the
        // corrected folders send that file there.
        EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("hold control characters"));
    }
}

// The colour is staged as text and parsed as hexadecimal. Surrounding spaces and lower case are
// accepted, so " ff00 " gives 0xFF00. "8000000F" keeps its high bit and becomes a negative qint32.
// "0", an empty string and "blue" all leave the default 0xFFFF80, so zero is not accepted as a
// colour.
TEST(Settings, TheBackgroundColourIsHexadecimal)
{
    const struct {
        const char* text;
        qint32 colour;
    } cases[] = {
        {"FFFF80", 0xFFFF80}, {" ff00 ", 0xFF00}, {"8000000F", qint32(0x8000000F)},
        {"0", 0xFFFF80},      {"", 0xFFFF80},     {"blue", 0xFFFF80},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        readWith(t, [&c](Settings&, StagedSettings& staged) { staged.BackGroundColor = QString::fromLatin1(c.text); });
        EXPECT_EQ(t.program.settings.BackGroundColor, c.colour) << c.text;
    }
}

// The names and log databases follow one rule. Usage 0 becomes 1 when the connect string has three
// or more characters ("abc"), and 4 when it is shorter ("ab"). Usage 2 and 3 are kept. Values
// outside the range, such as 7 and -1, become 4.
TEST(Settings, ADatabaseIsUsedWhenItsConnectStringIsSet)
{
    const struct {
        const char* connect;
        qint32 usage;
        qint32 expected;
    } cases[] = {
        {"ab", 0, 4}, {"abc", 0, 1}, {"abc", 2, 2}, {"", 3, 3}, {"", 7, 4}, {"", -1, 4},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        readWith(t, [&c](Settings& s, StagedSettings&) {
            s.RemoteDbNamesConnectString = QString::fromLatin1(c.connect);
            s.NamesDbUsage = c.usage;
            s.RemoteDbLogConnectString = QString::fromLatin1(c.connect);
            s.LogDbUsage = c.usage;
        });
        EXPECT_EQ(t.program.settings.NamesDbUsage, c.expected) << c.connect << " " << c.usage;
        EXPECT_EQ(t.program.settings.LogDbUsage, c.expected) << c.connect << " " << c.usage;
    }
}

// Any non-zero staged value, including -1 and 0.5, becomes FlagTrue. A flag that is not staged,
// such as LockNamesFile, stays 0.
TEST(Settings, StagedFlagsAreSetByAnyValueButZeroAndTheMeterForcesItsOwn)
{
    test::TestProgram t;
    readWith(t, [](Settings& s, StagedSettings& staged) {
        staged.ShowFailedOnly = 2;
        staged.LockLogFile = -1;
        // A fractional value counts as set because it is non-zero.
        staged.AllowMinimizedStartup = 0.5;
        staged.BlinkLedIfOkToTest = 1;
        staged.SharedComPort = 1;
        staged.bUse8DataBits = 1;
        // Flags set directly on Settings are also made FlagTrue, so 5 becomes FlagTrue.
        s.ShowLastPerson = 5;
        s.AllowOfflineTesting = 1;
        s.Simulation = 5;  // stored as read
    });
    const Settings& s = t.program.settings;
    EXPECT_EQ(s.ShowFailedOnly, FlagTrue);
    EXPECT_EQ(s.LockLogFile, FlagTrue);
    EXPECT_EQ(s.AllowMinimizedStartup, FlagTrue);
    EXPECT_EQ(s.LockNamesFile, 0);
    EXPECT_EQ(s.ShowLastPerson, FlagTrue);
    EXPECT_EQ(s.AllowOfflineTesting, FlagTrue);
    EXPECT_EQ(s.Simulation, 5);
    // This build drives meters of type 1: no blink, 7 data bits, no shared port, and so no
    // shared-port warning.
    EXPECT_EQ(s.BlinkLedIfOkToTest, 0);
    EXPECT_EQ(s.bUse8DataBits, 0);
    EXPECT_EQ(s.SharedComPort, 0);
    EXPECT_TRUE(t.ui.messages.empty());
}

// Both preset switches start at FlagTrue, so type 0 shows that the mode also clears them. Type 1
// accepts typed names but not ids. Type 2 accepts neither. Type 3 accepts ids only. Type 4 accepts
// both. Out-of-range types, 9 and -1, act as 4.
TEST(Settings, TheIdentificationModeSetsItsSwitches)
{
    const struct {
        qint16 type;
        Flag dontShowNames, useBadge, acceptId, acceptName;
    } cases[] = {
        {0, 0, 0, 0, 0}, {1, -1, -1, 0, -1}, {2, -1, -1, 0, 0}, {3, -1, -1, -1, 0}, {4, -1, -1, -1, -1},
        {9, -1, -1, -1, -1}, {-1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        test::TestProgram t;
        readWith(t, [&c](Settings& s, StagedSettings&) {
            s.EmployeeSelectionType = c.type;
            s.DontShowNamesFlag = FlagTrue;
            s.UseBadgeToIdentifyFlag = FlagTrue;
        });
        const Settings& s = t.program.settings;
        EXPECT_EQ(s.EmployeeSelectionType, c.type) << "the mode itself is kept as read";
        EXPECT_EQ(s.DontShowNamesFlag, c.dontShowNames) << c.type;
        EXPECT_EQ(s.UseBadgeToIdentifyFlag, c.useBadge) << c.type;
        EXPECT_EQ(s.AcceptIdNumber, c.acceptId) << c.type;
        EXPECT_EQ(s.AcceptTypedName, c.acceptName) << c.type;
    }
    // Called directly, ApplyEmployeeSelectionType rewrites its argument, so 9 becomes 4. Inside
    // ReadSettingsFile, the stored mode keeps the value read.
    Settings s;
    qint16 type = 9;
    ApplyEmployeeSelectionType(s, type);
    EXPECT_EQ(type, 4);
}

// Every field is set to a non-default value before reading. This shows that reading resets the
// run-time state and does not just leave it alone.
TEST(Settings, EveryReadingResetsTheRunTimeValues)
{
    test::TestProgram t;
    Program& p = t.program;
    EmployeeRecord someone;
    someone.EmpLastName = QStringLiteral("Doe");
    p.employees.append(someone);
    p.employees.NamesFileTime = QStringLiteral("03/15/2026 08:00:00");
    p.employees.CurrentEmployee = 0;
    p.test.TestInProgress = 1;
    p.test.WristLimitHi = 35;
    p.test.LastTestedEmployee = 3;
    p.message.MessageShowing = FlagTrue;
    p.run.MainTitle = QStringLiteral("ESD PROTECTION TEST LOG");
    p.run.ScheduleFileTime = QStringLiteral("x");
    p.report.ReportStartTime = QTime(8, 0);
    p.login.AdminLoggedIn = true;
    p.login.AdminUnlocked = FlagTrue;

    // Staging a password is what makes AdminUnlocked fall to 0 below.
    readWith(t, [](Settings& s, StagedSettings&) { s.AdminPassword = QStringLiteral("secret"); });

    EXPECT_EQ(p.employees.EmployeeCount(), 0);
    EXPECT_EQ(p.employees.MaxUsers, 100000);
    EXPECT_EQ(p.employees.CurrentEmployee, 0) << "the selection is not touched";
    EXPECT_TRUE(p.employees.NamesFileTime.isEmpty());
    EXPECT_EQ(p.test.TestInProgress, 0);
    EXPECT_EQ(p.test.LastTestedEmployee, -1);
    EXPECT_FLOAT_EQ(p.test.WristLimitLo, 0.75f);
    EXPECT_FLOAT_EQ(p.test.WristLimitHi, 10.0f);
    EXPECT_FLOAT_EQ(p.test.FootLimitLo, 0.75f);
    EXPECT_FLOAT_EQ(p.test.FootLimitHi, 99.98f);
    EXPECT_EQ(p.message.MessageShowing, 0);
    EXPECT_EQ(p.message.MessageTicks, -1);
    EXPECT_EQ(p.run.MainTitle, QStringLiteral(" ISO-9000 ESD PROTECTION TEST"));
    EXPECT_EQ(p.run.LogSortOptions, QStringLiteral("/i /c"));
    EXPECT_TRUE(p.run.ScheduleFileTime.isEmpty());
    // The test clock supplies today, and the window-closed time is midnight at the start of that
    // day.
    EXPECT_EQ(p.run.TestWindowClosedAt, QDateTime(t.clock.today(), QTime(0, 0)));
    EXPECT_EQ(p.run.SendDetailByte, FlagTrue);
    EXPECT_EQ(p.report.ReportStartTime, QTime(0, 0, 0));
    EXPECT_EQ(p.report.ReportStopTime, QTime(23, 59, 59));
    EXPECT_FALSE(p.login.AdminLoggedIn);
    EXPECT_EQ(p.login.AdminUnlocked, 0) << "logged out with a password set";
}

// The offset depends on the LCID. 1034 gives 100 and 1045 gives 500, while 1036, 1033 and 2058
// give 0. The setting itself is written back unchanged.
TEST(Settings, TheLanguageComesFromTheSettingOrTheLocale)
{
    const struct {
        qint16 lcid;
        qint16 offset;
    } cases[] = {{1034, 100}, {1045, 500}, {1036, 0}, {1033, 0}, {2058, 0}};
    for (const auto& c : cases) {
        test::TestProgram t;
        readWith(t, [&c](Settings& s, StagedSettings&) { s.LanguageLcid = c.lcid; });
        EXPECT_EQ(t.program.language.LanguageOffset, c.offset) << c.lcid;
        EXPECT_EQ(t.program.settings.LanguageLcid, c.lcid) << "the file keeps the setting";
    }
}

// manuals are written before detection. answers are consumed in order by question boxes. after is
// the PDF list expected afterwards, in name order.
struct ManualCase {
    const char* what;
    QStringList manuals;  // in the program folder before the start
    std::deque<BoxAnswer> answers;
    qint32 meterType;
    QStringList after;
};

// When two manuals are found, one or two yes/no questions choose between them, and the manual not
// chosen is renamed with an _extra suffix. A lone _extra copy is renamed back. With no manual, the
// result is type 0 and no question is asked.
TEST(Settings, EditionOneFindsItsMeterByTheManualsInTheFolder)
{
    const ManualCase cases[] = {
        {"only the MX-5500 manual", {QStringLiteral("MX5500Manual.pdf")}, {}, 1, {QStringLiteral("MX5500Manual.pdf")}},
        {"MX-2200 chosen over MX-7700",
         {QStringLiteral("MX2200Manual.pdf"), QStringLiteral("MX7700Manual.pdf")},
         {BoxAnswer::Yes},
         0,
         {QStringLiteral("MX2200Manual.pdf"), QStringLiteral("MX7700Manual_extra.pdf")}},
        {"MX-7700 chosen over MX-5500",
         {QStringLiteral("MX5500Manual.pdf"), QStringLiteral("MX7700Manual.pdf")},
         {BoxAnswer::No, BoxAnswer::Yes},
         2,
         {QStringLiteral("MX5500Manual_extra.pdf"), QStringLiteral("MX7700Manual.pdf")}},
        {"a copy set aside earlier comes back",
         {QStringLiteral("MX7700Manual_extra.pdf")},
         {},
         2,
         {QStringLiteral("MX7700Manual.pdf")}},
        {"no manual at all", {}, {}, 0, {}},
    };
    for (const ManualCase& c : cases) {
        test::TestProgram t;
        for (const QString& manual : c.manuals)
            t.folder.write(manual, "%PDF");
        // Queues the answers in advance. A box that finds the queue empty would show that a
        // question was not expected.
        t.ui.boxAnswers = c.answers;
        EditionConstants edition;
        // The edition constants are built for the test folder, which is where DetectMeterType
        // looks for the manuals.
        SetEditionConstants(edition, t.folder.path());
        EXPECT_EQ(DetectMeterType(edition, t.ui), c.meterType) << c.what;
        // Sorted by name, so each case's after list must also be in name order.
        QStringList present = QDir(t.folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
        EXPECT_EQ(present, c.after) << c.what;
        // Every queued answer must have been used. Too many questions and too few both fail here
        // or above.
        EXPECT_TRUE(t.ui.boxAnswers.empty()) << c.what;
    }
}

}  // namespace
}  // namespace korvale
