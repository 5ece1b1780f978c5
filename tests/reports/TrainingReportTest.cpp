/*
 * Tests the training-certification report. The first tests cover the pieces it is built from:
 * telling what kind of source is configured, quoting a database path into a connect string,
 * turning an ID into its numeric key, and reading one record file into at most one passing record.
 * The report tests build a station whose program folder holds the shared names file and a records
 * folder. Each one runs the prepare, write and finish steps in that order, then checks the report
 * pair, the messages shown, the employee table's expiry dates and whether the names file was
 * rewritten. Database and remote readers are passed in as callables, and the default ones fail the
 * test if they are ever called.
 */
#include "reports/TrainingReport.h"

#include "CaseFolders.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvale {
namespace {

const QString TrainingTxt = QStringLiteral("TRAINING.TXT");
const QString TrainingCsv = QStringLiteral("TRAINING.CSV");
// Relative to the program folder. The station's settings point at this same folder, so the files
// written here are the ones the run reads.
const QString Records = QStringLiteral("ESD/Records/");

// A record file as the training program writes it: an unused first line, the user ID, the
// name, then activity and test lines.
QByteArray recordFile(const char* id, const char* name, const char* lines)
{
    // Lines end in CR LF. `lines` is appended as it is, so an empty string gives a file that ends
    // right after the name line.
    return QByteArray("Scolaris record\r\n") + id + "\r\n" + name + "\r\n" + lines;
}

TrainingFileRead readRecord(const QByteArray& bytes)
{
    // The buffer only points at `data`, which must stay alive while it is read. Copying the const
    // input gives QBuffer the non-const array it needs.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The date passed here acts as today: a pass with no activity date gets it as its new expiry,
    // as the cases below show.
    return ReadTrainingRecordFile(buffer, 12, QDate(2026, 3, 15));
}

TEST(TrainingRecords, TheSourceKindIsToldByTheExactMarkers)
{
    // A records folder is told only by a path ending in ESD then Records, with either separator
    // and an optional trailing one, in exact letter case. A database file is told only by a
    // lower-case .mdb ending, and a text with a Driver= or DSN= attribute is a connect string.
    const struct {
        const char* source;
        TrainingSourceKind kind;
    } cases[] = {
        {"C:\\Scolaris\\ESD\\Records", TrainingSourceKind::RecordsFolder},
        {"C:\\Scolaris\\ESD\\Records\\", TrainingSourceKind::RecordsFolder},
        {"/srv/training/ESD/Records/", TrainingSourceKind::RecordsFolder},
        {"C:\\Scolaris\\esd\\records", TrainingSourceKind::NotRecognised},
        {"C:\\ScolarisRecords\\ScolarisStudentRecords.mdb", TrainingSourceKind::DatabaseFile},
        {"C:\\ScolarisRecords\\ScolarisStudentRecords.MDB", TrainingSourceKind::NotRecognised},
        {"Driver=SQLite3;Database=/srv/training.db", TrainingSourceKind::ConnectString},
        {"DSN=training;UID=reader;PWD=x", TrainingSourceKind::ConnectString},
        {"/srv/training/records.txt", TrainingSourceKind::NotRecognised},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrainingSourceKindOf(QString::fromLatin1(c.source)), c.kind) << c.source;
}

TEST(TrainingRecords, TheDataBaseFileIsBraceQuotedInItsConnectString)
{
    // Every closing brace inside the path is doubled, so `x}` becomes `x}}` and the injected text
    // stays inside the Dbq value. Opening braces are left as they are.
    EXPECT_EQ(
        TrainingDatabaseConnectString(QStringLiteral("C:\\Scolaris\\Records.mdb")),
        QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq={C:\\Scolaris\\Records.mdb};Uid=Admin;Pwd=;"));
    // A path cannot close its braces early to add an attribute of its own.
    EXPECT_EQ(TrainingDatabaseConnectString(QStringLiteral("x};Driver={Other};Dbq={y.mdb")),
              QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq={x}};Driver={Other}};Dbq={y.mdb};Uid=Admin;"
                             "Pwd=;"));
}

