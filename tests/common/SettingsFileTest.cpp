#include "common/SettingsFile.h"

#include "common/MessageWindow.h"
#include "common/PasswordHash.h"
#include "common/SettingsReading.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include "CaseFolders.h"
#include "TestProgram.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// This is the name the writer gives the file; the reader also finds the file under other letter
// case, as FilesOfTheWindowsStationsReadTheSame shows.
const QString Ini = QStringLiteral("KORVALE.INI");

// Splits a file into its lines without line ends, so CRLF and LF files give the same list:
// "a\r\nb\r\n" gives ["a", "b"], the empty piece after the last line end being dropped. A last
// line without a line end is kept as it is.
QByteArrayList iniLines(const QByteArray& bytes)
{
    QByteArrayList lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// The inverse of iniLines for the writer's form: every line, the last one included, ends with
// CRLF.
QByteArray joinedLines(const QByteArrayList& lines)
{
    return lines.join("\r\n") + "\r\n";
}

// A hash that takes no time to make; the writer keeps a hash as it is.
QString quickHash(const char* password)
{
    return HashPassword(QString::fromLatin1(password), 1000);
}

// Every setting away from its default, with values the corrections keep as they are. The
// three settings that the meter of this build forces to 0 are the exception.
void changeEverySetting(Settings& s, int stations)
{
    s.ComboComport = 3;
    s.PrinterFontSize = 9.25f;
    s.PrinterFontName = QStringLiteral("Arial");
    s.CompanyName = QStringLiteral("Acme Inc.");
    s.Simulation = FlagTrue;
    s.AdminPassword = quickHash("Adm1n-Secret");
    s.BarCodeFlag = 4;
    s.NoMonitorFlag = FlagTrue;
    s.IgnoreWorkGroup = QStringLiteral("XYZ");
    s.BarcodeUseLastChars = -6;
    s.BarcodeSkipChars = 2;
    s.AddUnknownId = 3;
    s.WorkGroupDefaultId = QStringLiteral("QA");
    s.WristRMinDefault = 0.75f;
    s.FootRMinDefault = 0.5f;
    s.WristRMaxDefault = 10;
    s.FootRMaxDefault = 99.98f;
    s.WristRequiredDefault = 0;
    s.FootRequiredDefault = 0;
    s.CertWarningDays = 30;
    s.CertWarningInterval = 7;
    s.CertExpiredAccess = 2;
    s.CertAccessPassword = quickHash("Cert1fy-Secret");
    s.ProximityComport = 5;
    s.SkipProxBits = 1;
    s.UseProxMiddleBits = 26;
    s.TagType = 2;
    s.ShowNonRequiredStrapResults = FlagTrue;
    s.ShowLastPerson = FlagTrue;
    s.VacationPassword = quickHash("Vac4tion-Secret");
    s.AllowVacationChange = FlagTrue;
    s.DontShowCardNumbers = FlagTrue;
    s.MinutesToUsePassword = 15;
    s.AltViewerPath = QStringLiteral("/usr/bin/less");
    s.RetestSeconds = 20;
    s.AskPasswordEachTest = FlagTrue;
    s.WelcomeMessage = QStringLiteral("Welcome");
    s.SecondMessage = QStringLiteral("Scan your badge");
    s.UnknownIdMessage = QStringLiteral("Who are you?");
    s.EmployeeSelectionType = 3;
    // Keeps the settings that follow the selection type in step with it, so a read-back comparison
    // sees the values the reader gives them.
    ApplyEmployeeSelectionType(s, s.EmployeeSelectionType);
    s.AutoStartEmailServer = FlagTrue;
    s.EmailAttachments = 6;
    s.NamesDir = QStringLiteral("/srv/names/");
    s.LogDir = QStringLiteral("/srv/log/");
    s.ReportTxtDir = QStringLiteral("/srv/txt/");
    s.ReportCsvDir = QStringLiteral("/srv/csv/");
    s.AllowOfflineTesting = FlagTrue;
    s.CertDataBasePath = QStringLiteral("/srv/training.db");
    s.CertTrainingMonths = 24;
    s.RemoteDbNamesConnectString = QStringLiteral("DSN=staff;UID=esd;PWD=db-secret");
    s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM STAFF");
    s.RemoteDbNamesLastNameField = QStringLiteral("SURNAME");
    s.RemoteDbNamesFirstNameField = QStringLiteral("GIVEN");
    s.RemoteDbNamesBadgeField = QStringLiteral("CARD");
    s.RemoteDbNamesGroupField = QStringLiteral("TEAM");
    s.RemoteDbNamesIdField = QStringLiteral("STAFF_NO");
    s.RemoteDbNamesWristUsedField = QStringLiteral("WRIST");
    s.RemoteDbNamesFootUsedField = QStringLiteral("FOOT");
    s.RemoteDbNamesCertExpField = QStringLiteral("CERT_EXP");
    s.RemoteDbNamesSpare1Field = QStringLiteral("S1");
    s.RemoteDbNamesSpare2Field = QStringLiteral("S2");
    s.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FROM STAFF");
    s.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO STAFF");
    s.ShowFailedOnly = FlagTrue;
    s.NumberOfRemoteMeters = stations;
    // Only the first `stations` entries of each station array change; the rest keep their defaults
    // such as "Station 16", which TheNumberOfStationsIsBroughtIntoRangeBeforeTheBlocks relies on.
    for (int i = 0; i < stations; ++i) {
        s.StationName[i] = QStringLiteral("Door %1").arg(i + 1);
        s.StationReaderPort[i] = QString::number(10 + i);
        s.StationMeterPort[i] = QString::number(40 + i);
        s.StationStatus[i] = QStringLiteral("Active");
        s.StationExitRelay[i] = QString::number(3105 + i);
    }
    s.RemoteMeterSpare = QStringLiteral("spare");
    // This value and the SQL texts below hold commas, which the file writes as backquotes so they
    // cannot end the value early; reading turns them back into commas.
    s.RemoteDbLogConnectString = QStringLiteral("Driver=SQLite3,Database=/srv/results.db,PWD=x");
    s.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO RESULTS (A,B)");
    s.RemoteDbLogDateTimeField = QStringLiteral("WHEN");
    s.RemoteDbLogIdField = QStringLiteral("ID");
    s.RemoteDbLogLastNameField = QStringLiteral("LAST");
    s.RemoteDbLogFirstNameField = QStringLiteral("FIRST");
    s.RemoteDbLogGroupField = QStringLiteral("GRP");
    s.RemoteDbLogWristStatField = QStringLiteral("WS");
    s.RemoteDbLogLFootStatField = QStringLiteral("LS");
    s.RemoteDbLogRFootStatField = QStringLiteral("RS");
    s.RemoteDbLogWristResField = QStringLiteral("WR");
    s.RemoteDbLogLFootResField = QStringLiteral("LR");
    s.RemoteDbLogRFootResField = QStringLiteral("RR");
    s.RemoteDbLogSqlDeletePrefix = QStringLiteral("DELETE FROM RESULTS WHERE A IN (1,2)");
    s.RemoteDbLogStationIdField = QStringLiteral("STN");
    s.RemoteDbLogGmtDiffField = QStringLiteral("GMT");
    s.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT A, B FROM RESULTS");
    s.DisableScreenSaver = FlagTrue;
    s.LanguageLcid = 1033;
    s.UnicodeOutput = FlagTrue;
    s.AllowMinimize = FlagTrue;
    s.AllowReduce = FlagTrue;
    s.BlinkLedIfOkToTest = 0;
    s.LockLogFile = FlagTrue;
    s.LockNamesFile = FlagTrue;
    s.PortCheckSeconds = 30;
    s.GoodReadingSeconds = 7.5f;
    s.NamesDbUsage = 2;
    s.LogDbUsage = 3;
    s.NoKeyboardFlag = FlagTrue;
    s.TestTimeoutSeconds = 20;
    s.LogExitTime = FlagTrue;
    s.TestStationId = QStringLiteral("B07");
    s.SmtpServer = QStringLiteral("smtp.example.org");
    s.PopServer = QStringLiteral("pop.example.org");
    s.SmtpSenderName = QStringLiteral("ESD reports");
    s.SmtpSenderAddress = QStringLiteral("esd@example.org");
    s.SmtpUserName = QStringLiteral("esd");
    s.SmtpPassword = QStringLiteral("mail-secret");
    s.EmailMethod = FlagTrue;
    s.SmtpUuencode = FlagTrue;
    s.SmtpHtml = FlagTrue;
    s.SmtpReceipt = FlagTrue;
    s.SmtpLogin = FlagTrue;
    s.PopLogin = FlagTrue;
    s.EmailPriority = 1;
    s.SmtpPort = 65535;  // above 16 signed bits
    s.SmtpSpareParam2 = QStringLiteral("spare2");
    s.AllowMinimizedStartup = FlagTrue;
    s.SharedComPort = 0;
    s.BadgeCharacterMask = QStringLiteral("12345678");
    s.DbLoginTimeout = 15;
    s.bUse8DataBits = 0;
    // The constant does not fit a positive qint32, so the cast stores a negative number, which the
    // file shows in hexadecimal as 8000000F.
    s.BackGroundColor = qint32(0x8000000F);
    s.ShowTitleFormOnBoot = 0;
    s.Use12HourFormat = 1;
    s.DisableStrapMask = 5;
}

void expectSameSettings(const Settings& read, const Settings& written)
{
    // The file text names the line that differs.
    EXPECT_EQ(SettingsFileText(read).toStdString(), SettingsFileText(written).toStdString());
    // operator== then covers the whole struct at once.
    EXPECT_TRUE(read == written);
}

// Each case folder holds the files a station starts with and the settings file it writes
// from the settings it reads there ("defaults": a fresh station's, which has none). Blank
// folder settings stand for the program folder and are written back blank.
TEST(SettingsFile, EachCaseFolderIsWrittenByteForByte)
{
    const std::vector<test::FolderCase> cases =
        test::CaseFolders(QStringLiteral(KORVALE_COMMON_TEST_DATA "SettingsFile"));
    // At least two case folders must be found, so an empty data folder cannot pass with no case at
    // all.
    ASSERT_GE(cases.size(), 2u);
    for (const test::FolderCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        test::TestProgram t;
        c.copyInputTo(t.folder);
        // A folder without KORVALE.INI stands for the fresh station, and its file is written from
        // the defaults alone.
        if (t.folder.exists(Ini))
            ReadSettingsFile(t.program);
        // A blank log folder setting stands for the program folder.
        EXPECT_EQ(t.program.settings.LogDir, t.folder.path());
        WriteSettingsFile(t.program.settingsStore());
        // The writer ends every line with CRLF, the last one included.
        EXPECT_TRUE(t.folder.read(Ini).endsWith("\r\n"));
        EXPECT_TRUE(t.ui.messages.empty());
        EXPECT_TRUE(t.ui.boxes.empty());
        // c.matches compares the folder with the files the case expects there.
        EXPECT_TRUE(c.matches(t.folder));
    }
}

TEST(SettingsFile, EverySettingComesBackAsWrittenForAnyNumberOfStations)
{
    // The counts are zero, one, a few, and 16, the highest count the writer keeps.
    for (const int stations : {0, 1, 3, 16}) {
        SCOPED_TRACE(stations);
        test::TestProgram t;
        changeEverySetting(t.program.settings, stations);
        WriteSettingsFile(t.program.settingsStore());
        // This copy keeps the settings as written, since the read below replaces them.
        const Settings written = t.program.settings;

        ReadSettingsFile(t.program);
        expectSameSettings(t.program.settings, written);
        // The commas of this value come back after being written as backquotes.
        EXPECT_EQ(t.program.settings.RemoteDbLogSqlWritePrefix, QStringLiteral("INSERT INTO RESULTS (A,B)"));
        EXPECT_TRUE(t.ui.boxes.empty());

        const QByteArrayList lines = iniLines(t.folder.read(Ini));
        // The file has 127 lines plus five per station block, so three stations give 142.
        ASSERT_EQ(lines.size(), 127 + 5 * stations);
        EXPECT_EQ(lines[67], QByteArray::number(stations) + ", Number of remote meters connected to this computer");
        // The settings after the blocks move down five lines per station, and the spare line is
        // the first of them.
        EXPECT_EQ(lines[68 + 5 * stations], "spare, Spare parameter for remote meters");
        // The commas of the connection string appear in the file as backquotes.
        EXPECT_EQ(lines[69 + 5 * stations], "Driver=SQLite3`Database=/srv/results.db`PWD=x, "
                                             "Remote test result storage data base connection string");
        if (stations == 3) {
            EXPECT_EQ(lines.size(), 142);
            for (int line = 78; line < 83; ++line)
                EXPECT_TRUE(lines[line].endsWith(" 3")) << lines[line].constData();
            // Station 3's card reader port is 10 + 2, as changeEverySetting sets it, and its label
            // puts a second blank before the number.
            EXPECT_EQ(lines[79], "12, ComPort number of remote card reader at meter  3");
        }
    }
}

TEST(SettingsFile, ValuesAreWrittenInTheFormsOfTheirLines)
{
    // Each line has its own value form, so one kind of value can be written differently: 0.75 as "
    // .75", -0.5 as "-.5 " with a blank before the comma, FlagTrue as -1 for Simulation but " 1"
    // for ShowLastPerson, and 18 with no leading blank.
    test::TestProgram t;
    Settings& s = t.program.settings;
    s.PrinterFontSize = 0.75f;
    s.WristRMinDefault = -0.5f;
    s.Simulation = FlagTrue;
    s.ShowLastPerson = FlagTrue;
    s.CompanyName = QStringLiteral("  Acme Inc.  ");
    s.IgnoreWorkGroup = QStringLiteral("  kept  ");
    s.BackGroundColor = qint32(0x8000000F);
    s.RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT A,B FROM R");
    s.CertTrainingMonths = 18;
    s.StationName[0] = QStringLiteral("  Front door ");
    WriteSettingsFile(t.program.settingsStore());

    const QByteArrayList lines = iniLines(t.folder.read(Ini));
    EXPECT_EQ(lines[2], " .75, PrinterFontSize (7.5)");
    // The company name is written without its outer blanks, while IgnoreWorkGroup keeps them.
    EXPECT_EQ(lines[4], "Acme Inc., Company Name (Acme Inc.)");
    EXPECT_EQ(lines[5], "-1, Simulation (-1=True  0=False)");
    EXPECT_EQ(lines[11], "  kept  , Workgroup to ignore in exception report (!M!)");
    EXPECT_EQ(lines[16], "-.5 , Wrist RMin default (-1 = automatic)");
    EXPECT_EQ(lines[31], " 1, ShowLastPerson(0=no 1=yes)");
    EXPECT_EQ(lines[51], "18, Certification Training interval in months");
    // With the default single station, index 68 is station 1's name line, also written without its
    // outer blanks.
    EXPECT_EQ(lines[68], "Front door, Name of remote meter 1");
    // The comma of the SQL text is written as a backquote.
    EXPECT_EQ(lines[90], "SELECT A`B FROM R, Remote test result storage data base sql prefix for reading data");
    EXPECT_TRUE(lines[128].startsWith("8000000F, BackGroundColor BBGGRR in hex"));
}

TEST(SettingsFile, TheBuiltInNotFoundTextIsWrittenAsNothing)
{
    struct Case {
        const char* what;
        qint16 languageLcid;
        QString message;
        QByteArray value;
    };
    // This is the built-in English text of the not-found message.
    const QString english = QStringLiteral("Sorry your ID was not found.  Please contact your supervisor.");
    // A message equal to the built-in text or to the station language's own text is written as an
    // empty value, and any other message is written as it is.
    const Case cases[] = {
        {"the built-in text", 0, english, ""},
        {"the station language's text", 1034, LoadStationString(158 + 100), ""},
        {"another text", 1034, QStringLiteral("Unknown badge"), "Unknown badge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        t.program.settings.LanguageLcid = c.languageLcid;
        // Writing and then reading first makes the station language follow LanguageLcid before the
        // message is set and written again.
        WriteSettingsFile(t.program.settingsStore());
        ReadSettingsFile(t.program);
        ASSERT_FALSE(c.message.isEmpty());
        t.program.settings.UnknownIdMessage = c.message;
        WriteSettingsFile(t.program.settingsStore());
        EXPECT_EQ(iniLines(t.folder.read(Ini))[41],
                  c.value + ", Message that is displayed if a scanned ID can not be found.  Do not use commas.");
    }
}

TEST(SettingsFile, AFileThatEndsEarlyKeepsTheLaterDefaults)
{
    struct Case {
        const char* what;
        Flag dontShowNames;
        Flag useBadge;
        qint16 expectedSelection;
    };
    // The short file keeps only the header and 41 settings, and the selection type read from it
    // follows the two older flags: hidden names give 1, and the badge flag gives 2 whether names
    // are hidden or not.
    const Case cases[] = {
        {"no older flag", 0, 0, 0},
        {"names hidden", FlagTrue, 0, 1},
        {"badge", 0, FlagTrue, 2},
        {"both", FlagTrue, FlagTrue, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray full;
        {
            test::TestProgram writer;
            changeEverySetting(writer.program.settings, 1);
            // The selection type is written as 0 so that only the two flags decide the one read
            // back.
            writer.program.settings.EmployeeSelectionType = 0;
            writer.program.settings.DontShowNamesFlag = c.dontShowNames;
            writer.program.settings.UseBadgeToIdentifyFlag = c.useBadge;
            WriteSettingsFile(writer.program.settingsStore());
            full = writer.folder.read(Ini);
        }
        test::TestProgram t;
        // Reading the full file first fills every setting, so any setting that still holds the
        // full file's value after the short read was not reset by it.
        t.folder.write(Ini, full);
        ReadSettingsFile(t.program);
        // This keeps the header and the first 41 settings; the rest of the file is gone.
        t.folder.write(Ini, joinedLines(iniLines(full).mid(0, 42)));  // the header and 41 settings
        ReadSettingsFile(t.program);
        const Settings& s = t.program.settings;

        EXPECT_TRUE(t.ui.boxes.empty());
        EXPECT_TRUE(t.ui.messages.empty());
        EXPECT_EQ(s.ComboComport, 3);
        EXPECT_EQ(s.RetestSeconds, 20);
        EXPECT_EQ(s.UnknownIdMessage, QStringLiteral("Who are you?"));
        EXPECT_EQ(s.EmployeeSelectionType, c.expectedSelection);
        EXPECT_EQ(s.DontShowNamesFlag, toFlag(c.expectedSelection != 0));
        EXPECT_EQ(s.AcceptTypedName, toFlag(c.expectedSelection == 1));
        // The settings after them: the defaults, corrected.
        EXPECT_EQ(s.EmailAttachments, 3);
        EXPECT_EQ(s.NumberOfRemoteMeters, 1);
        EXPECT_EQ(s.StationName[0], QStringLiteral("Station 1"));
        EXPECT_EQ(s.TestStationId, QStringLiteral("A01"));
        EXPECT_EQ(s.LockLogFile, 0);
        EXPECT_EQ(s.BackGroundColor, 0xFFFF80);
        EXPECT_EQ(s.DbLoginTimeout, 5);
        // Settings without a default keep what the previous reading gave them.
        EXPECT_EQ(s.LogDir, QStringLiteral("/srv/log/"));
        EXPECT_EQ(s.Use12HourFormat, 1);
        EXPECT_EQ(s.DisableStrapMask, 5);
    }
}

// Each says why, in the box and in OPERATION.TXT.
TEST(SettingsFile, AFileThatIsMissingNoTextOrCutShortWithinItsFirstSevenLinesIsNotUsed)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> contents;  // nothing: no file
        qint16 comboComport;
        float printerFontSize;
        QString printerFontName;
        QString companyName;
        const char* reason;
    };
    // This is the header line alone, as the writer writes it.
    const QByteArray header = " #KORVALE.INI initialization file\r\n";
    const QByteArray fiveLines = header
                                 + " 4, #ComboComport number(1-4)\r\n"
                                   " 9, PrinterFontSize (7.5)\r\n"
                                   "Arial, PrinterFontName (Courier)\r\n"
                                   "Acme, Company Name (Acme Inc.)\r\n";
    // Seven lines are enough for the file to be used, but a NUL byte is put into the company value
    // below.
    QByteArray notText = fiveLines + " -1, Simulation (-1=True  0=False)\r\n"
                                     "secret, Password for administrator (main password)\r\n";
    // The four-byte replacement holds a NUL, which makes the file count as no text at all.
    notText.replace("Acme", QByteArray("Ac\0e", 4));
    const QString courier = QStringLiteral("Courier");
    // %1 becomes the number of lines the file holds.
    const char* const cutShort = "the file ends after %1 of the 7 lines it must begin with (its header and the first "
                                 "6 settings)";
    // Each case gets one warning box, the same text in OPERATION.TXT and defaults for its
    // settings. A file cut short still leaves the values of the lines it had, as the five- and
    // six-line cases show with ComboComport 4 and font size 9.
    const Case cases[] = {
        {"no file", std::nullopt, 1, 7.5f, courier, QString(),
         "there is no such file yet (the Setup windows write it)"},
        {"an empty file", QByteArray(), 1, 7.5f, courier, QString(), "the file is empty"},
        {"the header alone", header, 1, 7.5f, courier, QString(), cutShort},
        {"five lines", fiveLines, 4, 9.0f, QStringLiteral("Arial"), QStringLiteral("Acme"), cutShort},
        {"a NUL byte: no text", notText, 1, 7.5f, courier, QString(), "not a text file"},
        {"six lines", fiveLines + " -1, Simulation (-1=True  0=False)\r\n", 4, 9.0f, QStringLiteral("Arial"),
         QStringLiteral("Acme"), cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        if (c.contents)
            t.folder.write(Ini, *c.contents);
        ReadSettingsFile(t.program);
        const Settings& s = t.program.settings;

        ASSERT_EQ(t.ui.boxes.size(), 1u);
        QString reason = QString::fromLatin1(c.reason);
        if (reason.contains(QLatin1String("%1")))
            reason = reason.arg(c.contents->count('\n'));
        const QString text = QStringLiteral("Error opening ") + t.folder.path() + QStringLiteral("KORVALE.INI: ")
                             + reason + QStringLiteral(".  Will use default values");
        EXPECT_EQ(t.ui.boxes[0].text, text);
        EXPECT_EQ(t.ui.boxes[0].icon, BoxIcon::Warning);
        EXPECT_TRUE(QString::fromLatin1(t.folder.read(QStringLiteral("OPERATION.TXT"))).contains(text));
        EXPECT_EQ(s.ComboComport, c.comboComport);
        EXPECT_FLOAT_EQ(s.PrinterFontSize, c.printerFontSize);
        EXPECT_EQ(s.PrinterFontName, c.printerFontName);
        EXPECT_EQ(s.CompanyName, c.companyName);
        // Settings beyond the lines the file had keep their defaults.
        EXPECT_EQ(s.BarCodeFlag, 0);
        EXPECT_EQ(s.RetestSeconds, 10);
        // The corrections and paths are in force as after any reading.
        EXPECT_EQ(t.program.files.LogFilePath, t.folder.path() + QStringLiteral("LOG.TXT"));
        EXPECT_EQ(s.NamesDbUsage, 4);
    }
}

TEST(SettingsFile, BinaryGarbageLeavesNoFileNamedAfterItsBytes)
{
    test::TestProgram t;
    // Lines of bytes of every value, each with a control byte, without commas: every setting
    // reads one line.
    QByteArray garbage;
    for (int line = 0; line < 400; ++line) {
        garbage += '\x02';
        for (int i = 0; i < 12; ++i) {
            const char byte = char((line * 37 + i * 101) % 256);
            garbage += byte == '\n' || byte == '\r' || byte == ',' || byte == '\0' ? '\x01' : byte;
        }
        garbage += '\n';
    }
    t.folder.write(Ini, garbage);

    ReadSettingsFile(t.program);
    const Settings& s = t.program.settings;
    // Every folder setting that held control characters falls back to the program folder.
    for (const QString* folder : {&s.NamesDir, &s.LogDir, &s.ReportTxtDir, &s.ReportCsvDir})
        EXPECT_EQ(*folder, t.folder.path());
    EXPECT_EQ(t.program.files.OperationFilePath, t.folder.path() + QStringLiteral("OPERATION.TXT"));
    const std::vector<QString> messages = t.ui.messageTexts();
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
        return message.contains(QStringLiteral("hold control characters"));
    }));

    // The message went to the program folder's own OPERATION.TXT and nowhere else.
    EXPECT_EQ(QDir(t.folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("KORVALE.INI"), QStringLiteral("OPERATION.TXT")}));
}

