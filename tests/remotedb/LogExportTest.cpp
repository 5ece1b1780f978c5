// The records of Log.txt sent to the remote test-result table on SQLite through its ODBC driver,
// and what the log keeps after the lines done with are dropped.
#include "remotedb/LogExport.h"

#include "OdbcDrivers.h"
#include "TestProgram.h"
#include "Utf16Text.h"
#include "common/TestLog.h"
#include "platform/CodePage.h"
#include "platform/Odbc.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// gtest runs the OdbcDrivers environment's SetUp before any test. The pointer is kept only so the
// registration happens during static initialisation.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

// Each test gets a new SQLite results database in its own temporary folder, holding the result
// table and a trigger that refuses one last name.
class LogExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database file lies in m_folder, which is removed with the fixture, so no stored row
        // carries over from one test to the next.
        t.program.settings.RemoteDbLogConnectString =
            QStringLiteral("Driver=SQLite3;Database=%1").arg(m_folder.filePath(QStringLiteral("results.db")));
        // This fills STATION for a log line that carries none: Roe's line below has no station
        // field and is stored with "S09".
        t.program.settings.TestStationId = QStringLiteral("S09");
        // The lines without a GMT difference are expected to be stored with "-5", the same as this
        // clock's offset of -5 × 3600 seconds.
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
        // A fatal assertion here ends SetUp, and gtest then does not run the test body.
        odbc::Result<odbc::Connection> db = open();
        ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
        for (const QString& sql : {
                 // UNIQUE (DATE_TIME, EMPID) makes a record sent a second time fail as a
                 // duplicate, which the second run of the first test depends on.
                 QStringLiteral("CREATE TABLE ESD_RESULTS (DATE_TIME, EMPID, LAST_NAME, FIRST_NAME, DEPT, "
                                "WRIST_STATUS, LFOOT_STATUS, RFOOT_STATUS, WRIST_RESISTANCE, LFOOT_RESISTANCE, "
                                "RFOOT_RESISTANCE, STATION, GMT_DIFF, UNIQUE (DATE_TIME, EMPID))"),
                 // A row the database refuses with an error that is no duplicate.
                 QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ESD_RESULTS WHEN NEW.LAST_NAME = 'Refused' "
                                "BEGIN SELECT json('no json'); END"),
             }) {
            // Each statement is checked on its own, so a failure names the statement that the
            // driver refused.
            const odbc::Result<qint64> done = db.value().execute(sql);
            ASSERT_TRUE(done.ok()) << done.error().detail().toStdString();
        }
    }

    odbc::Result<odbc::Connection> open()
    {
        // The string in the settings is used, with a five-second limit for the login.
        return odbc::Connection::open(t.program.settings.RemoteDbLogConnectString, 5s);
    }

    qint32 exportLog()
    {
        // The result counts the log lines the export got through, including note lines and
        // duplicates. It is the count DropLogLines takes.
        return ExportLogToRemoteDb({t.program.settings, t.program.login, t.program.messages()}, t.program.testLog());
    }

    // The stored rows in the order they went in, each column as text.
    QList<QStringList> storedRows()
    {
        // SQLite's rowid rises with each insert, so this order is the order the export sent the
        // rows.
        return test::selectedRows(t.program.settings.RemoteDbLogConnectString,
                                  QStringLiteral("SELECT * FROM ESD_RESULTS ORDER BY rowid"));
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
};

TEST_F(LogExport, RecordsGoInFileOrderAndASecondRunFindsThemAllPresent)
{
    t.folder.write(QStringLiteral("LOG.TXT"),
                   "# kept for the auditors\r\n"
                   "Doe, Jane, PRD-1234, 03-15-2026, 08:30:00, Wok, Lok, R- , 01.25, 00.9,     -, A01, -5\r\n"
                   "Roe, Rick, QA-77, 03-15-2026, 08:31:00, ComFail, *, *, *, *, *\r\n"
                   "Poe, Pat, QA-78, 03-15-2026, 08:32:00, Out, Out, Out, 000.0, 000.0, 000.0, B02\r\n");
    // 4 is the note line plus the three records; the note is counted but never stored.
    EXPECT_EQ(exportLog(), 4);
    const QList<QStringList> expected = {
        {QStringLiteral("03-15-2026 08:30:00"), QStringLiteral("1234"), QStringLiteral("Doe"), QStringLiteral("Jane"),
         QStringLiteral("PRD"), QStringLiteral("Pass"), QStringLiteral("Pass"), QStringLiteral("NotUsed"),
         QStringLiteral("01.25"), QStringLiteral("00.90"), QStringLiteral("-"), QStringLiteral("A01"),
         QStringLiteral("-5")},
        {QStringLiteral("03-15-2026 08:31:00"), QStringLiteral("77"), QStringLiteral("Roe"), QStringLiteral("Rick"),
         QStringLiteral("QA"), QStringLiteral("ComFail"), QStringLiteral("*"), QStringLiteral("*"),
         QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("S09"), QStringLiteral("-5")},
        {QStringLiteral("03-15-2026 08:32:00"), QStringLiteral("78"), QStringLiteral("Poe"), QStringLiteral("Pat"),
         QStringLiteral("QA"), QStringLiteral("Exit"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"),
         QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("B02"), QStringLiteral("-5")},
    };
    // The stored values show the mapping: Wok/Lok become Pass, "R- " becomes NotUsed, "00.9" is
    // padded to "00.90", the ID keeps only its number, and an "Out" line becomes Exit with every
    // reading '*'.
    EXPECT_EQ(storedRows(), expected);
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral(
                  "Data was found in the log.txt data base, so will transfer it to the remote database.")});
    // Every busy indication begun during the export was ended again.
    EXPECT_EQ(t.ui.busyDepth, 0);

    t.ui.messages.clear();
    // Every insert now hits the UNIQUE constraint, yet the count is still 4. Duplicates count as
    // handled, so a drop after this would remove them.
    EXPECT_EQ(exportLog(), 4);
    EXPECT_EQ(storedRows(), expected);
    // Only the first duplicate is named; the others are told only in the closing total of 3.
    EXPECT_EQ(t.ui.messageTexts(),
              (std::vector<QString>{
                  QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote database."),
                  QStringLiteral("Duplicate record exists in data base for DateTime= 03-15-2026 08:30:00 ID= 1234"),
                  QStringLiteral("There were 3 duplicate records already in the remote log data base that were not "
                                 "inserted")}));
}