TEST(TrainingRecords, IdsMatchAsTheNumberTheyStartWith)
{
    // The key is the leading digits with leading zeros dropped and trailing fraction zeros
    // removed: `0042` gives 42 and `42.50` gives 42.5. A zero, a leading sign or no digit gives
    // the empty key, and thirty digits come back whole, so no integer range limits the key.
    const struct {
        const char* text;
        const char* key;
    } cases[] = {
        {"42", "42"},   {"0042", "42"},    {" 42 ", "42"},
        {"42.0", "42"}, {"42.50", "42.5"}, {"42abc", "42"},
        {"0", ""},      {"000", ""},       {"abc", ""},
        {"", ""},       {"-5", ""},        {"123456789012345678901234567890", "123456789012345678901234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingNumberKey(QString::fromLatin1(c.text)), QString::fromLatin1(c.key)) << c.text;
}

TEST(TrainingRecords, TheFirstPassingTestOfAFileIsItsRecord)
{
    // Each case reads one file with 15 March 2026 as today. A passing file has ID 42 and its name
    // split at the blank. The expiry is the last readable activity date plus one year, so 3/1/2026
    // gives 1 March 2027. Dates read month first, so 1/5/2026 is 5 January.
    const struct {
        const char* what;
        QByteArray file;
        bool passes;
        QDate trainingDate;
        QDate newExpiry;
    } cases[] = {
        {"exactly 70 passes",
         recordFile("42", "John Smith", "Course, 3/1/2026 [Last Activity]\r\n70 % *[Cert. Test]*\r\n"), true,
         QDate(2026, 3, 1), QDate(2027, 3, 1)},
        {"69.9 fails",
         recordFile("42", "John Smith", "Course, 3/1/2026 [Last Activity]\r\n69.9% *[Cert. Test]*\r\n"),
         false,
         {},
         {}},
        {"a test line without a per cent is passed over",
         recordFile("42", "John Smith",
                    "Course, 3/1/2026 [Last Activity]\r\n95 *[Cert. Test]*\r\n80% *[Cert. Test]*\r\n"),
         true, QDate(2026, 3, 1), QDate(2027, 3, 1)},
        {"a later activity replaces an earlier one",
         recordFile("42", "John Smith",
                    "a, 1/5/2026 [Last Activity]\r\nb, 2026-02-07 10:15 [Last Activity]\r\n90% *[Cert. Test]*\r\n"),
         true, QDate(2026, 2, 7), QDate(2027, 2, 7)},
        {"an unreadable activity date leaves the earlier one",
         recordFile("42", "John Smith",
                    "a, 1/5/2026 [Last Activity]\r\nb, soon [Last Activity]\r\n90% *[Cert. Test]*\r\n"),
         true, QDate(2026, 1, 5), QDate(2027, 1, 5)},
        {"a pass before any activity earns today and has no training date",
         recordFile("42", "John Smith", "90% *[Cert. Test]*\r\n"),
         true,
         {},
         QDate(2026, 3, 15)},
        {"a training too old to matter fails",
         recordFile("42", "John Smith", "a, 3/1/2024 [Last Activity]\r\n90% *[Cert. Test]*\r\n"),
         false,
         {},
         {}},
        {"a pass without an ID fails",
         recordFile("", "John Smith", "a, 3/1/2026 [Last Activity]\r\n90% *[Cert. Test]*\r\n"),
         false,
         {},
         {}},
        {"the markers are exact in letter case",
         recordFile("42", "John Smith", "a, 3/1/2026 [last activity]\r\n90% *[cert. test]*\r\n"),
         false,
         {},
         {}},
        {"a file that ends before the name", QByteArray("first\r\n42\r\n"), false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TrainingFileRead read = readRecord(c.file);
        // None of these files is unreadable: a failing file gives no record, not an error.
        EXPECT_FALSE(read.unreadable);
        // Asserted rather than expected, because the checks below dereference the record.
        ASSERT_EQ(read.record.has_value(), c.passes);
        if (!c.passes)
            continue;
        EXPECT_EQ(read.record->userId, QStringLiteral("42"));
        EXPECT_EQ(read.record->firstName, QStringLiteral("John"));
        EXPECT_EQ(read.record->lastName, QStringLiteral("Smith"));
        EXPECT_EQ(read.record->trainingDate, c.trainingDate);
        EXPECT_EQ(read.record->newExpiry, c.newExpiry);
    }
}

TEST(TrainingRecords, ANameOfOneWordIsBothNamesAndALineTooLongEndsTheFile)
{
    // Blanks around the ID and the name are trimmed, and a one-word name fills both name fields.
    const TrainingFileRead one =
        readRecord(recordFile(" 7 ", " Cher ", "a, 3/1/2026 [Last Activity]\r\n90% *[Cert. Test]*\r\n"));
    ASSERT_TRUE(one.record);
    EXPECT_EQ(one.record->userId, QStringLiteral("7"));
    EXPECT_EQ(one.record->firstName, QStringLiteral("Cher"));
    EXPECT_EQ(one.record->lastName, QStringLiteral("Cher"));

    // A line one character over MaxRecordLineLength marks the whole file unreadable and stops the
    // read, so the passing line after it never counts.
    const TrainingFileRead tooLong = readRecord(
        recordFile("7", "John Smith", "") + QByteArray(MaxRecordLineLength + 1, 'x') + "\r\n90% *[Cert. Test]*\r\n");
    EXPECT_TRUE(tooLong.unreadable);
    EXPECT_FALSE(tooLong.record);
}

// The records of the shared names, read on 15 March 2026: Smith by his ID written with a
// leading zero, Doe by name (her ID 0 is no number), Kim failing, Park by name, Poe holding a
// later expiry already, Vance with an unreadable second date, a stranger, and files the name
// rule passes over.
const std::pair<const char*, QByteArray> SharedRecords[] = {
    {"d0000000001d", recordFile("01234", "John Smith", "Course, 3/1/2026 [Last Activity]\r\n85% *[Cert. Test]*\r\n")},
    {"d0000000002d", recordFile("0", "Jane Doe", "Course, 2/10/2026 [Last Activity]\r\n70 % *[Cert. Test]*\r\n")},
    {"d0000000003d", recordFile("77", "Lee Kim", "Course, 3/2/2026 [Last Activity]\r\n69.9% *[Cert. Test]*\r\n")},
    {"d0000000004d", recordFile("abc", "Min Park", "Course, 3/10/2026 [Last Activity]\r\n91% *[Cert. Test]*\r\n")},
    {"d0000000005d", recordFile("99", "Ed Poe", "Course, 1/5/2026 [Last Activity]\r\n90% *[Cert. Test]*\r\n")},
    {"d0000000006d",
     recordFile("12", "Val Vance",
                "Course, 2/1/2026 [Last Activity]\r\nCourse, later [Last Activity]\r\n100% *[Cert. Test]*\r\n")},
    {"d0000000007d", recordFile("5555", "Nobody Here", "Course, 3/1/2026 [Last Activity]\r\n99% *[Cert. Test]*\r\n")},
    {"d000000008d", recordFile("1234", "John Smith", "Course, 3/14/2026 [Last Activity]\r\n99% *[Cert. Test]*\r\n")},
    {"notes.txt", recordFile("1234", "John Smith", "Course, 3/14/2026 [Last Activity]\r\n99% *[Cert. Test]*\r\n")},
};

// Writes every shared entry, including the ones whose names the name rule passes over, so each run
// also checks that those are skipped.
void writeRecords(const test::ProgramFolder& folder)
{
    QDir().mkpath(folder.filePath(Records));
    for (const auto& [name, bytes] : SharedRecords)
        folder.write(Records + QLatin1StringView(name), bytes);
}

// The default database reader. A records-folder source never needs it, so any call fails the test.
bool noDatabase(const QString&, std::chrono::seconds, const TrainingRecordSink&)
{
    ADD_FAILURE() << "no data base is read";
    return false;
}

// The default remote update. The station's NamesDbUsage of 4 tells no remote, as the usage test
// below shows, so any call fails the test.
Outcome noRemote(const QString&, QDate)
{
    ADD_FAILURE() << "no remote database is told";
    return Outcome::failedSilently();
}

// A station on 15 March 2026 with the shared names, its training records in its own folder.
struct TrainingStation {
    TrainingStation()
    {
        // Copies the shared names file, fixes the clock at 09:30 on 15 March 2026 and loads the
        // names into the table. ReadNamesFile must succeed for any expiry check on the table to
        // mean anything.
        EXPECT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt}));
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        EXPECT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        // The source is the records folder inside the station's own program folder, which
        // writeRecords fills.
        t.program.settings.CertDataBasePath = t.folder.filePath(QStringLiteral("ESD/Records"));
        t.program.settings.NamesDbUsage = 4;
    }

    ReportStatus run(const TrainingDatabaseReader& readDatabase = noDatabase,
                     const RemoteCertificationUpdate& updateRemote = noRemote)
    {
        // Finish gets the whole run result and is called even when the write step failed. A later
        // test relies on this, because records applied before a failure must still reach the names
        // file.
        const TrainingRun done =
            WriteTrainingReport(PrepareTrainingReport(t.program, parameters), readDatabase, updateRemote);
        FinishTrainingReport(t.program, done);
        return done.status;
    }

    // These tests take the presence of NameModRot1.txt as the sign that the names file was
    // rewritten.
    bool namesRewritten() const { return t.folder.exists(QStringLiteral("NameModRot1.txt")); }

    QDate expires(const char* id) const
    {
        // A linear scan by exact ID text. An ID that no employee has gives an invalid QDate.
        for (const EmployeeRecord& e : std::as_const(t.program.employees).records()) {
            if (e.EmpId == QLatin1StringView(id))
                return e.EmpCertExpires;
        }
        return {};
    }

    test::TestProgram t;
    ReportParameters parameters;
};