TEST(SettingsFile, AValueThatCannotBeReadCostsItsOwnSettingAlone)
{
    test::TestProgram writer;
    changeEverySetting(writer.program.settings, 1);
    WriteSettingsFile(writer.program.settingsStore());
    // These are the lines as first written, kept to compare the rewrite against.
    const QByteArrayList written = iniLines(writer.folder.read(Ini));
    QByteArrayList lines = written;
    // Each damage below makes one value unreadable: a number too large for the port, a float
    // beyond range, 70000 too large for BarCodeFlag, a word for a number, and an empty value.
    lines[1] = " 99999999999, #ComboComport number(1-4)";
    lines[2] = " 1e308, PrinterFontSize (7.5)";
    lines[7] = "70000, BarCodeFlag (too large)";
    lines[51] = "abc, Certification Training interval in months";  // not a number
    lines[126] = ", Max remote database login timeout secs.";   // empty: 0, then 5

    test::TestProgram t;
    t.folder.write(Ini, joinedLines(lines));
    ReadSettingsFile(t.program);
    const Settings& s = t.program.settings;
    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Warning - Lines 2, 3, 8, 52 of ") + t.program.files.IniFilePath
                                   + QStringLiteral(" hold values that could not be read, so their settings keep "
                                                    "their defaults; every other setting was read.  The next change "
                                                    "of the settings writes the defaults there.")});
    // The unreadable settings keep their defaults while the settings around them keep the values
    // read.
    EXPECT_EQ(s.ComboComport, 1);
    EXPECT_FLOAT_EQ(s.PrinterFontSize, 7.5f);
    EXPECT_EQ(s.BarCodeFlag, 0);
    EXPECT_EQ(s.PrinterFontName, QStringLiteral("Arial"));
    EXPECT_EQ(s.NoMonitorFlag, FlagTrue);
    EXPECT_EQ(s.CertTrainingMonths, 12);
    EXPECT_EQ(s.DbLoginTimeout, 5);
    EXPECT_EQ(s.RemoteDbNamesSqlReadPrefix, QStringLiteral("SELECT * FROM STAFF"));
    EXPECT_EQ(s.DisableStrapMask, 5);

    // The next write, as after a setup window's OK, keeps every other line as it was read.
    WriteSettingsFile(t.program.settingsStore());
    const QByteArrayList rewritten = iniLines(t.folder.read(Ini));
    // The rewrite has as many lines as the first write, and every undamaged line comes back byte
    // for byte.
    ASSERT_EQ(rewritten.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (i == 1 || i == 2 || i == 7 || i == 51 || i == 126)
            continue;
        EXPECT_EQ(rewritten[i], written[i]) << "line " << i + 1;
    }
    EXPECT_EQ(rewritten[1], " 1, #ComboComport number(1-4)");
    EXPECT_EQ(rewritten[2], " 7.5, PrinterFontSize (7.5)");
    // A rewritten line carries the program's own label, not the one the damaged file had.
    EXPECT_EQ(rewritten[7], " 0, BarCodeFlag (0=keybd 1=barcd 2=HID5352 3=Casi 4=GeneralRS232 5=HIDrw400 6=USB)");
}