TEST_F(LogExport, AFailedRecordStopsTheExportAndStaysInTheLogWithThoseAfterIt)
{
    const QByteArray lines[] = {
        "Ames, Al, QA-1, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
        "Bond, Bo, QA-2, 03-15-2026, 08:30:10, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
        "Refused, Rae, QA-3, 03-15-2026, 08:30:20, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
        "Cole, Cy, QA-4, 03-15-2026, 08:30:30, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
        "Dale, Di, QA-5, 03-15-2026, 08:30:40, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
    };
    QByteArray log;
    for (const QByteArray& line : lines)
        log += line;
    t.folder.write(QStringLiteral("LOG.TXT"), log);

    const qint32 done = exportLog();
    // Only Ames and Bond went in; the export stopped at Refused, so Cole and Dale were never sent.
    EXPECT_EQ(done, 2);
    EXPECT_EQ(storedRows().size(), 2);
    // The drop removes the first 2 lines, so the refused record and everything after it stay to be
    // sent again.
    ASSERT_TRUE(DropLogLines(t.program.testLog(), done).ok());
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), lines[2] + lines[3] + lines[4]);
}

TEST_F(LogExport, TheDropCountsTheLinesTheExportCountedWhateverEndsThem)
{
    const QByteArray ames = "Ames, Al, QA-1, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5";
    const QByteArray refused = "Refused, Rae, QA-3, 03-15-2026, 08:30:20, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5";
    const QByteArray cole = "Cole, Cy, QA-4, 03-15-2026, 08:30:30, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5";
    const struct {
        const char* what;
        QByteArray sent;  // what goes before the refused record
        QByteArray kept;  // what must stay: the refused record and all after it
    } cases[] = {
        {"a note line ending CR CR LF", "# note\r\r\n" + ames + "\r\n", refused + "\r\n" + cole + "\r\n"},
        {"lines ending CR alone", "# note\r" + ames + "\r", refused + "\r" + cole + "\r"},
        {"lines ending LF alone", "# note\n" + ames + "\n", refused + "\n" + cole},
        {"a log in UTF-16 with its mark", utf16LeMark() + test::encodeUtf16Le(QString::fromLatin1("# note\r\r\n" + ames + "\r\n")),
         test::encodeUtf16Le(QString::fromLatin1(refused + "\r\n" + cole + "\r\n"))},
    };
    // LOG.TXT is rewritten for each case, but the database keeps its rows. After the first case,
    // Ames is a duplicate that is counted yet not stored again.
    for (const auto& c : cases) {
        t.folder.write(QStringLiteral("LOG.TXT"), c.sent + c.kept);
        const qint32 done = exportLog();
        // In every case, done must span exactly the note and Ames. If CR CR LF were counted as two
        // line endings, the drop would cut into the refused record.
        ASSERT_TRUE(DropLogLines(t.program.testLog(), done).ok()) << c.what;
        // In a UTF-16 log the byte-order mark stays at the front of the file after the drop.
        const QByteArray mark = c.sent.startsWith(utf16LeMark()) ? utf16LeMark() : QByteArray();
        EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), mark + c.kept) << c.what;
    }
    EXPECT_EQ(storedRows().size(), 1);  // Ames, sent once, found present after
}

TEST_F(LogExport, AMissingLogOrDatabaseSendsNothingAndSaysSo)
{
    // No LOG.TXT exists yet, so nothing is read or sent.
    EXPECT_EQ(exportLog(), 0);
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral(" Error opening Log file to read")});

    t.folder.write(QStringLiteral("LOG.TXT"),
                   "Ames, Al, QA-1, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n");
    // The driver cannot be found, so opening the database fails after the log has been read.
    t.program.settings.RemoteDbLogConnectString = QStringLiteral("Driver=NoSuchDriver;Database=x");
    t.ui.messages.clear();
    EXPECT_EQ(exportLog(), 0);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Error opening Remote Test Result data base. "));
    // The busy indication is ended on this failure path too.
    EXPECT_EQ(t.ui.busyDepth, 0);
}

}  // namespace
}  // namespace korvale