// Each case folder holds the report pair and the names file the run leaves, laid out by hand.
TEST(TrainingReport, EachCaseFolderIsWrittenByteForByteFromTheSharedNamesAndRecords)
{
    // The same records under three work-group filters: none, ALL in capitals, and a list in mixed
    // case with a blank after the semicolon.
    const struct {
        const char* folder;
        const char* workGroups;
    } cases[] = {
        {"every-group", ""},
        {"all-in-capitals", "ALL"},
        {"groups-a-and-c", "a; C"},
    };
    test::ForEachCaseFolder("TrainingReport", cases, [&](const auto& c, const test::FolderCase& folder) {
        TrainingStation station;
        writeRecords(station.t.folder);
        station.parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);

        const ReportStatus status = station.run();

        // A run that could read its source succeeds and shows no message, even though some record
        // files fail or are passed over.
        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_TRUE(folder.matches(station.t.folder));
        EXPECT_TRUE(station.t.ui.messages.empty());
        // The table holds what the file holds: the raised dates, a later one kept.
        EXPECT_EQ(station.expires("A-1234"), QDate(2027, 3, 1));
        EXPECT_EQ(station.expires("B-77"), QDate(2027, 3, 10));
        EXPECT_EQ(station.expires("A-99"), QDate(2027, 12, 31));
        EXPECT_EQ(station.expires("A-77"), QDate(2026, 3, 16));
    });
}