TEST(SettingsFile, ACommaTypedIntoAValueCostsTheRestOfThatValueAlone)
{
    test::TestProgram writer;
    changeEverySetting(writer.program.settings, 1);
    WriteSettingsFile(writer.program.settingsStore());
    const Settings written = writer.program.settings;
    QByteArrayList lines = iniLines(writer.folder.read(Ini));
    // The value ends at the first comma, so only the text before it becomes the company name, and
    // no message is given.
    lines[4] = "Acme, Inc., Company Name (Acme Inc.)";

    test::TestProgram t;
    t.folder.write(Ini, joinedLines(lines));
    ReadSettingsFile(t.program);
    Settings expected = written;
    // Apart from the company name, every setting reads as it was written.
    expected.CompanyName = QStringLiteral("Acme");
    expectSameSettings(t.program.settings, expected);
    EXPECT_TRUE(t.ui.messages.empty());
}

// The line the setting of fixed line `fixed` (the header is 1) stands on with `stations`
// station blocks before the lines after the station count.
int lineOfSetting(int fixed, int stations)
{
    return fixed <= 68 ? fixed : fixed + 5 * stations;
}

QString unreadLineWarning(const Program& program, int line)
{
    // This is the warning expected for a single unreadable value.
    return QStringLiteral("Warning - Line ") + QString::number(line) + QStringLiteral(" of ")
           + program.files.IniFilePath
           + QStringLiteral(" holds a value that could not be read, so its setting keeps its default; every other "
                            "setting was read.  The next change of the settings writes the defaults there.");
}

QString extraLineWarning(const Program& program, int line)
{
    // This is the warning for a single added line that holds no setting.
    return QStringLiteral("Warning - Line ") + QString::number(line) + QStringLiteral(" of ")
           + program.files.IniFilePath
           + QStringLiteral(" holds no setting of its own and was not read; every other setting was read.  The next "
                            "change of the settings writes them as they were read.");
}

QString missingLineWarning(const Program& program, const QByteArray& label)
{
    // This is the warning for a single missing line, named by its label.
    return QStringLiteral("Warning - The line of \"") + QString::fromLatin1(label) + QStringLiteral("\" in ")
           + program.files.IniFilePath
           + QStringLiteral(" is missing, so its setting keeps its default.  The next change of the settings writes "
                            "the defaults there.");
}

QString countLineWarning(const QString& subject, int stations)
{
    // This is the warning for a missing or mismatched station count. "station" takes an s unless
    // there is exactly one, so 7 gives "(7 stations)" and 1 gives "(1 station)".
    return QStringLiteral("Warning - ") + subject
           + QStringLiteral(", so the blocks are read as they stand (%1 station%2); every other setting was read.  "
                            "The next change of the settings writes them as they were read.")
                 .arg(stations)
                 .arg(QLatin1StringView(stations == 1 ? "" : "s"));
}

// The number of lines in a station block, from its name line to its exit relay line.
constexpr int StationLinesEach = 5;

// A file as written with `stations` stations from `written`, whose station block at `line` was
// removed: the count is theirs and the later blocks' labels are numbered on from the block's.
QByteArrayList stationsRemoved(const QByteArrayList& written, int line, int stations)
{
    QByteArrayList lines = written;
    lines.remove(line - 1, StationLinesEach);
    lines[67] = QByteArray::number(stations) + ", Number of remote meters connected to this computer";
    for (int i = line - 1; i < 68 + StationLinesEach * stations; ++i) {
        // The number follows the last blank of the line, so the label's double blank before it is
        // kept.
        const qsizetype blank = lines[i].lastIndexOf(' ');
        lines[i] = lines[i].left(blank + 1) + QByteArray::number(lines[i].mid(blank + 1).toInt() - 1);
    }
    return lines;
}

// Every line of the file but the header with a label of another program.
QByteArrayList withForeignLabels(QByteArrayList lines)
{
    // Only the text before the first comma stays, and the header at index 0 is skipped.
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i] = lines[i].left(lines[i].indexOf(',')) + ", Einstellung";
    return lines;
}