TEST(TrainingReport, ASourceThatCannotBeReadLeavesItsPlaceholderAsTheReport)
{
    // The heading the report writes before any record. Of the cases below, only the source of
    // unknown kind gets this far.
    const QByteArray heading = "Acme Certification Training Report as of 03-15-2026\r\n"
                               "LastName, FirstName            Grp  ID       Date course was passed\r\n\r\n";
    // A reader that applies no row and reports failure.
    const auto failingDatabase = [](const QString&, std::chrono::seconds, const TrainingRecordSink&) { return false; };
    // A source that cannot be read still ends in a successful run. The TXT file gets either the
    // heading alone or one could-not-find line, exactly one message is shown, and only the unknown
    // kind goes on to rewrite the names file. A password in a connect string is masked as four
    // asterisks in both the file and the message, and a missing records folder is named with a
    // trailing slash in the message.
    const struct {
        const char* what;
        QString source;
        QByteArray txt;
        QString message;
        bool namesRewritten;
    } cases[] = {
        {"no source", QStringLiteral("C:"), "Could not find or read the data base file C:\r\n",
         QStringLiteral("Training data base not found.  Please enter the path or connection string in the Setup "
                        "Certification window."),
         false},
        {"a source of no known kind", QStringLiteral("/srv/training/records.txt"), heading,
         QStringLiteral("The certification training data base was not recognized"), true},
        {"a records folder that is not there", QStringLiteral("/nowhere/ESD/Records"),
         "Could not find or read the data base file /nowhere/ESD/Records\r\n",
         QStringLiteral("Could not find the certification training data base file /nowhere/ESD/Records/"), false},
        {"a data base that cannot be opened", QStringLiteral("Driver=SQLite3;Database=/nowhere/t.db;PWD=secret"),
         "Could not find or read the data base file Driver=SQLite3;Database=/nowhere/t.db;PWD=****\r\n",
         QStringLiteral(
             "Could not find the certification training data base file Driver=SQLite3;Database=/nowhere/t.db;"
             "PWD=****"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrainingStation station;
        station.t.program.settings.CertDataBasePath = c.source;

        // Status is ok in every case; the failure shows only in the placeholder text and the
        // message.
        EXPECT_TRUE(station.run(failingDatabase).ok());

        EXPECT_EQ(station.t.folder.read(TrainingTxt), c.txt);
        EXPECT_EQ(station.t.ui.messageTexts(), std::vector<QString>{c.message});
        EXPECT_EQ(station.namesRewritten(), c.namesRewritten);
    }
}

TEST(TrainingReport, AFolderWithoutRecordFilesListsNobodyAndStillRewritesTheNames)
{
    TrainingStation station;
    QDir().mkpath(station.t.folder.filePath(Records));
    // The only file here is one the name rule passes over, so the listing stays empty.
    station.t.folder.write(Records + QStringLiteral("notes.txt"), recordFile("1234", "John Smith", ""));

    EXPECT_TRUE(station.run().ok());

    EXPECT_EQ(station.t.folder.read(TrainingTxt),
              "Acme Certification Training Report as of 03-15-2026\r\n"
              "LastName, FirstName            Grp  ID       Date course was passed\r\n\r\n");
    // The CSV is created but left empty, while the TXT still gets its heading.
    EXPECT_EQ(station.t.folder.read(TrainingCsv), QByteArray());
    EXPECT_TRUE(station.t.folder.exists(TrainingCsv));
    EXPECT_TRUE(station.t.ui.messages.empty());
    EXPECT_TRUE(station.namesRewritten());
}

TEST(TrainingReport, RecordsAppliedBeforeADataBaseFailedStillReachTheNamesFile)
{
    TrainingStation station;
    station.t.program.settings.CertDataBasePath = QStringLiteral("Driver=SQLite3;Database=training.db");
    // Applies one row through the sink and then reports failure, so the run must keep what the
    // sink already applied.
    const auto oneRowThenFailure = [](const QString& connect, std::chrono::seconds, const TrainingRecordSink& apply) {
        EXPECT_EQ(connect, QStringLiteral("Driver=SQLite3;Database=training.db"));
        apply({QStringLiteral("1234"),
               QStringLiteral("John"),
               QStringLiteral("Smith"),
               QDate(2026, 3, 1),
               {},
               TrainingRecord::IdMatch::Text});
        return false;
    };

    station.run(oneRowThenFailure);

    EXPECT_TRUE(station.namesRewritten());
    EXPECT_EQ(station.expires("A-1234"), QDate(2027, 3, 1));
    // The names file is read back from disk into the table, and the raised date survives, which
    // shows it was written to the file and not only held in memory.
    ASSERT_TRUE(ReadNamesFile(station.t.program.names(), station.t.program.messages()));
    EXPECT_EQ(station.expires("A-1234"), QDate(2027, 3, 1));
    // The report shows the failure line, not a listing.
    EXPECT_TRUE(station.t.folder.read(TrainingTxt).startsWith("Could not find or read the data base file "));
}

TEST(TrainingReport, TheRemoteEmployeeDatabaseHearsOfEveryRecordWhenItIsReadFirstOrAlways)
{
    // usage is NamesDbUsage. With 2 and 3, each of the six passing shared records, the stranger
    // included, is told to the remote. With 2 the local table and listing are left unchanged,
    // while 1, 3 and 4 raise the date and list the record.
    const struct {
        qint32 usage;
        int remoteUpdates;
        bool smithListed;
        QDate smithExpires;
    } cases[] = {
        {1, 0, true, QDate(2027, 3, 1)},
        {2, 6, false, QDate(2026, 3, 1)},
        {3, 6, true, QDate(2027, 3, 1)},
        {4, 0, true, QDate(2027, 3, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        TrainingStation station;
        writeRecords(station.t.folder);
        station.t.program.settings.NamesDbUsage = c.usage;
        std::vector<std::pair<QString, QDate>> told;
        // Every remote update fails with a message, so the number of messages shown must equal the
        // number of updates. A failed remote update does not stop the run.
        const auto remote = [&told](const QString& id, QDate expires) {
            told.emplace_back(id, expires);
            return Outcome::failed(QStringLiteral("Error opening Remote Names data base"), 2);
        };

        EXPECT_TRUE(station.run(noDatabase, remote).ok());

        ASSERT_EQ(int(told.size()), c.remoteUpdates);
        if (c.remoteUpdates > 0) {
            // The remote gets the ID as the file writes it, leading zero included, with the raised
            // expiry.
            EXPECT_EQ(told.front(), std::make_pair(QStringLiteral("01234"), QDate(2027, 3, 1)));
            EXPECT_EQ(station.t.ui.messageTexts().size(), told.size());
        }
        EXPECT_EQ(station.t.folder.read(TrainingTxt).contains("Smith, John"), c.smithListed);
        EXPECT_EQ(station.expires("A-1234"), c.smithExpires);
        EXPECT_TRUE(station.namesRewritten());
    }
}

TEST(TrainingReport, ARecordFileThatIsNoRecordIsToldAndTheOthersStillCount)
{
    TrainingStation station;
    writeRecords(station.t.folder);
    // A file named like the record files but holding a line longer than MaxRecordLineLength.
    station.t.folder.write(Records + QStringLiteral("d0000000000d"),
                           recordFile("1", "A B", "") + QByteArray(MaxRecordLineLength + 10, '9') + "\r\n");

    EXPECT_TRUE(station.run().ok());

    // Exactly one message, naming the file's full path, and the shared records still raise their
    // dates.
    EXPECT_EQ(station.t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("The training record file ")
                                   + station.t.folder.filePath(Records + QStringLiteral("d0000000000d"))
                                   + QStringLiteral(" could not be read and was skipped.")});
    EXPECT_EQ(station.expires("A-1234"), QDate(2027, 3, 1));
}

}  // namespace
}  // namespace korvale