// A line damaged, added or removed by hand, or cut short, costs its own setting at most: every
// other setting reads as written, a line that cannot be read is named once and keeps its
// setting's default, and the next write (a setup window's OK) stores every other line as it
// was, which reads back the same.
TEST(SettingsFile, ADamagedLineCostsItsOwnSettingAlone)
{
    enum class Edit {
        Replace,
        Insert,
        Remove,
        RelabelBlock,  // the station blocks from the line on get labels ending in the numbers of `damaged`
        RemoveBlock,   // the station block at the line is removed
        Cut,           // the file ends with the line, which holds `damaged` (without a line end unless given)
        Move,          // the line is moved to stand after line `movedAfter`
        Paste,         // copies of the lines `damaged` numbers are inserted before the line, once the
                       // blocks are relabelled as `relabelled` says
    };
    struct Case {
        const char* what;
        int stations;
        int line;              // as numbered in the file, the header being 1
        QByteArray damaged;    // what the line holds, or the line inserted there
        bool named;            // in the warning
        QByteArray rewritten = {};  // the line as the next write stores it; empty: as first written
        Edit edit = Edit::Replace;
        bool foreignLabels = false;  // every label but the header's is not the program's
        QByteArray count = {};       // the station count written instead, when given
        const char* warning = nullptr;  // the warning, "%1" the file's path, where no other says it
        int movedAfter = 0;
        const char* relabelled = nullptr;  // for Paste: labels of the blocks from the line on, as for RelabelBlock
        bool fourLineBlocks = false;       // the station blocks are written without their exit lines
    };
    const int stations = 2;
    const int portCheck = lineOfSetting(96, stations);
    const int lockLog = lineOfSetting(94, stations);
    const int goodReading = lineOfSetting(97, stations);
    const int lastLine = lineOfSetting(127, stations);
    // This is the label of the station count line, appended to the values the cases write for it.
    const QByteArray count = ", Number of remote meters connected to this computer";
    // The two cases that paste station 1's status and exit relay lines after its block share this
    // warning, whether or not another block follows.
    const char* const statusAndExitRepeated =
        "Warning - Lines 74, 75 of %1 repeat station 1's status and exit relay lines and were not read; every other "
        "setting was read.  The next change of the settings writes them as they were read.";
    // named false marks damage the reader accepts without a warning. rewritten gives the line the
    // next write stores when it differs from the first write, which for a value that was not read
    // is the default's line.
    const Case cases[] = {
        {"an empty line among the first seven", stations, 4, "", true, "Courier, PrinterFontName (Courier)"},
        {"an empty number line", stations, 45, "", true, "3, Attachments email server(1=body 2=.csv csv 4=.txt)"},
        {"an empty text line", stations, 57, "  ", true, "BADGE, Remote employee data base badge field name"},
        {"an empty line in a station block", stations, 74, "", true, "Station 2, Name of remote meter 2"},
        {"an empty line after the station blocks", stations, lockLog, "", true,
         " 0, Lock the Log file when writing 0=no 1=yes"},
        {"a number without its comma among the first seven", stations, 3, " 9.25", false, {}},
        {"a number without its comma", stations, 45, "6", false, {}},
        {"a folder without its comma", stations, 47, "/srv/log/", false, {}},
        {"the last station line without its comma", stations, 78, "3106", false, {}},
        {"a text without its comma after the station blocks", stations, lineOfSetting(103, stations), "B07", false,
         {}},
        {"a letter before a number", stations, portCheck, "x30, Port status check interval in secs(normally 60  0=disable",
         true, " 60, Port status check interval in secs(normally 60  0=disable"},
        {"a letter after a number", stations, 2, " 3x, #ComboComport number(1-4)", true,
         " 1, #ComboComport number(1-4)"},
        {"a word for a flag", stations, lockLog, "yes, Lock the Log file when writing 0=no 1=yes", true,
         " 0, Lock the Log file when writing 0=no 1=yes"},
        {"a number line without its number", stations, goodReading,
         ", RS232 window stay open for good reading interval in secs(normally 5)", true,
         " 5, RS232 window stay open for good reading interval in secs(normally 5)"},
        {"a colour that is no hexadecimal number", stations, lineOfSetting(124, stations),
         "blue, BackGroundColor BBGGRR in hex", true,
         "FFFF80, BackGroundColor BBGGRR in hex  DefaultLightBlue=0  LightBlue=FFFF80  Sys=8000000F"},
        // The station count: the blocks the file holds are read whatever it says.
        {"a letter for the station count", 7, 68, "x7" + count, true, {}},
        {"a negative station count", 7, 68, "-5" + count, true, {}},
        {"an empty station count", 3, 68, "", true, {}},
        {"a letter for the count of no station", 0, 68, "x" + count, true, {}},
        {"a count of 2 before one block", 1, 68, "2" + count, true, {}},
        {"a count of 0 before one block", 1, 68, "0" + count, true, {}},
        {"a count of 17 before one block", 1, 68, "17" + count, true, {}},
        {"a huge count before one block", 1, 68, "99999999999999999999" + count, true, {}},
        {"a count of 2 before three blocks", 3, 68, "2" + count, true, {}},
        // Lines added.
        {"an empty line added among the first seven", stations, 2, "", true, {}, Edit::Insert},
        {"an empty line added among the settings", stations, 45, "", true, {}, Edit::Insert},
        {"an empty line added before the station blocks", stations, 69, "", true, {}, Edit::Insert},
        {"an empty line added between station blocks", stations, 74, "", true, {}, Edit::Insert},
        {"an empty line added after the station blocks", stations, lockLog, "", true, {}, Edit::Insert},
        {"a line of text added", stations, 45, "Notes: ask Joe", true, {}, Edit::Insert},
        {"a setting's line again further down", stations, 30, "ABC, Workgroup to ignore in exception report (!M!)",
         true, {}, Edit::Insert},
        {"an empty line added at the end", stations, lastLine + 1, "", false, {}, Edit::Insert},
        // Lines removed.
        {"a line removed among the first seven", stations, 4, {}, true, "Courier, PrinterFontName (Courier)",
         Edit::Remove},
        {"a number line removed", stations, 45, {}, true, "3, Attachments email server(1=body 2=.csv csv 4=.txt)",
         Edit::Remove},
        {"a station line removed", stations, 70, {}, true, "0, ComPort number of remote card reader at meter  1",
         Edit::Remove},
        {"a flag removed after the station blocks", stations, lockLog, {}, true,
         " 0, Lock the Log file when writing 0=no 1=yes", Edit::Remove},
        {"the station count removed", stations, 68, {}, true, {}, Edit::Remove},
        {"the last line removed: a file of an older version", stations, lastLine, {}, false,
         "0, DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports", Edit::Remove},
        // A file with labels of its own is read by position.
        {"labels not the program's", stations, 45, "", true, "3, Attachments email server(1=body 2=.csv csv 4=.txt)",
         Edit::Replace, true},
        // Station blocks added or removed by hand: the blocks are the stations in the order they
        // stand, whatever their labels say, and the next write numbers the labels so.
        {"a block copied with its labels unchanged", stations, 74, "1", true, {}, Edit::RelabelBlock, false, {},
         "Warning - Lines 74-78 of %1, labelled station 1, are read as station 2, as the station blocks are read in "
         "the order they stand; every other setting was read.  The next change of the settings numbers their labels "
         "in that order."},
        {"a block copied with its labels unchanged, the count not raised", stations, 74, "1", true, {},
         Edit::RelabelBlock, false, "1",
         "Warning - Line 68 of %1 holds no station count that matches the station blocks that follow it, so the "
         "blocks are read as they stand (2 stations); lines 74-78, labelled station 1, are read as station 2, as the "
         "station blocks are read in the order they stand; every other setting was read.  The next change of the "
         "settings writes them as they were read and numbers the labels of the station blocks in that order."},
        {"a block copied between two others", 3, 74, "1", true, {}, Edit::RelabelBlock, false, {},
         "Warning - Lines 74-78 of %1, labelled station 1, are read as station 2, as the station blocks are read in "
         "the order they stand; every other setting was read.  The next change of the settings numbers their labels "
         "in that order."},
        {"a station line moved into the next block", stations, 72, {}, false, {}, Edit::Move, false, {}, nullptr, 78},
        {"blocks labelled 0, 1 and 2", 3, 69, "0 1 2", true, {}, Edit::RelabelBlock, false, {},
         "Warning - Lines 69-73 of %1, labelled station 0, are read as station 1, lines 74-78, labelled station 1, as "
         "station 2 and lines 79-83, labelled station 2, as station 3, as the station blocks are read in the order "
         "they stand; every other setting was read.  The next change of the settings numbers their labels in that "
         "order."},
        {"blocks labelled -1 and 1", stations, 69, "-1 1", true, {}, Edit::RelabelBlock, false, {},
         "Warning - Lines 69-73 of %1, labelled station -1, are read as station 1 and lines 74-78, labelled station "
         "1, as station 2, as the station blocks are read in the order they stand; every other setting was read.  "
         "The next change of the settings numbers their labels in that order."},
        // A station begins at its name line: a station line pasted again repeats a line of its
        // block, whatever follows it, begins no station and takes no other station's setting.
        {"the reader line of the only block twice", 1, 71, "10, ComPort number of remote card reader at meter  1",
         true, {}, Edit::Insert, false, {},
         "Warning - Line 71 of %1 repeats station 1's card reader port line and was not read; every other setting "
         "was read.  The next change of the settings writes them as they were read."},
        {"the name line of the first block twice", stations, 70, "Door 1, Name of remote meter 1", true, {},
         Edit::Insert, false, {},
         "Warning - Line 70 of %1 repeats station 1's name line and was not read; every other setting was read.  The "
         "next change of the settings writes them as they were read."},
        {"the reader line of the first of two blocks twice", stations, 71,
         "10, ComPort number of remote card reader at meter  1", true, {}, Edit::Insert, false, {},
         "Warning - Line 71 of %1 repeats station 1's card reader port line and was not read; every other setting "
         "was read.  The next change of the settings writes them as they were read."},
        {"the status line of the middle block twice", 3, 78, "Active, Station Status (Active or Inactive) 2", true, {},
         Edit::Insert, false, {},
         "Warning - Line 78 of %1 repeats station 2's status line and was not read; every other setting was read.  "
         "The next change of the settings writes them as they were read."},
        {"the last line of a block twice", stations, 79,
         "3106, Exit relay comport x 1000 + Exit relay number x 100 + relay hold time secs  2", true, {},
         Edit::Insert, false, {},
         "Warning - Line 79 of %1 repeats station 2's exit relay line and was not read; every other setting was "
         "read.  The next change of the settings writes them as they were read."},
        {"the exit line twice, then the block copied with its labels kept", stations, 74, "73", true, {}, Edit::Paste,
         false, {},
         "Warning - Lines 75-79 of %1, labelled station 1, are read as station 2, as the station blocks are read in "
         "the order they stand; line 74 repeats station 1's exit relay line and was not read; every other setting was "
         "read.  The next change of the settings writes them as they were read and numbers the labels of the station "
         "blocks in that order.",
         0, "1"},
        {"the reader line twice, then the block copied with its labels kept", stations, 74, "70", true, {}, Edit::Paste,
         false, {},
         "Warning - Lines 75-79 of %1, labelled station 1, are read as station 2, as the station blocks are read in "
         "the order they stand; line 74 repeats station 1's card reader port line and was not read; every other "
         "setting was read.  The next change of the settings writes them as they were read and numbers the labels of "
         "the station blocks in that order.",
         0, "1"},
        {"the status and exit lines again after the only block", 1, 74, "72 73", true, {}, Edit::Paste, false, {},
         statusAndExitRepeated},
        {"the status and exit lines again between two blocks", stations, 74, "72 73", true, {}, Edit::Paste, false, {},
         statusAndExitRepeated},
        {"blocks without exit lines, the second copied with its labels kept", stations, 73, "1", true, {},
         Edit::RelabelBlock, false, {},
         "Warning - Lines 73-76 of %1, labelled station 1, are read as station 2, as the station blocks are read in "
         "the order they stand; the lines of \"Exit relay comport x 1000 + Exit relay number x 100 + relay hold time "
         "secs  1\", \"Exit relay comport x 1000 + Exit relay number x 100 + relay hold time secs  2\" are missing, so "
         "their settings keep their defaults.  The next change of the settings writes them as they were read and "
         "numbers the labels of the station blocks in that order.",
         0, nullptr, true},
        {"a middle block removed", 3, 74, {}, true, {}, Edit::RemoveBlock, false, "2",
         "Warning - Lines 74-78 of %1, labelled station 3, are read as station 2, as the station blocks are read in "
         "the order they stand; every other setting was read.  The next change of the settings numbers their labels "
         "in that order."},
        // A file cut short within a line: that line is not used, and the warning names it and the
        // settings after it.
        {"the file cut inside a value", stations, lineOfSetting(103, stations), "B0", true, "A01, Test Station ID",
         Edit::Cut, false, {},
         "Warning - Line 113 of %1 is cut off where the file ends, so its value is not used and the 25 settings from "
         "that line on, \"Test Station ID\" to \"DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some "
         "reports\", keep their defaults.  The next change of the settings writes the defaults there."},
        {"the file cut inside a label", stations, lineOfSetting(80, stations),
         "WR, Remote test result storage data base WRIST_RE", true,
         "WRIST_RESISTANCE, Remote test result storage data base WRIST_RESISTANCE field", Edit::Cut, false, {},
         "Warning - Line 90 of %1 is cut off where the file ends, so its value is not used and the 47 settings from "
         "that line on, \"Remote test result storage data base WRIST_RESISTANCE field\" to \"DisableWrist=4  "
         "DisableLeftFoot=2  DisableRightFoot=1 from some reports\", keep their defaults.  The next change of the "
         "settings writes the defaults there."},
        {"the file cut within a label that begins as a later setting's label", stations, lineOfSetting(84, stations),
         "STN, Test Station ID", true, "STATION, Test Station ID field name", Edit::Cut, false, {},
         "Warning - Line 94 of %1 is cut off where the file ends, so its value is not used and the 43 settings from "
         "that line on, \"Test Station ID field name\" to \"DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 "
         "from some reports\", keep their defaults.  The next change of the settings writes the defaults there."},
        {"the file cut after a line without its end", stations, lineOfSetting(103, stations), "B07, Test Station ID",
         true, {}, Edit::Cut, false, {},
         "Warning - Line 113 of %1 ends the file without its line end, so the file was cut after it and the 24 "
         "settings after it, \"Smtp server name (e.g. smtp.example.com)\" to \"DisableWrist=4  DisableLeftFoot=2  "
         "DisableRightFoot=1 from some reports\", keep their defaults.  The next change of the settings writes the "
         "defaults there."},
        {"the file ended on a line without a label of the program's", stations, lineOfSetting(103, stations),
         "B07, Station\r\n", true, {}, Edit::Cut, false, {},
         "Warning - Line 113 of %1 ends the file without a label of this program, so the file is taken as cut after "
         "it and the 24 settings after it, \"Smtp server name (e.g. smtp.example.com)\" to \"DisableWrist=4  "
         "DisableLeftFoot=2  DisableRightFoot=1 from some reports\", keep their defaults.  The next change of the "
         "settings writes the defaults there."},
        {"the file cut inside the last label", stations, lastLine, "5, DisableWrist=4  DisableLeft", true,
         "0, DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports", Edit::Cut, false, {},
         "Warning - Line 137 of %1 is cut off where the file ends, so its value is not used and the setting of that "
         "line (\"DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports\") keeps its default.  The "
         "next change of the settings writes the defaults there."},
        {"a whole file without its last line end", stations, lastLine,
         "5, DisableWrist=4  DisableLeftFoot=2  DisableRightFoot=1 from some reports", false, {}, Edit::Cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", line " << c.line);
        test::TestProgram writer;
        changeEverySetting(writer.program.settings, c.stations);
        // For four-line blocks the exit relays are emptied, and below, the exit line of each block
        // is removed.
        if (c.fourLineBlocks)
            std::fill(writer.program.settings.StationExitRelay.begin(), writer.program.settings.StationExitRelay.end(),
                      QString());
        WriteSettingsFile(writer.program.settingsStore());
        const QByteArrayList written = iniLines(writer.folder.read(Ini));
        QByteArrayList damaged = c.foreignLabels ? withForeignLabels(written) : written;
        if (!c.count.isEmpty())
            damaged[67] = c.count + count;
        // This is the size of one station block as the damaged file holds it.
        const qsizetype block = c.fourLineBlocks ? StationLinesEach - 1 : StationLinesEach;
        // Blocks are visited from last to first so that removing an exit line does not shift the
        // ones still to be removed; index 68 + 5s - 1 is station s's exit line, 72 for station 1.
        for (int station = c.fourLineBlocks ? c.stations : 0; station > 0; --station)
            damaged.removeAt(68 + station * StationLinesEach - 1);
        const auto relabel = [&](const QByteArray& labels) {
            qsizetype first = c.line - 1;
            for (const QByteArray& label : labels.split(' ')) {
                for (qsizetype i = first; i < first + block; ++i)
                    damaged[i] = damaged[i].left(damaged[i].lastIndexOf(' ') + 1) + label;
                first += block;
            }
        };
        // What the next write stores: as first written, but for the stations removed.
        QByteArrayList expected = written;
        // Only RemoveBlock changes the number of stations the reader should find.
        int expectedStations = c.stations;
        if (c.edit == Edit::Replace) {
            // Replace overwrites the line, Insert puts the new line before it and Remove drops it.
            damaged[c.line - 1] = c.damaged;
        } else if (c.edit == Edit::Insert) {
            damaged.insert(c.line - 1, c.damaged);
        } else if (c.edit == Edit::Remove) {
            damaged.removeAt(c.line - 1);
        } else if (c.edit == Edit::RelabelBlock) {
            relabel(c.damaged);
        } else if (c.edit == Edit::Paste) {
            if (c.relabelled)
                relabel(c.relabelled);
            QByteArrayList pasted;
            for (const QByteArray& number : c.damaged.split(' '))
                pasted.append(damaged[number.toInt() - 1]);
            for (qsizetype i = 0; i < pasted.size(); ++i)
                damaged.insert(c.line - 1 + i, pasted[i]);
        } else if (c.edit == Edit::Move) {
            damaged.move(c.line - 1, c.movedAfter - 1);
        } else if (c.edit == Edit::RemoveBlock) {
            damaged.remove(c.line - 1, block);
            expectedStations = c.stations - 1;
            // The reader finds one block fewer, and the next write numbers the later blocks down,
            // as stationsRemoved does.
            expected = stationsRemoved(written, c.line, expectedStations);
        }
        QByteArray file = joinedLines(damaged);
        // A cut file keeps the lines before c.line with their line ends and then the damaged text,
        // which has no line end unless that text holds one.
        if (c.edit == Edit::Cut)
            file = joinedLines(damaged.mid(0, c.line - 1)) + c.damaged;

        test::TestProgram t;
        t.folder.write(Ini, file);
        ReadSettingsFile(t.program);
        const Program& p = t.program;
        QString warning;
        // Unless the case gives its own warning, the edit decides the expected one: an added line,
        // a missing count line, a missing setting line, a count that does not match the blocks, or
        // else an unreadable value.
        if (c.warning) {
            warning = QString::fromUtf8(c.warning).arg(p.files.IniFilePath);
        } else if (c.edit == Edit::Insert) {
            warning = extraLineWarning(p, c.line);
        } else if (c.edit == Edit::Remove && c.line == 68) {
            warning = countLineWarning(
                QStringLiteral("The line of \"Number of remote meters connected to this computer\" in ")
                       + p.files.IniFilePath + QStringLiteral(" is missing"),
                c.stations);
        } else if (c.edit == Edit::Remove) {
            // The label is the text after the first ", ", so " 0, Lock the Log file when writing
            // 0=no 1=yes" gives "Lock the Log file when writing 0=no 1=yes".
            const QByteArray& removed = written[c.line - 1];
            warning = missingLineWarning(p, removed.mid(removed.indexOf(", ") + 2).trimmed());
        } else if (c.line == 68) {
            warning = countLineWarning(QStringLiteral("Line 68 of ") + p.files.IniFilePath
                                           + QStringLiteral(" holds no station count that matches the station "
                                                            "blocks that follow it"),
                                       c.stations);
        } else {
            warning = unreadLineWarning(p, c.line);
        }
        EXPECT_TRUE(t.ui.boxes.empty());
        const std::vector<QString> messages = t.ui.messageTexts();
        // Each case expects exactly one warning when the damage is named and none otherwise, and
        // never a box.
        EXPECT_EQ(messages, c.named ? std::vector<QString>{warning} : std::vector<QString>{})
            << (messages.empty() ? std::string() : messages.front().toStdString());
        // The station count is that of the blocks found, whatever the count line said.
        EXPECT_EQ(t.program.settings.NumberOfRemoteMeters, expectedStations);

        WriteSettingsFile(t.program.settingsStore());
        // Where a value was not read, the next write stores the default's line instead.
        if (!c.rewritten.isEmpty())
            expected[c.line - 1] = c.rewritten;
        QByteArrayList rewritten = iniLines(t.folder.read(Ini));
        if (c.edit == Edit::Cut) {
            // The settings after the cut keep their defaults, which AFileThatEndsEarlyKeepsTheLaterDefaults shows.
            EXPECT_EQ(rewritten.size(), expected.size());
            // Only the lines up to the cut are compared, since the later ones hold defaults.
            rewritten = rewritten.mid(0, c.line);
            expected = expected.mid(0, c.line);
        }
        EXPECT_EQ(rewritten, expected);

        // The rewrite repairs the file: reading it again gives the same settings and no message.
        test::TestProgram again;
        again.folder.write(Ini, t.folder.read(Ini));
        ReadSettingsFile(again.program);
        expectSameSettings(again.program.settings, t.program.settings);
        EXPECT_TRUE(again.ui.messages.empty());
    }
}

// Damage of several kinds in one file: one warning names the file once and each damaged line,
// and claims that every other setting was read only when that is so.
TEST(SettingsFile, OneWarningSaysTrulyWhatWasRead)
{
    test::TestProgram writer;
    changeEverySetting(writer.program.settings, 3);
    WriteSettingsFile(writer.program.settingsStore());
    Settings expected = writer.program.settings;
    // The two damaged settings keep their defaults, 0 for both.
    expected.BarCodeFlag = 0;
    expected.LockLogFile = 0;
    const QByteArrayList written = iniLines(writer.folder.read(Ini));
    QByteArrayList lines = written;
    // The value 70000 is too large to be read.
    lines[7] = "70000, BarCodeFlag (0=keybd 1=barcd 2=HID5352 3=Casi 4=GeneralRS232 5=HIDrw400 6=USB)";
    // The count says 2 while three blocks follow.
    lines[67] = "2, Number of remote meters connected to this computer";
    lines.removeAt(lineOfSetting(94, 3) - 1);
    lines.insert(120, "");

    test::TestProgram t;
    t.folder.write(Ini, joinedLines(lines));
    ReadSettingsFile(t.program);
    // A single warning lists the damaged lines of each kind in file order and ends by saying that
    // the next write stores the lines as they were read.
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{
                  QStringLiteral("Warning - Line 8 of ") + t.program.files.IniFilePath
                  + QStringLiteral(" holds a value that could not be read, so its setting keeps its default; line 68 "
                                   "holds no station count that matches the station blocks that follow it, so the "
                                   "blocks are read as they stand (3 stations); line 121 holds no setting of its own "
                                   "and was not read; the line of \"Lock the Log file when writing 0=no 1=yes\" is "
                                   "missing, so its setting keeps its default.  The next change of the settings "
                                   "writes them as they were read.")});
    expectSameSettings(t.program.settings, expected);

    // A file of an older version ends early: the settings after it were not read either.
    test::TestProgram older;
    // Only the first 42 lines are kept, so the later damage is gone and the warning no longer
    // claims every other setting was read.
    older.folder.write(Ini, joinedLines(lines.mid(0, 42)));
    ReadSettingsFile(older.program);
    EXPECT_EQ(older.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("Warning - Line 8 of ") + older.program.files.IniFilePath
                                   + QStringLiteral(" holds a value that could not be read, so its setting keeps its "
                                                    "default.  The next change of the settings writes the defaults "
                                                    "there.")});
}

TEST(SettingsFile, TheNumberOfStationsIsBroughtIntoRangeBeforeTheBlocks)
{
    struct Case {
        QByteArray value;
        int expected;
    };
    // For counts out of range, below 0 gives 0, above 16 gives 16 and a word gives 0, and the file
    // holds that many blocks as the writer wrote them.
    for (const Case& c : {Case{"-2", 0}, Case{"20", 16}, Case{"abc", 0}}) {
        SCOPED_TRACE(c.value.constData());
        QByteArrayList lines;
        {
            test::TestProgram writer;
            changeEverySetting(writer.program.settings, c.expected);
            WriteSettingsFile(writer.program.settingsStore());
            lines = iniLines(writer.folder.read(Ini));
        }
        lines[67] = c.value + ", Number of remote meters connected to this computer";
        test::TestProgram t;
        t.folder.write(Ini, joinedLines(lines));
        ReadSettingsFile(t.program);
        EXPECT_EQ(t.program.settings.NumberOfRemoteMeters, c.expected);
        // The spare line after the blocks is still found, so the blocks were read as the file
        // holds them.
        EXPECT_EQ(t.program.settings.RemoteMeterSpare, QStringLiteral("spare"));
        // Station 16's name comes from the file only when 16 blocks were read; otherwise it keeps
        // its default.
        EXPECT_EQ(t.program.settings.StationName[15], QString::fromLatin1(c.expected == 16 ? "Door 16" : "Station 16"));
    }

    test::TestProgram t;
    // The write itself cuts a count above 16 down to 16 in memory and writes 16 blocks.
    t.program.settings.NumberOfRemoteMeters = 20;
    WriteSettingsFile(t.program.settingsStore());
    EXPECT_EQ(t.program.settings.NumberOfRemoteMeters, 16);
    EXPECT_EQ(iniLines(t.folder.read(Ini)).size(), 127 + 5 * 16);
}

TEST(SettingsFile, FilesOfTheWindowsStationsReadTheSame)
{
    test::TestProgram writer;
    changeEverySetting(writer.program.settings, 2);
    writer.program.settings.CompanyName = QStringLiteral("Café Müller");
    WriteSettingsFile(writer.program.settingsStore());
    const Settings written = writer.program.settings;
    const QByteArray crLf = writer.folder.read(Ini);
    // The letters of the company name that lie outside ASCII are written one byte each.
    ASSERT_TRUE(crLf.contains("Caf\xe9 M\xfcller, Company Name"));

    // Line feeds alone, and a file name in other letters.
    test::TestProgram t;
    QByteArray lf = crLf;
    // A file with LF line ends alone, under a lower-case name, must read the same as the CRLF
    // file.
    lf.replace("\r\n", "\n");
    t.folder.write(QStringLiteral("korvale.ini"), lf);
    ReadSettingsFile(t.program);
    EXPECT_TRUE(t.ui.boxes.empty());
    expectSameSettings(t.program.settings, written);

    // A rewrite replaces the file found rather than adding a second one.
    WriteSettingsFile(t.program.settingsStore());
    // The rewrite keeps the name it found and writes CRLF line ends again.
    EXPECT_FALSE(t.folder.exists(Ini));
    EXPECT_TRUE(t.folder.read(QStringLiteral("korvale.ini")).contains("\r\n"));
}

TEST(SettingsFile, AFileIsReadInTheCodePageOfTheLanguageItNames)
{
    test::TestProgram writer;
    writer.program.settings.LanguageLcid = 1045;  // Polish
    WriteSettingsFile(writer.program.settingsStore());
    // Reading sets the station language from the LCID, and its offset becomes 500, so the next
    // write uses that language's code page.
    ReadSettingsFile(writer.program);
    ASSERT_EQ(writer.program.language.LanguageOffset, 500);
    writer.program.settings.CompanyName = QStringLiteral("Zakład Łódź");
    WriteSettingsFile(writer.program.settingsStore());
    const QByteArray bytes = writer.folder.read(Ini);
    ASSERT_TRUE(bytes.contains("Zak\xb3" "ad \xa3\xf3" "d\x9f, Company Name")) << "windows-1250";

    test::TestProgram t;
    t.folder.write(Ini, bytes);
    ReadSettingsFile(t.program);
    // A fresh read of the same bytes decodes them back to the same text.
    EXPECT_EQ(t.program.settings.CompanyName, QStringLiteral("Zakład Łódź"));
}

// The general setup window changes the language setting and the file is written before the
// station language follows it: the file is written in the code page of the language it names,
// the one it is read in, so every text comes back as it was.
TEST(SettingsFile, ALanguageSwitchWritesTheFileInTheCodePageOfTheNewLanguage)
{
    struct Case {
        const char* what;
        qint16 edition;
        qint16 from;
        qint16 to;
        QString text;  // letters of the new language's code page that the old one lacks
        qint16 offsetRead;
    };
    // Each case switches between two languages whose code pages differ, using a text the new code
    // page can hold and the old one cannot.
    const Case cases[] = {
        {"Polish to English", 5, 1045, 1033, QStringLiteral("Se\u00f1or Cr\u00e8me \u00e0 la Mar\u00eda"), 0},
        {"English to Polish", 5, 1033, 1045, QStringLiteral("\u0141\u00f3d\u017a \u017b\u00f3\u0142w"), 500},
        {"Chinese to English", 1, 1028, 1033, QStringLiteral("Caf\u00e9 M\u00fcller \u00c5ngstr\u00f6m"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        Program& p = t.program;
        p.edition.Edition = c.edition;
        p.settings.LanguageLcid = c.from;
        // The station language is still the old one when the file is written, as after the general
        // setup window.
        p.language = ChooseStationLanguage(c.from, c.edition);
        // The two code pages must differ, or writing in the wrong one would go unnoticed.
        ASSERT_NE(codePageForLanguage(p.language.LanguageOffset), codePageForLanguage(c.offsetRead));
        changeEverySetting(p.settings, 2);
        p.settings.LanguageLcid = c.to;
        // The text goes into settings of different kinds: a plain text, a message, station 2's
        // name and an SQL text whose commas the file changes.
        for (QString* text : {&p.settings.CompanyName, &p.settings.WelcomeMessage, &p.settings.StationName[1],
                              &p.settings.RemoteDbLogSqlReadPrefix})
            *text = c.text;
        WriteSettingsFile(p.settingsStore());
        const Settings written = p.settings;

        ReadSettingsFile(p);
        // Reading makes the station language follow the file's LCID.
        EXPECT_EQ(p.language.LanguageOffset, c.offsetRead);
        EXPECT_EQ(p.settings.CompanyName, c.text);
        expectSameSettings(p.settings, written);
        // No letter was lost, so OPERATION.TXT holds no note about it.
        EXPECT_FALSE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("cannot hold"));
    }
}

// Letters that the code page of the new language lacks go to the file as "?", and
// OPERATION.TXT names the settings that lost them.
TEST(SettingsFile, ALanguageSwitchNotesTheSettingsThatLostLettersToTheNewCodePage)
{
    test::TestProgram t;
    Program& p = t.program;
    p.edition.Edition = 5;
    p.settings.LanguageLcid = 1045;  // Polish
    p.language = ChooseStationLanguage(1045, 5);
    // The company name and station 2's name hold letters the new code page lacks; the welcome
    // message has none and is not named in the note.
    p.settings.CompanyName = QStringLiteral("Zak\u0142ad \u0141\u00f3d\u017a");
    p.settings.WelcomeMessage = QStringLiteral("Witaj");
    p.settings.NumberOfRemoteMeters = 2;
    p.settings.StationName[1] = QStringLiteral("Brama \u0141\u00f3d\u017a");
    p.settings.LanguageLcid = 1033;
    WriteSettingsFile(p.settingsStore());

    // Each missing letter became "?", and the letters the code page holds keep their bytes.
    EXPECT_TRUE(t.folder.read(Ini).contains("Zak?ad ?\xf3" "d?, Company Name"));
    const QByteArray operations = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_TRUE(operations.endsWith(": letters its code page cannot hold were written as \"?\" in the settings Company "
                                    "Name (Acme Inc.); Name of remote meter 2."))
        << operations.toStdString();
}

TEST(SettingsFile, ANewFileIsForItsOwnerAloneAndARewriteKeepsTheMode)
{
    test::TestProgram t;
    WriteSettingsFile(t.program.settingsStore());
    const QString path = t.folder.filePath(Ini);
    // The mask 0x7077 keeps Qt's owner, group and other permission bits and leaves out the user
    // bits, which depend on who runs the test.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Group read is added by hand, and the rewrite must keep it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    t.program.settings.CompanyName = QStringLiteral("Acme");
    WriteSettingsFile(t.program.settingsStore());
    EXPECT_EQ(QFile::permissions(path) & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_TRUE(t.folder.read(Ini).contains("Acme, Company Name"));
}

TEST(SettingsFile, AFailedWriteIsReportedAndChangesNothingInMemory)
{
    test::TestProgram t;
    // The folder does not exist, so the write cannot create the file.
    t.program.files.IniFilePath = t.folder.filePath(QStringLiteral("missing/KORVALE.INI"));
    t.program.settings.CompanyName = QStringLiteral("Acme");
    WriteSettingsFile(t.program.settingsStore());

    // The failed write is reported in one message naming the path.
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Error writing ") + t.program.files.IniFilePath);
    EXPECT_EQ(t.ui.messages[0].ticks, 4 * 48 + 1);
    // The settings in memory keep the values that could not be written.
    EXPECT_EQ(t.program.settings.CompanyName, QStringLiteral("Acme"));
}

TEST(SettingsFile, PasswordsAreStoredHashed)
{
    test::TestProgram t;
    t.folder.write(Ini, [] {
        test::TestProgram writer;
        WriteSettingsFile(writer.program.settingsStore());
        QByteArrayList lines = iniLines(writer.folder.read(Ini));
        lines[6] = "Adm1n-Secret, Password for administrator (main password)";
        lines[25] = "Cert1fy-Secret, Certification expiration access password.";
        lines[32] = "Vac4tion-Secret, Password to allow employees to modify vacation schedule";
        return joinedLines(lines);
    }());
    ReadSettingsFile(t.program);
    const Settings& s = t.program.settings;
    EXPECT_EQ(s.AdminPassword, QStringLiteral("Adm1n-Secret")) << "a file of an older version";

    // Writing hashes each clear password, both in memory and in the file.
    WriteSettingsFile(t.program.settingsStore());
    for (const QString* password : {&s.AdminPassword, &s.CertAccessPassword, &s.VacationPassword})
        EXPECT_TRUE(IsPasswordHash(*password)) << qPrintable(*password);
    EXPECT_TRUE(PasswordMatches(s.AdminPassword, QStringLiteral("Adm1n-Secret")));
    const QByteArray file = t.folder.read(Ini);
    EXPECT_TRUE(file.contains(s.AdminPassword.toLatin1() + ", Password for administrator"));
    // No clear password is left anywhere in the file.
    for (const char* secret : {"Adm1n-Secret", "Cert1fy-Secret", "Vac4tion-Secret"})
        EXPECT_FALSE(file.contains(secret)) << secret;
}

// Whatever reaches the settings, the file keeps one line per setting: line breaks and control
// characters are written as blanks, commas as the line's form has them, and OPERATION.TXT says
// so once.
TEST(SettingsFile, TheWriterCleansEveryTextItWrites)
{
    // The text holds CR LF, a tab, BEL, ESC, a comma, DEL and the Unicode line separator.
    const QString typed = QStringLiteral("x\r\ny\tz\aw\x1b,v\x7fu\u2028t");
    test::TestProgram t;
    Settings& s = t.program.settings;
    changeEverySetting(s, 2);
    // Member pointers let one loop give the same text to each of the text settings listed here.
    QString Settings::* const texts[] = {
        &Settings::PrinterFontName, &Settings::CompanyName, &Settings::AdminPassword, &Settings::IgnoreWorkGroup,
        &Settings::WorkGroupDefaultId, &Settings::CertAccessPassword, &Settings::VacationPassword,
        &Settings::AltViewerPath, &Settings::WelcomeMessage, &Settings::SecondMessage, &Settings::UnknownIdMessage,
        &Settings::NamesDir, &Settings::LogDir, &Settings::ReportTxtDir, &Settings::ReportCsvDir,
        &Settings::CertDataBasePath, &Settings::RemoteDbNamesConnectString, &Settings::RemoteDbNamesSqlReadPrefix,
        &Settings::RemoteDbNamesLastNameField, &Settings::RemoteDbNamesFirstNameField,
        &Settings::RemoteDbNamesBadgeField, &Settings::RemoteDbNamesGroupField, &Settings::RemoteDbNamesIdField,
        &Settings::RemoteDbNamesWristUsedField, &Settings::RemoteDbNamesFootUsedField,
        &Settings::RemoteDbNamesCertExpField, &Settings::RemoteDbNamesSpare1Field, &Settings::RemoteDbNamesSpare2Field,
        &Settings::RemoteDbNamesSqlDeletePrefix, &Settings::RemoteDbNamesSqlWritePrefix, &Settings::RemoteMeterSpare,
        &Settings::RemoteDbLogConnectString, &Settings::RemoteDbLogSqlWritePrefix, &Settings::RemoteDbLogDateTimeField,
        &Settings::RemoteDbLogIdField, &Settings::RemoteDbLogLastNameField, &Settings::RemoteDbLogFirstNameField,
        &Settings::RemoteDbLogGroupField, &Settings::RemoteDbLogWristStatField, &Settings::RemoteDbLogLFootStatField,
        &Settings::RemoteDbLogRFootStatField, &Settings::RemoteDbLogWristResField, &Settings::RemoteDbLogLFootResField,
        &Settings::RemoteDbLogRFootResField, &Settings::RemoteDbLogSqlDeletePrefix, &Settings::RemoteDbLogStationIdField,
        &Settings::RemoteDbLogGmtDiffField, &Settings::RemoteDbLogSqlReadPrefix, &Settings::TestStationId,
        &Settings::SmtpServer, &Settings::PopServer, &Settings::SmtpSenderName, &Settings::SmtpSenderAddress,
        &Settings::SmtpUserName, &Settings::SmtpPassword, &Settings::SmtpSpareParam2, &Settings::BadgeCharacterMask};
    for (QString Settings::* text : texts)
        s.*text = typed;
    // Station 2's five lines get the same text.
    for (Settings::StationTexts* station : {&s.StationName, &s.StationReaderPort, &s.StationMeterPort,
                                            &s.StationStatus, &s.StationExitRelay})
        (*station)[1] = typed;

    WriteSettingsFile(t.program.settingsStore());
    const QByteArray file = t.folder.read(Ini);
    const QByteArrayList lines = iniLines(file);
    // Two stations give 137 lines, so no character started an extra line.
    EXPECT_EQ(lines.size(), 137);
    for (const QByteArray& line : lines) {
        // No byte below 0x20 and no DEL may be left in any line.
        for (const char c : line)
            EXPECT_FALSE(uchar(c) < 0x20 || uchar(c) == 0x7f) << line.toStdString();
    }
    EXPECT_EQ(file.count("\r\n"), 137);
    const QByteArray operations = t.folder.read(QStringLiteral("OPERATION.TXT"));
    // OPERATION.TXT notes the cleaning once and names the settings by their labels.
    EXPECT_EQ(operations.count("characters that would break its lines or fields were written as blanks"), 1);
    EXPECT_TRUE(operations.contains("Company Name (Acme Inc.)")) << operations.toStdString();
    EXPECT_TRUE(operations.contains("Name of remote meter 2")) << operations.toStdString();

    // Read back: a field without its commas, a statement with them; every other line where it was.
    test::TestProgram reader;
    reader.folder.write(Ini, file);
    ReadSettingsFile(reader.program);
    const Settings& back = reader.program.settings;
    // Each of the eight characters became one blank: CR and LF give the two blanks after x, and
    // the comma turns into a blank in a plain value.
    EXPECT_EQ(back.CompanyName, QStringLiteral("x  y z w  v u t"));
    // The SQL text keeps its comma, written as a backquote and read back as a comma.
    EXPECT_EQ(back.RemoteDbLogSqlReadPrefix, QStringLiteral("x  y z w ,v u t"));
    EXPECT_EQ(back.StationName[1], QStringLiteral("x  y z w  v u t"));
    // Station 1's block was untouched and stays in place.
    EXPECT_EQ(back.StationName[0], QStringLiteral("Door 1"));
    EXPECT_EQ(back.SmtpPort, s.SmtpPort);
    EXPECT_EQ(back.DisableStrapMask, 5);
    // The cleaned password was hashed when written, so it matches the cleaned text.
    EXPECT_TRUE(PasswordMatches(back.AdminPassword, QStringLiteral("x  y z w  v u t")));
}

}  // namespace
}  // namespace korvale
