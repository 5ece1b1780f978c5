// Log.txt sent to the remote test-result table and read back from it, on SQLite through its
// ODBC driver and on the PostgreSQL server that scripts/test starts (those cases skip
// without it): every field comes back, a failed import keeps the log, and stations that use
// the shared log as their buffer neither lose a test nor send one twice.
#include "remotedb/LogExport.h"
#include "remotedb/LogImport.h"
#include "remotedb/RemoteResultDatabase.h"

#include "EmployeeBuilder.h"
#include "LoopbackProxy.h"
#include "OdbcDrivers.h"
#include "RemoteBackend.h"
#include "RemoteResultSettings.h"
#include "TestProgram.h"
#include "common/Job.h"
#include "common/LogLine.h"
#include "common/TestLog.h"
#include "platform/Odbc.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include <unistd.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

using test::Backend;
using test::isPostgres;

class LogTransfer : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (isPostgres(GetParam())) {
            m_connect = test::postgresConnect(GetParam());
            if (m_connect.isEmpty())
                GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server";
            // PostgreSQL folds unquoted names to lower case, so its sites give lower-case names.
            m_table =
                QStringLiteral("esd_log_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        } else {
            // Two stations may write at once: each waits for the other's write to end. Foreign
            // keys are checked, as a server checks them.
            m_connect = QStringLiteral("Driver=SQLite3;Database=%1;Timeout=60000;FKSupport=1")
                            .arg(m_folder.filePath(QStringLiteral("results.db")));
            m_table = QStringLiteral("ESD_RESULTS");
        }
        test::useResultTable(settings(), m_connect, m_table);
        settings().TestStationId = QStringLiteral("S09");
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
    }

    Settings& settings() { return t.program.settings; }
    RemoteResultTarget target() { return {t.program.settings, t.program.login, t.program.messages()}; }

    void execute(const QString& sql)
    {
        const QString error = test::executeSql(m_connect, sql);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    QByteArray log() { return t.folder.exists(QStringLiteral("LOG.TXT")) ? t.folder.read(QStringLiteral("LOG.TXT")) : QByteArray(); }

    // The lines of Log.txt as their fields, blanks around them taken off.
    QList<QStringList> logFields()
    {
        QList<QStringList> lines;
        for (const QByteArray& text : log().split('\n')) {
            LogLine line;
            if (!line.ParseLine(QString::fromLatin1(text).trimmed(), 2026))
                continue;
            QStringList fields;
            for (const QString& field : {line.LName, line.FName, line.Workgroup, line.ID, line.LogDateS, line.LogTimeS,
                                         line.WStat, line.LStat, line.RStat, line.WRes, line.LRes, line.RRes,
                                         line.Station, line.GmtTimeDiff})
                fields.append(field.trimmed());
            lines.append(fields);
        }
        return lines;
    }

    // Tests of several kinds as the station logs them, a second apart: passes, lows and highs,
    // straps not used, communication failures and exits.
    void writeTests(int count)
    {
        settings().LogDbUsage = LogUsage::FileOnly;
        EmployeeRecord employee = test::EmployeeBuilder().names("Doe", "Jane").build();
        for (int i = 0; i < count; ++i) {
            employee.EmpLastName = QStringLiteral("Name%1").arg(i);
            employee.EmpId = QStringLiteral("QA-%1").arg(i);
            LoggedTest test;
            const char* statuses[][3] = {{"Wok", "Lok", "Rok"}, {"Wlo", "Lhi", "Rok"}, {"Whi", "Llo", "Rhi"}};
            const auto& chosen = statuses[i % 3];
            test.WristStatus = QString::fromLatin1(chosen[0]);
            test.LeftStatus = QString::fromLatin1(chosen[1]);
            test.RightStatus = QString::fromLatin1(chosen[2]);
            test.WristReading = 1.25f + float(i % 7);
            test.LeftReading = 0.5f;
            test.RightReading = 12.75f;
            test.ComFailFlag = toFlag(i % 11 == 5);
            const LogLineKind kind = i % 13 == 7 ? LogLineKind::Exit : LogLineKind::Test;
            QString station = QStringLiteral("A01");
            const Outcome written = WriteLogLine(t.program.testLog(), kind, employee, test, station, t.clock.now());
            ASSERT_TRUE(written.ok());
            t.clock.advance(1s);
        }
    }

    // Station `id` of `station`, which uses its own Log.txt as the buffer of this table.
    void setUpBufferStation(test::TestProgram& station, RemoteResultDatabase& database, const QString& id)
    {
        test::useResultTable(station.program.settings, m_connect, m_table);
        station.program.settings.LogDbUsage = LogUsage::Buffer;
        station.program.settings.TestStationId = id;
        station.program.resultDatabase = &database;
        station.clock.set(t.clock.now());
    }

    static LoggedTest passingTest()
    {
        LoggedTest test;
        test.WristStatus = QStringLiteral("Wok");
        test.LeftStatus = QStringLiteral("Lok");
        test.RightStatus = QStringLiteral("Rok");
        test.WristReading = 1.25f;
        test.LeftReading = 0.5f;
        test.RightReading = 12.75f;
        return test;
    }

    // A pass on a meter that gives one decimal.
    static LoggedTest oneDecimalTest()
    {
        LoggedTest test = passingTest();
        test.WristReading = 1.2f;
        test.LeftReading = 0.9f;
        test.RightReading = 12.3f;
        test.TwoDecimalMeter = FlagFalse;
        return test;
    }

    // A test of `employee` at `station`, logged as the station logs it: where its usage says,
    // the line goes to Log.txt, the row to the table, and the log is sent.
    static Outcome testAt(test::TestProgram& station, const EmployeeRecord& employee,
                          const LoggedTest& test = passingTest())
    {
        QString stationText = station.program.settings.TestStationId;
        const Outcome written = WriteLogLine(station.program.testLog(), LogLineKind::Test, employee, test, stationText,
                                             station.clock.now());
        sendBuffer(station);
        return written;
    }

    // What the station's event loop does once a test's line is in the log: in buffer mode, the
    // transfer.
    static void sendBuffer(test::TestProgram& station)
    {
        while (station.program.logTransfer.transferAsked)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The statements of the help file `file` that make its table, named `table` instead of
    // `helpTable`, in the order the help gives them; those of its part headed `section` alone
    // when one is given.
    static QStringList helpStatements(const char* file, const QString& helpTable, const QString& table,
                                      const char* section = nullptr)
    {
        QFile help(QStringLiteral(KORVALE_HELP_FOLDER) + QLatin1StringView(file));
        if (!help.open(QIODevice::ReadOnly))
            return {};
        QString text = QString::fromLatin1(help.readAll());
        if (section) {
            static const QRegularExpression heading(QStringLiteral("^[A-Z][A-Z ]+$"),
                                                    QRegularExpression::MultilineOption);
            const qsizetype start = text.indexOf(u'\n' + QLatin1StringView(section) + u'\n');
            if (start < 0)
                return {};
            text = text.mid(start + 1);
            const QRegularExpressionMatch next = heading.match(text, qsizetype(std::strlen(section)) + 1);
            if (next.hasMatch())
                text.truncate(next.capturedStart());
        }
        static const QRegularExpression statement(
            QStringLiteral("^ +(DO \\$\\$.*?\\$\\$|(?:(?:CREATE|ALTER) (?:UNIQUE )?(?:TABLE|INDEX)|DELETE FROM)\\b.*?);"),
            QRegularExpression::DotMatchesEverythingOption | QRegularExpression::MultilineOption);
        QStringList statements;
        for (const QRegularExpressionMatch& match : statement.globalMatch(text))
            statements.append(match.captured(1).replace(helpTable, table));
        return statements;
    }

    // The result table as the help tells a site to make it, named `table` (m_table when empty),
    // each of `columns` ("date_time varchar(30)") of the type it gives instead of the help's.
    void createHelpsResultTable(const QStringList& columns = {}, const QString& table = {})
    {
        QStringList statements = helpStatements("HelpRemoteResultsDataBase.txt", QStringLiteral("esd_results"),
                                                table.isEmpty() ? m_table : table, "A TABLE THAT WORKS");
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& column : columns) {
            const QString name = column.section(u' ', 0, 0);
            const QRegularExpression declared(QStringLiteral("\\b%1 +\\w+").arg(name));
            ASSERT_TRUE(statements.first().contains(declared)) << column.toStdString();
            statements.first().replace(declared, column);
        }
        for (const QString& sql : statements)
            execute(sql);
    }

    // The columns of each index of `table`, sorted.
    QStringList indexedColumns(const QString& table)
    {
        QStringList indexes;
        if (isPostgres(GetParam())) {
            static const QRegularExpression columns(QStringLiteral("\\(([^)]*)\\)$"));
            for (const QStringList& row : test::selectedRows(
                     m_connect, QStringLiteral("SELECT indexdef FROM pg_indexes WHERE tablename = '%1'").arg(table)))
                indexes.append(columns.match(row.value(0)).captured(1).remove(u' '));
        } else {
            for (const QStringList& row : test::selectedRows(
                     m_connect, QStringLiteral("SELECT (SELECT group_concat(name) FROM pragma_index_info(i.name)) "
                                               "FROM pragma_index_list('%1') AS i")
                                    .arg(table)))
                indexes.append(row.value(0).toLower());
        }
        indexes.sort();
        return indexes;
    }

    static bool logHoldsRecords(test::TestProgram& station)
    {
        if (!station.folder.exists(QStringLiteral("LOG.TXT")))
            return false;
        LogLine line;
        for (const QByteArray& text : station.folder.read(QStringLiteral("LOG.TXT")).split('\n')) {
            if (line.ParseLine(QString::fromLatin1(text).trimmed(), 2026))
                return true;
        }
        return false;
    }

    qint64 rowCount(const QString& what = QStringLiteral("*"))
    {
        const QList<QStringList> rows =
            test::selectedRows(m_connect, QStringLiteral("SELECT COUNT(%1) FROM %2").arg(what, m_table));
        return rows.isEmpty() ? -1 : rows.first().first().toLongLong();
    }

    // Stations A01 (t) and B02 (other), each with its own Log.txt as the buffer of the table.
    void setUpTwoBufferStations()
    {
        setUpBufferStation(t, m_here, QStringLiteral("A01"));
        setUpBufferStation(other, m_there, QStringLiteral("B02"));
    }

    QTemporaryDir m_folder;
    test::TestProgram t;
    test::TestProgram other;
    RemoteResultDatabase m_here{t.program};
    RemoteResultDatabase m_there{other.program};
    QString m_connect;
    QString m_table;
};

TEST_P(LogTransfer, ALogSentAndReadBackHasEveryFieldOfEveryLine)
{
    execute(test::createResultTable(m_table, true));
    // More records than go into one statement, so both the statements of many rows and of one run.
    writeTests(130);
    const QList<QStringList> written = logFields();
    ASSERT_EQ(written.size(), 130);
    std::vector<std::pair<qint64, qint64>> told;
    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog(), [&](qint64 done, qint64 total) {
                  told.emplace_back(done, total);
              }),
              130);
    EXPECT_EQ(rowCount(), 130);
    for (const auto& [done, total] : told)
        EXPECT_TRUE(done <= total && total == 130);

    t.folder.write(QStringLiteral("LOG.TXT"), "Old, Line           , QA-1, 01-01-2026, 08:00:00, Wok\r\n");
    EXPECT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog()));
    EXPECT_EQ(logFields(), written);
    EXPECT_EQ(t.ui.messageTexts(),
              (std::vector<QString>{
                  QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote database."),
                  QStringLiteral("Will import log.txt file from Remote Log Database.")}));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_P(LogTransfer, ADuplicateInAStatementOfManyRowsIsCountedAndTheRestStillGoesIn)
{
    execute(test::createResultTable(m_table, true));
    writeTests(120);
    // The 70th record is in the table already: its statement of many rows is refused whole.
    const QByteArray all = log();
    t.folder.write(QStringLiteral("LOG.TXT"), all.split('\n').at(69) + '\n');
    ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 1);
    t.folder.write(QStringLiteral("LOG.TXT"), all);
    t.ui.messages.clear();

    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 120);
    EXPECT_EQ(rowCount(), 120);
    EXPECT_EQ(t.ui.messageTexts().back(),
              QStringLiteral("There were 1 duplicate records already in the remote log data base that were not "
                             "inserted"));
}

TEST_P(LogTransfer, AnImportThatFailsHalfWayLeavesTheLogAsItWas)
{
    execute(test::createResultTable(m_table, false));
    writeTests(600);
    ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 600);
    const QByteArray before = "Kept, Line           , QA-1, 01-01-2026, 08:00:00, Wok, Lok, Rok, 1.00, 1.00, 1.00\r\n";
    t.folder.write(QStringLiteral("LOG.TXT"), before);
    // The database fails at the 400th row, after the rows before it were read and written.
    if (isPostgres(GetParam())) {
        settings().RemoteDbLogConnectString += QStringLiteral(";UseDeclareFetch=1;Fetch=100");
        settings().RemoteDbLogSqlReadPrefix =
            QStringLiteral("SELECT * FROM %1 WHERE CASE WHEN last_name = 'Name400' THEN "
                           "pg_terminate_backend(pg_backend_pid()) ELSE true END")
                .arg(m_table);
    } else {
        // The driver reads every row at once, so the failure is a row that cannot be read.
        execute(QStringLiteral("UPDATE %1 SET LAST_NAME = NULL WHERE LAST_NAME = 'Name400'").arg(m_table));
        settings().RemoteDbLogSqlReadPrefix = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(m_table);
    }
    t.program.login.AdminUnlocked = FlagTrue;

    EXPECT_FALSE(ImportLogFromRemoteDb(target(), t.program.testLog()));
    EXPECT_EQ(log(), before);
    ASSERT_FALSE(t.ui.messageTexts().empty());
    const QString shown = t.ui.messageTexts().back();
    EXPECT_TRUE(shown.startsWith(
        QStringLiteral("Problem getting query or finding log data from the remote log data base at record# 40")))
        << shown.toStdString();
    // The abandoned new file is gone too.
    EXPECT_EQ(QDir(t.folder.path()).entryList({QStringLiteral(".*LOG*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_P(LogTransfer, StationsSharingTheLogAsTheirBufferLoseNoTestAndSendNoneTwice)
{
    // No unique key: a test sent twice would be two rows.
    execute(test::createResultTable(m_table, false));
    const QString logPath = t.folder.path() + QStringLiteral("/LOG.TXT");
    const int perStation = 30;
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int number : {1, 2}) {
        auto station = std::make_unique<QProcess>();
        station->setProcessChannelMode(QProcess::ForwardedChannels);
        station->start(QStringLiteral(KORVALE_BUFFER_STATION),
                       {logPath, QString::number(number), QString::number(perStation), m_connect, m_table});
        ASSERT_TRUE(station->waitForStarted());
        stations.push_back(std::move(station));
    }
    for (const auto& station : stations) {
        ASSERT_TRUE(station->waitForFinished(-1));
        EXPECT_EQ(station->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(station->exitCode(), 0);
    }
    // What a busy database left in the buffer goes with the next transfer.
    settings().LogDbUsage = LogUsage::Buffer;
    const qint32 left = ExportLogToRemoteDb(target(), t.program.testLog());
    if (left > 0) {
        ASSERT_TRUE(DropLogLines(t.program.testLog(), left).ok());
    }

    EXPECT_EQ(rowCount(), 2 * perStation);
    EXPECT_EQ(rowCount(QStringLiteral("DISTINCT ") + settings().RemoteDbLogIdField), 2 * perStation);
    EXPECT_TRUE(logFields().isEmpty()) << log().constData();
}

TEST_P(LogTransfer, AnImportIsRefusedOrKeepsTheLogUntilThereIsSomethingToImport)
{
    execute(test::createResultTable(m_table, true));
    const QByteArray before = "Kept, Line           , QA-1, 01-01-2026, 08:00:00, Wok, Lok, Rok, 1.00, 1.00, 1.00\r\n";
    const Settings configured = settings();
    const struct {
        const char* what;
        std::function<void(Settings&)> change;
        bool result;
        const char* message;
    } cases[] = {
        {"buffer mode", [](Settings& s) { s.LogDbUsage = LogUsage::Buffer; }, false,
         "Can not import the log file if the log.txt file used as a remote database buffer.  Modify the usage "
         "parameter in the remote database setup window."},
        {"no station and GMT columns",
         [](Settings& s) {
             s.RemoteDbLogStationIdField.clear();
             s.RemoteDbLogGmtDiffField.clear();
         },
         false,
         " RemoteDbLogStationIdField,  RemoteDbLogGmtDiffField,  has not been defined in the Remote Log data base "
         "setup window"},
        {"a short read query", [](Settings& s) { s.RemoteDbLogSqlReadPrefix = QStringLiteral("  SELECT 1  "); },
         false, " The SQL Read query has not been defined in the Remote Log data base setup window"},
        {"a column the table lacks", [](Settings& s) { s.RemoteDbLogRFootStatField = QStringLiteral("NOPE"); }, false,
         "The remote log data base opened but did not find the RIght foot status field"},
        {"an empty table", [](Settings&) {}, true, "Could not find any log data in the remote log data base."},
    };
    for (const auto& c : cases) {
        settings() = configured;
        c.change(settings());
        t.folder.write(QStringLiteral("LOG.TXT"), before);
        t.ui.messages.clear();
        EXPECT_EQ(ImportLogFromRemoteDb(target(), t.program.testLog()), c.result) << c.what;
        EXPECT_EQ(log(), before) << c.what;
        ASSERT_FALSE(t.ui.messageTexts().empty()) << c.what;
        EXPECT_EQ(t.ui.messageTexts().back(), QString::fromLatin1(c.message)) << c.what;
    }
}

TEST_P(LogTransfer, EveryFormOfTheDateAndTimeIsReadAndAFractionOfASecondDropped)
{
    const struct {
        const char* column;
        QStringList values;  // one row each, as SQL literals
    } tables[] = {
        {"VARCHAR(30)",
         {QStringLiteral("03-15-2026 08:30:05"), QStringLiteral("2026-03-15 08:30:05.123456"),
          QStringLiteral("2026-03-15T08:30:05"), QStringLiteral("3/15/2026 8:30:05 AM")}},
        {"TIMESTAMP(6)", {QStringLiteral("2026-03-15 08:30:05.123456")}},
    };
    settings().TestStationId = QString();
    int round = 0;
    for (const auto& table : tables) {
        const QString name = m_table + QStringLiteral("_%1").arg(++round);
        execute(test::createResultTable(name, false)
                    .replace(QStringLiteral("DATE_TIME VARCHAR(20)"),
                             QStringLiteral("DATE_TIME ") + QLatin1StringView(table.column), Qt::CaseInsensitive));
        for (qsizetype n = 0; n < table.values.size(); ++n)
            execute(QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3', 'Doe', 'Jane', 'QA', 'Pass', 'Pass', 'Pass', "
                                   "'01.25', '00.95', '01.10', 'A01', '-5')")
                        .arg(name, table.values[n])
                        .arg(n));
        test::useResultTable(settings(), m_connect, name);
        ASSERT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog())) << table.column;
        const QList<QStringList> lines = logFields();
        ASSERT_EQ(lines.size(), table.values.size()) << table.column << "\n" << log().constData();
        for (const QStringList& fields : lines) {
            EXPECT_EQ(fields[4], QStringLiteral("03-15-2026")) << table.column;
            EXPECT_EQ(fields[5], QStringLiteral("08:30:05")) << table.column;
        }
    }
}

TEST_P(LogTransfer, ARecordTheTableRefusesForAnotherRuleThanItsKeyStaysInTheLogAndIsNoDuplicate)
{
    const QByteArray lines[] = {
        "Ames, Al, QA-1, 03-15-2026, 08:30:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
        "Rae, Ray, QA-3, 03-15-2026, 08:30:20, ComFail, *, *, *, *, *, A01, -5\r\n",
        "Cole, Cy, QA-4, 03-15-2026, 08:30:30, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n",
    };
    const QString employees = m_table + QStringLiteral("_emp");
    execute(QStringLiteral("CREATE TABLE %1 (EMPID VARCHAR(20) PRIMARY KEY)").arg(employees));
    execute(QStringLiteral("INSERT INTO %1 VALUES ('1')").arg(employees));
    execute(QStringLiteral("INSERT INTO %1 VALUES ('4')").arg(employees));
    const struct {
        const char* what;
        const char* rule;  // added to the table
        int sent;          // leading records the table takes
    } cases[] = {
        {"a column the program does not fill", ", SITE VARCHAR(10) NOT NULL", 0},
        {"a check that refuses a communication failure", ", CHECK (WRIST_STATUS <> 'ComFail')", 1},
        {"an employee the table of employees lacks", ", FOREIGN KEY (EMPID) REFERENCES %1 (EMPID)", 1},
    };
    settings().TestStationId = QString();
    RemoteResultDatabase database(t.program);
    t.program.resultDatabase = &database;
    int round = 0;
    for (const auto& c : cases) {
        for (const bool buffer : {false, true}) {
            const QString table = m_table + QStringLiteral("_%1").arg(++round);
            // PostgreSQL folds the names of the rule to lower case as it folds the table's.
            const QString rule = QString::fromLatin1(c.rule).replace(QStringLiteral("%1"), employees);
            execute(test::createResultTable(table, false).chopped(1) + rule + u')');
            test::useResultTable(settings(), m_connect, table);
            t.ui.messages.clear();
            const std::string what = std::string(c.what) + (buffer ? ", buffer mode" : ", the window's export");
            if (buffer) {
                // The last line's append sends the log and drops what went.
                settings().LogDbUsage = LogUsage::Buffer;
                t.folder.write(QStringLiteral("LOG.TXT"), lines[0] + lines[1]);
                RemoteTestResult cole;
                const Outcome appended = AppendLogLine(t.program.testLog(), QString::fromLatin1(lines[2]).trimmed(), cole);
                sendBuffer(t);
                EXPECT_TRUE(appended.ok()) << what;
            } else {
                settings().LogDbUsage = LogUsage::Both;
                t.folder.write(QStringLiteral("LOG.TXT"), lines[0] + lines[1] + lines[2]);
                const qint32 done = ExportLogToRemoteDb(target(), t.program.testLog());
                EXPECT_EQ(done, c.sent) << what;
                if (done > 0) {
                    EXPECT_TRUE(DropLogLines(t.program.testLog(), done).ok()) << what;
                }
            }
            QByteArray kept;
            for (int i = c.sent; i < 3; ++i)
                kept += lines[i];
            EXPECT_EQ(log(), kept) << what;
            const qsizetype rows = test::selectedRows(m_connect, QStringLiteral("SELECT * FROM %1").arg(table)).size();
            EXPECT_EQ(rows, c.sent) << what;
            // The database's refusal is told (of the first record sent: those after it are quiet),
            // never as a duplicate.
            bool refusalTold = false;
            for (const QString& shown : t.ui.messageTexts()) {
                EXPECT_FALSE(shown.contains(QStringLiteral("uplicate"))) << what << ": " << shown.toStdString();
                if (!shown.startsWith(QStringLiteral("Error inserting test data")))
                    continue;
                refusalTold = true;
                // Which line stays, and how to let it and those behind it go.
                for (const QString& named :
                     {QStringLiteral("Line 1 of "), QStringLiteral("(Ames Al, ID 1, 03-15-2026 08:30:00, station A01)"),
                      buffer ? QStringLiteral("are sent again after each test") : QStringLiteral("stay in "),
                      QStringLiteral("make the table take the line"), QStringLiteral("move the line out of the log")})
                    EXPECT_TRUE(shown.contains(named)) << what << ": " << shown.toStdString();
            }
            EXPECT_EQ(refusalTold, c.sent == 0) << what;
        }
    }
}

TEST_P(LogTransfer, TwoStationsTestingOneIdInTheSameSecondBothGoIntoTheHelpsTable)
{
    createHelpsResultTable();
    setUpTwoBufferStations();
    // A badge that both stations read, three times: an employee with an ID number, one without
    // (the ID goes as a blank) and one with a work group alone.
    const EmployeeRecord employees[] = {test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build(),
                                        test::EmployeeBuilder().names("Roe", "Ray").id("").build(),
                                        test::EmployeeBuilder().names("Poe", "Pat").id("QA-").build()};
    for (const EmployeeRecord& employee : employees) {
        for (test::TestProgram* station : {&t, &other}) {
            const Outcome written = testAt(*station, employee);
            EXPECT_TRUE(written.ok()) << written.notices.value(0).text.toStdString();
        }
        t.clock.advance(1s);
        other.clock.advance(1s);
    }
    EXPECT_EQ(rowCount(), 6);
    EXPECT_FALSE(logHoldsRecords(t)) << log().constData();
    EXPECT_FALSE(logHoldsRecords(other)) << other.folder.read(QStringLiteral("LOG.TXT")).constData();
    for (test::TestProgram* station : {&t, &other}) {
        for (const QString& shown : station->ui.messageTexts())
            ADD_FAILURE() << shown.toStdString();
    }

    // Lines sent before whose answer was lost are found in the table and dropped, not sent again.
    const EmployeeRecord& employee = employees[0];
    settings().LogDbUsage = LogUsage::FileOnly;
    ASSERT_TRUE(testAt(t, employee).ok());
    const QByteArray line = log();
    ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 1);
    t.folder.write(QStringLiteral("LOG.TXT"), line + line);
    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 2);
    EXPECT_EQ(rowCount(), 7);
}

TEST_P(LogTransfer, AKeyHeldByAnotherStationsTestKeepsTheLineAndNamesTheClash)
{
    // A table whose unique key lacks the station.
    execute(test::createResultTable(m_table, true));
    setUpTwoBufferStations();
    const EmployeeRecord employee = test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build();
    ASSERT_TRUE(testAt(t, employee).ok());
    ASSERT_FALSE(logHoldsRecords(t));

    (void)testAt(other, employee);
    EXPECT_EQ(rowCount(), 1);
    const QByteArray kept = other.folder.read(QStringLiteral("LOG.TXT"));
    EXPECT_TRUE(kept.contains("Doe, Jane") && kept.contains("B02")) << kept.constData();
    const std::vector<QString> shown = other.ui.messageTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("The remote test result table holds another test under the same "
                                                   "unique key")))
        << shown[0].toStdString();
    for (const char* named : {"Line 1 of ", "Doe Jane, ID 456, 03-15-2026 09:00:00, station B02",
                              "sent again after each test",
                              "make the table's unique key the date and time, ID and station and drop any older key "
                              "without the station (see the help: A TABLE MADE FROM AN EARLIER HELP)"})
        EXPECT_TRUE(shown[0].contains(QLatin1StringView(named))) << named << "\n" << shown[0].toStdString();
}

TEST_P(LogTransfer, ALineWhoseRowCannotBeReadStaysAndOneTheTableChangedIsSetAsideEachNamingTheCause)
{
    const QString inserter = test::postgresConnect(GetParam(), "KORVALE_TEST_PG_INSERT_CONNECT");
    const QString login = QRegularExpression(QStringLiteral("Uid=([^;]+)")).match(inserter).captured(1);
    const QString base = m_table;
    const QString lastName = settings().RemoteDbLogLastNameField;
    const QString firstName = settings().RemoteDbLogFirstNameField;
    const struct {
        const char* what;
        std::function<QStringList(const QString& table)> change;  // statements; none where it cannot be
        QString connect;
        QStringList named;
        bool setAside = false;  // the row read back is the test with other values
    } cases[] = {
        {"a login without SELECT",
         [&](const QString& table) {
             if (!isPostgres(GetParam()) || inserter.isEmpty())
                 return QStringList();  // SQLite has no logins whose rights could differ
             return QStringList{QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(table, login)};
         },
         inserter,
         {QStringLiteral("may not read back"), QStringLiteral("grant the login SELECT on the table")}},
        {"a trigger that upper-cases the names",
         [&](const QString& table) {
             if (isPostgres(GetParam()))
                 return QStringList{
                     QStringLiteral("CREATE FUNCTION %1_upper() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN "
                                    "NEW.%2 := upper(NEW.%2); NEW.%3 := upper(NEW.%3); RETURN NEW; END'")
                         .arg(table, lastName, firstName),
                     QStringLiteral("CREATE TRIGGER %1_upper BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                    "%1_upper()")
                         .arg(table)};
             return QStringList{QStringLiteral("CREATE TRIGGER %1_upper AFTER INSERT ON %1 BEGIN UPDATE %1 SET %2 = "
                                               "upper(%2), %3 = upper(%3) WHERE rowid = NEW.rowid; END")
                                    .arg(table, lastName, firstName)};
         },
         m_connect,
         {QStringLiteral("the table changes a row as it goes in"),
          QStringLiteral("whose values differ (%1 holds \"DOE\" where the test has \"Doe\"; %2 holds \"JANE\" where "
                         "the test has \"Jane\")")
              .arg(lastName, firstName),
          QStringLiteral("Make the row and the test agree")},
         true},
    };
    settings().LogDbUsage = LogUsage::FileOnly;
    int round = 0;
    for (const auto& c : cases) {
        m_table = base + QStringLiteral("_%1").arg(++round);
        const QStringList change = c.change(m_table);
        if (change.isEmpty())
            continue;
        execute(test::createResultTable(m_table, true));
        for (const QString& sql : change)
            execute(sql);
        test::useResultTable(settings(), m_connect, m_table);
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray());
        ASSERT_TRUE(testAt(t, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build()).ok()) << c.what;
        const QByteArray line = log();
        settings().RemoteDbLogConnectString = c.connect;
        t.folder.write(QStringLiteral("LOG.TXT"), line + line);

        if (c.setAside) {
            // The second copy is this test, which the table holds otherwise: it goes beside the
            // log with its reason, told once, and nothing stops.
            t.ui.messages.clear();
            EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 2) << c.what;
            ASSERT_EQ(t.ui.messageTexts().size(), 2u) << c.what;  // "Data was found ..." first
            const QString shown = t.ui.messageTexts().back();
            const QByteArray aside = t.folder.read(QStringLiteral("LOGNOTSENT.TXT"));
            for (const QString& named :
                 c.named + QStringList{QStringLiteral("Line 2 of "), QStringLiteral("LOGNOTSENT.TXT")})
                EXPECT_TRUE(shown.contains(named)) << c.what << ": " << named.toStdString() << "\n" << shown.toStdString();
            EXPECT_TRUE(aside.endsWith(line)) << aside.constData();
            EXPECT_TRUE(QString::fromLatin1(aside).contains(c.named[1])) << aside.constData();
            EXPECT_EQ(rowCount(), 1) << c.what;
            continue;
        }
        // The test sent again as it ends, in the same second, is refused under the key by the row
        // of the first copy, which this login cannot read back to tell whether it is this test:
        // the test is kept in the log, and why is told. (The transfer of the log looks each line
        // up first: a login without SELECT sends none.)
        settings().RemoteDbLogConnectString = m_connect;
        t.folder.write(QStringLiteral("LOG.TXT"), line);
        ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 1) << c.what;
        settings().RemoteDbLogConnectString = c.connect;
        settings().LogDbUsage = LogUsage::Both;
        t.program.resultDatabase = &m_here;
        t.ui.messages.clear();
        ASSERT_TRUE(testAt(t, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build()).ok()) << c.what;
        ASSERT_EQ(t.ui.messageTexts().size(), 1u) << c.what;
        const QString shown = t.ui.messageTexts().front();
        for (const QString& named : c.named + QStringList{QStringLiteral("is kept in the log")})
            EXPECT_TRUE(shown.contains(named)) << c.what << ": " << named.toStdString() << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("unique key the date"))) << c.what << ": " << shown.toStdString();
        EXPECT_EQ(log(), line + line) << c.what;
        EXPECT_EQ(rowCount(), 1) << c.what;
        settings().LogDbUsage = LogUsage::FileOnly;
    }
}

// Tests whose rows the roads to the table once wrote in texts of their own: a one-decimal
// meter's readings, one over its range, and an employee with neither ID number nor work group.
struct RoadTest {
    EmployeeRecord employee;
    LoggedTest test;
};

TEST_P(LogTransfer, ATestSentAsItEndedIsFoundWhenItsLineIsSentAgainWhicheverTextTheTableHoldsItIn)
{
    const LoggedTest oneDecimal = oneDecimalTest();
    LoggedTest overRange = oneDecimal;
    overRange.WristStatus = QStringLiteral("Whi");
    overRange.WristReading = 1000.0f;
    LoggedTest notUsed = passingTest();
    notUsed.RightStatus = QStringLiteral("R- ");
    notUsed.RightReading = 150.0f;
    const RoadTest tests[] = {
        {test::EmployeeBuilder().names("Roe", "Ray").id("QA-2").build(), oneDecimal},
        {test::EmployeeBuilder().names("Hi", "Hal").id("QA-3").build(), overRange},
        {test::EmployeeBuilder().names("Noe", "Ned").id("-").build(), notUsed},
    };
    // The rows as the insert of a test as it ended wrote them before, and as the transfer of its
    // line did.
    const QStringList earlierInsert = {
        QStringLiteral("'03-15-2026 09:00:00', '2', 'Roe', 'Ray', 'QA', 'Pass', 'Pass', 'Pass', '001.2', '000.9', "
                       "'012.3', 'A01', '-5'"),
        QStringLiteral("'03-15-2026 09:00:01', '3', 'Hi', 'Hal', 'QA', 'High', 'Pass', 'Pass', '1000.0', '000.9', "
                       "'012.3', 'A01', '-5'"),
        QStringLiteral("'03-15-2026 09:00:02', ' ', 'Noe', 'Ned', ' ', 'Pass', 'Pass', 'NotUsed', '01.25', '00.50', "
                       "'-', 'A01', '-5'"),
    };
    const QStringList earlierTransfer = {
        QStringLiteral("'03-15-2026 09:00:00', '2', 'Roe', 'Ray', 'QA', 'Pass', 'Pass', 'Pass', '01.20', '00.90', "
                       "'12.30', 'A01', '-5'"),
        QStringLiteral("'03-15-2026 09:00:01', '3', 'Hi', 'Hal', 'QA', 'High', 'Pass', 'Pass', '1000.00', '00.90', "
                       "'12.30', 'A01', '-5'"),
        QStringLiteral("'03-15-2026 09:00:02', '-', 'Noe', 'Ned', ' ', 'Pass', 'Pass', 'NotUsed', '01.25', '00.50', "
                       "'-', 'A01', '-5'"),
    };
    const struct {
        const char* what;
        bool helpsTable;  // else a key of the date and time and the station, which the ID is not in
        QStringList rows;   // put in before the lines are sent; none: each test goes in as it ends
        bool imported;      // Log.txt is then made anew from the table
    } cases[] = {
        {"sent as each test ended", true, {}, false},
        {"sent as each test ended, the log then imported from the table", true, {}, true},
        {"as the insert of a test as it ended wrote them before", true, earlierInsert, false},
        {"as the transfer of a line wrote them before", false, earlierTransfer, false},
    };
    const QString base = m_table;
    settings().TestStationId = QStringLiteral("A01");
    t.program.resultDatabase = &m_here;
    int round = 0;
    for (const auto& c : cases) {
        m_table = base + QStringLiteral("_%1").arg(++round);
        if (c.helpsTable) {
            createHelpsResultTable();
        } else {
            execute(test::createResultTable(m_table, false));
            execute(QStringLiteral("CREATE UNIQUE INDEX %1_key ON %1 (DATE_TIME, STATION)").arg(m_table));
        }
        // The import finds the columns by their names as the table gives them: the help's are in
        // lower case.
        test::useResultTable(settings(), m_connect, c.helpsTable ? m_table.toLower() : m_table);
        settings().LogDbUsage = c.rows.isEmpty() ? LogUsage::Both : LogUsage::FileOnly;
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray());
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
        for (const RoadTest& each : tests) {
            ASSERT_TRUE(testAt(t, each.employee, each.test).ok()) << c.what;
            t.clock.advance(1s);
        }
        for (const QString& row : c.rows)
            execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(m_table, row));
        if (c.imported) {
            ASSERT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog())) << c.what;
        }
        t.ui.messages.clear();

        EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 3) << c.what;
        EXPECT_EQ(rowCount(), 3) << c.what;
        EXPECT_EQ(t.ui.messageTexts(),
                  (std::vector<QString>{
                      QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote "
                                     "database."),
                      QStringLiteral("Duplicate record exists in data base for DateTime= 03-15-2026 09:00:00 ID= 2"),
                      QStringLiteral("There were 3 duplicate records already in the remote log data base that were "
                                     "not inserted")}))
            << c.what;
    }
}

TEST_P(LogTransfer, AfterAnOutageEveryTestOfAStationThatInsertsEachTestIsInTheTableOnceAndItsLogEmpty)
{
    const LoggedTest oneDecimal = oneDecimalTest();
    const RoadTest tests[] = {
        {test::EmployeeBuilder().names("Doe", "Jane").id("QA-1001").build(), passingTest()},
        {test::EmployeeBuilder().names("Roe", "Ray").id("QA-1002").build(), oneDecimal},
        {test::EmployeeBuilder().names("Poe", "Pat").id("QA-1003").build(), oneDecimal},
    };
    const QString base = m_table;
    t.program.resultDatabase = &m_here;
    int round = 0;
    for (const bool buffer : {false, true}) {
        const std::string what = buffer ? "a switch to buffer mode" : "the window's export";
        m_table = base + QStringLiteral("_%1").arg(++round);
        createHelpsResultTable();
        test::useResultTable(settings(), m_connect, m_table);
        settings().LogDbUsage = LogUsage::Both;
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray());
        // Doe and Roe go in as they end; the server is down for Poe, whose test stays in the log.
        for (const RoadTest& each : tests) {
            if (&each == &tests[2])
                settings().RemoteDbLogConnectString = QStringLiteral("Driver=NoSuchDriver;Database=x");
            ASSERT_TRUE(testAt(t, each.employee, each.test).ok()) << what;
            t.clock.advance(1s);
        }
        ASSERT_EQ(rowCount(), 2) << what;
        settings().RemoteDbLogConnectString = m_connect;
        t.ui.messages.clear();

        qint64 sent = 3;
        if (buffer) {
            settings().LogDbUsage = LogUsage::Buffer;
            ASSERT_TRUE(testAt(t, test::EmployeeBuilder().names("Zoe", "Zed").id("QA-1004").build()).ok()) << what;
            sent = 4;
        } else {
            const qint32 done = ExportLogToRemoteDb(target(), t.program.testLog());
            EXPECT_EQ(done, 3) << what;
            ASSERT_TRUE(DropLogLines(t.program.testLog(), done).ok()) << what;
        }
        EXPECT_EQ(rowCount(), sent) << what;
        EXPECT_EQ(rowCount(QStringLiteral("DISTINCT ") + settings().RemoteDbLogLastNameField), sent) << what;
        EXPECT_FALSE(logHoldsRecords(t)) << what << "\n" << log().constData();
        for (const QString& shown : t.ui.messageTexts())
            EXPECT_FALSE(shown.contains(QStringLiteral("unique key"))) << what << ": " << shown.toStdString();
    }
}

TEST_P(LogTransfer, TheHelpsStatementsLeaveOneIndexOnEachSetOfColumns)
{
    const struct {
        const char* file;
        const char* table;
        const char* section;
        QStringList indexes;
    } helps[] = {
        {"HelpRemoteResultsDataBase.txt", "esd_results", "A TABLE THAT WORKS",
         {QStringLiteral("date_time,empid,station"), QStringLiteral("empid")}},
        {"HelpRemoteNamesDataBase.txt", "esd_emp_badge", nullptr, {QStringLiteral("badge"), QStringLiteral("empid")}},
    };
    int round = 0;
    for (const auto& help : helps) {
        const QString table = m_table + QStringLiteral("_%1").arg(++round);
        const QStringList statements = helpStatements(help.file, QString::fromLatin1(help.table), table, help.section);
        ASSERT_FALSE(statements.isEmpty()) << help.file;
        for (const QString& sql : statements)
            execute(sql);
        EXPECT_EQ(indexedColumns(table), help.indexes) << help.file;
    }
    if (!isPostgres(GetParam()))
        return;  // the statements for a table of an earlier help are PostgreSQL's

    // Tables as earlier helps made them, and the current one: the statements for such a table
    // leave the one key of date and time, ID and station, whichever key it had, and the index of
    // the ID.
    const QString columns = QStringLiteral("date_time timestamp, empid text, last_name text, first_name text, dept "
                                           "text, wrist_status text, lfoot_status text, rfoot_status text, "
                                           "wrist_resistance text, lfoot_resistance text, rfoot_resistance text, "
                                           "station text, gmt_diff text");
    const struct {
        const char* what;
        QStringList made;  // "%1" the table
    } earlier[] = {
        {"a key of the date and time and ID in the table",
         {QStringLiteral("CREATE TABLE %1 (") + columns + QStringLiteral(", UNIQUE (date_time, empid))")}},
        {"a key of the date and time and ID added",
         {QStringLiteral("CREATE TABLE %1 (") + columns + u')',
          QStringLiteral("ALTER TABLE %1 ADD UNIQUE (date_time, empid)")}},
        {"a key with the station in the table",
         {QStringLiteral("CREATE TABLE %1 (") + columns + QStringLiteral(", UNIQUE (date_time, empid, station))")}},
        {"the help's table, twice over",
         helpStatements("HelpRemoteResultsDataBase.txt", QStringLiteral("esd_results"), QStringLiteral("%1"),
                        "A TABLE THAT WORKS")},
        {"a help's table with a key of the date and time and ID, and that help's ALTER example",
         {QStringLiteral("CREATE TABLE %1 (date_time timestamp, empid varchar(20), last_name varchar(40), first_name "
                         "varchar(40), dept varchar(20), wrist_status varchar(10), lfoot_status varchar(10), "
                         "rfoot_status varchar(10), wrist_resistance varchar(10), lfoot_resistance varchar(10), "
                         "rfoot_resistance varchar(10), station varchar(20), gmt_diff varchar(6), UNIQUE (date_time, "
                         "empid))"),
          QStringLiteral("ALTER TABLE %1 ADD UNIQUE (date_time, empid)")}},
        {"a help's table with the station in its key, and that help's ALTER example",
         {QStringLiteral("CREATE TABLE %1 (") + columns + QStringLiteral(", UNIQUE (date_time, empid, station))"),
          QStringLiteral("ALTER TABLE %1 ADD UNIQUE (date_time, empid, station)")}},
        {"a primary key of the date and time and ID under a name of the site's",
         {QStringLiteral("CREATE TABLE %1 (") + columns
          + QStringLiteral(", CONSTRAINT %1_site PRIMARY KEY (date_time, empid))")}},
        {"a table without a key that holds a test twice",
         {QStringLiteral("CREATE TABLE %1 (") + columns + u')',
          QStringLiteral("INSERT INTO %1 VALUES ('03-15-2026 08:00:00', '7', 'Twice', 'Tom', 'QA', 'Pass', 'Pass', "
                         "'Pass', '01.25', '00.50', '12.75', 'A01', '-5')"),
          QStringLiteral("INSERT INTO %1 SELECT * FROM %1")}},
    };
    setUpTwoBufferStations();
    for (const auto& made : earlier) {
        const QString table = m_table + QStringLiteral("_%1").arg(++round);
        for (const QString& sql : made.made)
            execute(QString(sql).replace(QStringLiteral("%1"), table));
        const qint64 before = test::selectedRows(m_connect, QStringLiteral("SELECT * FROM %1").arg(table)).size();
        const QStringList statements = helpStatements("HelpRemoteResultsDataBase.txt", QStringLiteral("esd_results"),
                                                      table, "A TABLE MADE FROM AN EARLIER HELP");
        ASSERT_EQ(statements.size(), 4);
        for (int run = 0; run < 2; ++run) {
            for (const QString& sql : statements)
                execute(sql);
        }
        EXPECT_EQ(indexedColumns(table), (QStringList{QStringLiteral("date_time,empid,station"), QStringLiteral("empid")}))
            << made.what;

        // Each road then stores B02's test of an ID beside A01's of the same second.
        m_table = table;
        for (test::TestProgram* station : {&t, &other}) {
            test::useResultTable(station->program.settings, m_connect, table);
            station->clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
            station->folder.write(QStringLiteral("LOG.TXT"), QByteArray());
            station->ui.messages.clear();
        }
        const qint32 roads[] = {LogUsage::DatabaseOnly, LogUsage::Buffer, LogUsage::FileOnly};
        for (const qint32 road : roads) {
            const EmployeeRecord employee =
                test::EmployeeBuilder().names("Doe", "Jane").id(QStringLiteral("QA-%1").arg(road)).build();
            t.program.settings.LogDbUsage = LogUsage::DatabaseOnly;
            other.program.settings.LogDbUsage = road;
            for (test::TestProgram* station : {&t, &other}) {
                const Outcome written = testAt(*station, employee);
                EXPECT_TRUE(written.ok()) << made.what << ", usage " << road;
            }
            if (road == LogUsage::FileOnly) {
                const RemoteResultTarget there{other.program.settings, other.program.login, other.program.messages()};
                EXPECT_EQ(ExportLogToRemoteDb(there, other.program.testLog()), 1) << made.what;
                ASSERT_TRUE(DropLogLines(other.program.testLog(), 1).ok());
            }
            for (test::TestProgram* station : {&t, &other})
                station->clock.advance(1s);
        }
        const qint64 copies = before > 1 ? before - 1 : 0;
        EXPECT_EQ(rowCount(), before - copies + 6) << made.what;
        EXPECT_FALSE(logHoldsRecords(other)) << made.what << "\n" << other.folder.read(QStringLiteral("LOG.TXT")).constData();
        for (test::TestProgram* station : {&t, &other}) {
            for (const QString& shown : station->ui.messageTexts()) {
                if (!shown.startsWith(QStringLiteral("Data was found")))
                    ADD_FAILURE() << made.what << ": " << shown.toStdString();
            }
        }
    }
}

TEST_P(LogTransfer, TheHelpsTableTakesALongName)
{
    createHelpsResultTable();
    setUpBufferStation(t, m_here, QStringLiteral("A01"));
    const QString longName = QStringLiteral("Abercrombie-Fitzwilliam-Montgomery-Smythers");
    ASSERT_EQ(longName.size(), 43);
    const Outcome written = testAt(t, test::EmployeeBuilder().names(longName, "Jane").id("QA-456").build());
    EXPECT_TRUE(written.ok());
    EXPECT_FALSE(logHoldsRecords(t)) << log().constData();
    EXPECT_TRUE(t.ui.messageTexts().empty()) << t.ui.messageTexts().front().toStdString();
    const QList<QStringList> rows = test::selectedRows(
        m_connect, QStringLiteral("SELECT %1 FROM %2").arg(settings().RemoteDbLogLastNameField, m_table));
    EXPECT_EQ(rows, QList<QStringList>{{longName}});
}

// A line that a station which does not lock appends while the import reads the table comes
// after the imported ones: the import reads it from the log it opened beforehand, through the
// gate, and carries it over.
TEST_P(LogTransfer, ALineAppendedWhileTheImportReadsIsKeptAfterTheImportedOnes)
{
    if (!isPostgres(GetParam()))
        GTEST_SKIP() << "a table that another session holds is a server's";
    execute(test::createResultTable(m_table, true));
    writeTests(3);
    ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 3);
    const QList<QStringList> imported = logFields();
    t.folder.write(QStringLiteral("LOG.TXT"), "Old, Line           , QA-1, 01-01-2026, 08:00:00, Wok\r\n");
    // Another session holds the table, so the import's read waits until it lets go.
    odbc::Result<odbc::Connection> holder = odbc::Connection::open(m_connect, 5s);
    ASSERT_TRUE(holder.ok()) << holder.error().detail().toStdString();
    ASSERT_TRUE(holder.value().begin().ok());
    ASSERT_TRUE(holder.value().execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(m_table)).ok());
    const QByteArray late = "Late, Line, QA-9, 03-15-2026, 09:00:00, Wok, Lok, Rok, 01.25, 00.95, 01.10, A01, -5\r\n";
    bool appended = false;

    EXPECT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog(), [&](qint64, qint64) {
        if (appended)
            return;
        appended = true;
        QFile log(t.folder.filePath(QStringLiteral("LOG.TXT")));
        EXPECT_TRUE(log.open(QIODevice::WriteOnly | QIODevice::Append) && log.write(late) == late.size());
        log.close();
        EXPECT_TRUE(holder.value().commit().ok());
    }));

    EXPECT_TRUE(appended);
    EXPECT_TRUE(log().endsWith(late)) << log().constData();
    EXPECT_EQ(logFields().mid(0, imported.size()), imported);
}

// Rows that other programs stored in the help's table, imported into Log.txt and sent back as a
// station with usage 1 does, whether it has a station ID or not: a fraction of a second, an ID
// "-", a station in other letters, a blank or NULL station and a NULL GMT difference do not hide
// a row, so each is found and none goes in a second time. A row whose values Log.txt cannot
// hold as they are (a work group with a dash, a comma in a name, a letter outside its code page)
// is named and left out of Log.txt, so it never goes back as another row.
TEST_P(LogTransfer, RowsOtherProgramsStoredAreFoundWhenTheirImportedLinesAreSentBack)
{
    const char* const pass = "'Pass', 'Pass', 'Pass', '01.25', '00.95', '01.10'";
    const struct {
        const char* dateTime;
        const char* id;  // with its work group; the row's number when none
        const char* station;
        const char* gmt;
    } rows[] = {
        {"'2026-03-15 08:30:00'", nullptr, "'A01'", "'-5'"},
        {"'2026-03-15 08:30:01.25'", nullptr, "'A01'", "'-5'"},
        {"'2026-03-15 08:30:02'", nullptr, "' '", "'-5'"},
        {"'2026-03-15 08:30:03'", nullptr, "NULL", "'-5'"},
        {"'2026-03-15 08:30:04'", nullptr, "'A01'", "NULL"},
        {"'2026-03-15 08:30:05.999'", nullptr, "NULL", "NULL"},
        {"'2026-03-15 08:30:06'", nullptr, "''", "''"},
        {"'2026-03-15 08:30:07.5'", "'-', 'Name8', 'Al', 'QA'", "'A01'", "NULL"},
        {"'2026-03-15 08:30:08'", nullptr, "'a01'", "'-5'"},
    };
    const struct {
        const char* row;  // ID, names and work group
        const char* named;  // how the import names it
    } outside[] = {
        {"'1001', 'Doe', 'Al', 'R-D'", "holds \"R-D\", which would go back as \"R\""},
        {"'1002', 'Roe, Jr', 'Al', 'QA'", "holds \"Roe, Jr\", which would go back as \"Roe  Jr\""},
        {"'1003', 'Poe', '\u0141ukasz', 'QA'", "holds \"\u0141ukasz\", which would go back as \"?ukasz\""},
    };
    const QString base = m_table;
    int round = 0;
    for (const char* station : {"S09", "", "A01"}) {
        const std::string what = *station ? std::string("station ") + station : std::string("no station ID");
        m_table = base + QStringLiteral("_%1").arg(++round);
        createHelpsResultTable();
        test::useResultTable(settings(), m_connect, m_table.toLower());
        settings().LogDbUsage = LogUsage::Both;
        settings().TestStationId = QLatin1StringView(station);
        int number = 0;
        for (const auto& row : rows) {
            ++number;
            const QString who = row.id ? QLatin1StringView(row.id)
                                       : QStringLiteral("'%1', 'Name%1', 'Al', 'QA'").arg(number);
            execute(QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4, %5, %6)")
                        .arg(m_table, QLatin1StringView(row.dateTime), who, QLatin1StringView(pass),
                             QLatin1StringView(row.station), QLatin1StringView(row.gmt)));
        }
        for (const auto& row : outside)
            execute(QStringLiteral("INSERT INTO %1 VALUES ('2026-03-15 08:31:00', %2, %3, 'A01', '-5')")
                        .arg(m_table, QString::fromUtf8(row.row), QLatin1StringView(pass)));
        t.ui.messages.clear();
        ASSERT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog())) << what;
        ASSERT_EQ(logFields().size(), 9) << what << "\n" << log().constData();
        // A row without a station gives a line without one, never this station's own.
        const QList<QStringList> imported = logFields();
        EXPECT_EQ(std::count_if(imported.begin(), imported.end(),
                                [](const QStringList& line) { return line[12].isEmpty(); }),
                  4)
            << what << "\n" << log().constData();
        ASSERT_EQ(t.ui.messageTexts().size(), 2u) << what;
        const QString leftOut = t.ui.messageTexts().back();
        EXPECT_TRUE(leftOut.startsWith(QStringLiteral("3 row(s) of the remote test result table were left out of ")))
            << what << ": " << leftOut.toStdString();
        for (const auto& row : outside)
            EXPECT_TRUE(leftOut.contains(QString::fromUtf8(row.named))) << what << ": " << leftOut.toStdString();
        t.ui.messages.clear();

        EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 9) << what;
        EXPECT_EQ(rowCount(), 12) << what;
        EXPECT_EQ(t.ui.messageTexts(),
                  (std::vector<QString>{
                      QStringLiteral("Data was found in the log.txt data base, so will transfer it to the remote "
                                     "database."),
                      QStringLiteral("Duplicate record exists in data base for DateTime= 03-15-2026 08:30:00 ID= 1"),
                      QStringLiteral("There were 9 duplicate records already in the remote log data base that were "
                                     "not inserted")}))
            << what;
    }
}

// A station without an ID writes no GMT difference into its lines; its row got the one in force
// then. Sent again after the zone moved, the line is still found, and a row that truly differs
// names its values.
TEST_P(LogTransfer, ALineSentAgainAfterTheStationsZoneMovedIsFoundAndATrueDifferenceNamesItsValues)
{
    createHelpsResultTable();
    test::useResultTable(settings(), m_connect, m_table.toLower());
    settings().TestStationId.clear();
    settings().LogDbUsage = LogUsage::Both;
    t.program.resultDatabase = &m_here;
    t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-4 * 3600)));
    ASSERT_TRUE(testAt(t, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build()).ok());
    ASSERT_EQ(rowCount(), 1);
    t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0), QTimeZone(-5 * 3600)));
    t.ui.messages.clear();

    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(t.ui.messageTexts().back(),
              QStringLiteral("There were 1 duplicate records already in the remote log data base that were not "
                             "inserted"));

    // Another program changed a reading: the line is set aside, once however often the window's
    // export sends it and is told to keep the lines in the log, and the message says where the
    // line is and what differs.
    execute(QStringLiteral("UPDATE %1 SET wrist_resistance = '07.50'").arg(m_table));
    for (int round = 0; round < 3; ++round) {
        t.ui.messages.clear();
        EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 1) << round;
        EXPECT_EQ(rowCount(), 1) << round;
        ASSERT_EQ(t.ui.messageTexts().size(), 1u) << round;
        const QString shown = t.ui.messageTexts().front();
        const QByteArray aside = t.folder.read(QStringLiteral("LOGNOTSENT.TXT"));
        EXPECT_TRUE(aside.endsWith(log())) << round << "\n" << aside.constData();
        EXPECT_EQ(aside.count(log()), 1) << round << "\n" << aside.constData();
        for (const QString& named :
             {QStringLiteral("whose values differ (wrist_resistance holds \"07.50\" where the test has \"01.25\")"),
              QStringLiteral("Another program stored the test otherwise"), QStringLiteral("Line 1 of "),
              QStringLiteral("LOG.TXT when the transferred lines are removed from it"),
              QStringLiteral("Make the row and the test agree"),
              round == 0 ? QStringLiteral("Each is kept in ") : QStringLiteral("holds it with its reason from an earlier transfer"),
              QStringLiteral("LOGNOTSENT.TXT")})
            EXPECT_TRUE(shown.contains(named)) << round << ": " << named.toStdString() << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("instead of"))) << round << ": " << shown.toStdString();
    }
}

// Rows other writers stored in the same second as a test of this station: another station's
// without a station ID (blank or NULL), whose visitors, employees without an ID number,
// communication failures and exits are records equal to this station's, and another station's
// beside a line that has no station. None is this station's test: each line goes in beside it,
// by the window's export and in buffer mode, and the log empties.
TEST_P(LogTransfer, AnotherStationsRowOfTheSameSecondNeitherDropsNorHoldsATest)
{
    const QString base = m_table;
    int round = 0;
    for (const bool buffer : {false, true}) {
        const std::string road = buffer ? "in buffer mode" : "by the window's export";
        m_table = base + QStringLiteral("_%1").arg(++round);
        createHelpsResultTable();
        test::useResultTable(settings(), m_connect, m_table);
        t.program.resultDatabase = &m_here;
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray());
        // The other writers' rows: second, ID, names, work group, statuses and readings, station.
        const char* const comFail = "'ComFail', '*', '*', '*', '*', '*'";
        const char* const exit = "'Exit', '*', '*', '*', '*', '*'";
        const char* const pass = "'Pass', 'Pass', 'Pass', '01.25', '00.50', '12.75'";
        const struct {
            const char* second;
            const char* who;
            const char* record;
            const char* station;
        } rows[] = {
            {"01", "' ', 'Visitor', 'Guest', ' '", comFail, "' '"},
            {"03", "' ', 'Visitor', 'Guest', ' '", exit, "NULL"},
            {"05", "' ', 'Noid', 'Ann', ' '", comFail, "' '"},
            {"07", "'ab12', 'Doe', 'Jane', 'QA'", pass, "' '"},
            {"09", "'456', 'Doe', 'Jane', 'QA'", pass, "NULL"},
            {"11", "'456', 'Doe', 'Jane', 'QA'", pass, "'B02'"},
            {"13", "'456', 'Roe', 'Ray', 'QA'", comFail, "'B02'"},
        };
        for (const auto& row : rows)
            execute(QStringLiteral("INSERT INTO %1 VALUES ('03-15-2026 10:00:%2', %3, %4, %5, '-5')")
                        .arg(m_table, QLatin1StringView(row.second), QLatin1StringView(row.who),
                             QLatin1StringView(row.record), QLatin1StringView(row.station)));

        // This station's tests of those seconds, A01's and then, at 10:00:11 and 10:00:13, a
        // station's without a station ID, whose lines have no station.
        const EmployeeRecord visitor = test::EmployeeBuilder().names("Visitor", "Guest").id("").build();
        LoggedTest failed = passingTest();
        failed.ComFailFlag = FlagTrue;
        const struct {
            int second;
            EmployeeRecord employee;
            LoggedTest test;
            LogLineKind kind;
            const char* station;
        } tests[] = {
            {1, visitor, failed, LogLineKind::Test, "A01"},
            {3, visitor, passingTest(), LogLineKind::Exit, "A01"},
            {5, test::EmployeeBuilder().names("Guest", "Bob").id("").build(), failed, LogLineKind::Test, "A01"},
            {7, test::EmployeeBuilder().names("Doe", "Jane").id("QA-AB12").build(), passingTest(), LogLineKind::Test,
             "A01"},
            {9, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build(), passingTest(), LogLineKind::Test,
             "A01"},
            {11, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build(), passingTest(), LogLineKind::Test,
             ""},
            {13, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build(), passingTest(), LogLineKind::Test,
             ""},
        };
        t.ui.messages.clear();
        for (const auto& each : tests) {
            settings().TestStationId = QLatin1StringView(each.station);
            settings().LogDbUsage = buffer ? LogUsage::Buffer : LogUsage::FileOnly;
            t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(10, 0, each.second), QTimeZone(-5 * 3600)));
            QString station = settings().TestStationId;
            const Outcome written = WriteLogLine(t.program.testLog(), each.kind, each.employee, each.test, station,
                                                 t.clock.now());
            sendBuffer(t);
            EXPECT_TRUE(written.ok()) << road << ", 10:00:" << each.second;
            if (!buffer && each.second == 9) {
                // The window's export of A01's lines, then those of the station without station ID.
                EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 5) << road;
                ASSERT_TRUE(DropLogLines(t.program.testLog(), 5).ok());
            }
        }
        if (!buffer) {
            EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 2) << road;
            ASSERT_TRUE(DropLogLines(t.program.testLog(), 2).ok());
        }

        EXPECT_EQ(rowCount(), 14) << road;
        EXPECT_EQ(test::selectedRows(m_connect, QStringLiteral("SELECT * FROM %1 WHERE %2 = 'A01'")
                                                    .arg(m_table, settings().RemoteDbLogStationIdField))
                      .size(),
                  5)
            << road;
        EXPECT_FALSE(logHoldsRecords(t)) << road << "\n" << log().constData();
        for (const QString& shown : t.ui.messageTexts()) {
            if (!shown.startsWith(QStringLiteral("Data was found")))
                ADD_FAILURE() << road << ": " << shown.toStdString();
        }
    }
}

// Rows of two tests that another program changed, the first line's, which goes alone, and one
// among the lines that go in together: each of those lines is set aside with its reason, told
// once, and every other line goes in.
TEST_P(LogTransfer, ATestTheTableHoldsWithOtherValuesIsSetAsideAndTheLinesAfterItGoIn)
{
    execute(test::createResultTable(m_table, true));
    writeTests(60);
    const QByteArray written = log();
    ASSERT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 60);
    const QString last = settings().RemoteDbLogLastNameField;
    execute(QStringLiteral("DELETE FROM %1 WHERE %2 NOT IN ('Name0', 'Name30')").arg(m_table, last));
    execute(QStringLiteral("UPDATE %1 SET %2 = '07.50'").arg(m_table, settings().RemoteDbLogWristResField));
    t.ui.messages.clear();

    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 60);
    EXPECT_EQ(rowCount(), 60);
    EXPECT_EQ(rowCount(QStringLiteral("DISTINCT ") + last), 60);
    const QList<QByteArray> lines = written.split('\n');
    const QByteArray aside = t.folder.read(QStringLiteral("LOGNOTSENT.TXT"));
    const QList<QByteArray> kept = aside.split('\n');
    ASSERT_EQ(kept.size(), 5) << aside.constData();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(kept[2 * i].startsWith("Not sent: the remote test result table holds a row of this test's"))
            << kept[2 * i].constData();
        EXPECT_TRUE(kept[2 * i].contains("holds \"07.50\" where the test has")) << kept[2 * i].constData();
        EXPECT_EQ(kept[2 * i + 1], lines[i == 0 ? 0 : 30]);
    }
    const std::vector<QString> shown = t.ui.messageTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("2 line(s) of "))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("Line 1 of ")) && shown[1].contains(QStringLiteral("(Name0")))
        << shown[1].toStdString();
}

// A date and time column of text that other writers filled in spellings of their own: the
// import reads each row, and the export finds each, so none goes in a second time.
TEST_P(LogTransfer, ATextDateTimeSpelledOtherwiseIsFoundWhenItsImportedLineIsSentBack)
{
    createHelpsResultTable({QStringLiteral("date_time varchar(30)")});
    test::useResultTable(settings(), m_connect, m_table.toLower());
    const char* const spellings[] = {
        "03-15-2026 08:30:00", "12/16/2026 18:00:05", "2026-12-16T18:00:10", "12-16-2026 6:00:25 PM",
        "2026-12-16 18:00:30.5",
    };
    int id = 0;
    for (const char* spelling : spellings) {
        ++id;
        execute(QStringLiteral("INSERT INTO %1 VALUES ('%2', '%3', 'Name%3', 'Al', 'QA', 'Pass', 'Pass', 'Pass', "
                               "'01.25', '00.95', '01.10', 'A01', '-5')")
                    .arg(m_table, QLatin1StringView(spelling))
                    .arg(id));
    }
    ASSERT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog()));
    ASSERT_EQ(logFields().size(), 5) << log().constData();
    t.ui.messages.clear();

    EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 5);
    EXPECT_EQ(rowCount(), 5);
    EXPECT_EQ(t.ui.messageTexts().back(),
              QStringLiteral("There were 5 duplicate records already in the remote log data base that were not "
                             "inserted"));
}

// An ID column of numbers holds the ID "0042" as 42, which its key takes as one with "0042":
// tests sent again, as the lines of a commit whose answer was lost, are found there, by the
// buffer and by the window's export, whatever the date and time column holds, and the buffer
// empties.
TEST_P(LogTransfer, AnIdColumnOfNumbersHoldsATestWhoseIdHasLeadingZerosOnce)
{
    const EmployeeRecord employees[] = {
        test::EmployeeBuilder().names("Zoe", "Zed").id("PRD-0042").build(),
        test::EmployeeBuilder().names("Doe", "Jane").id("PRD-7").build(),
        test::EmployeeBuilder().names("Roe", "Ray").id("PRD-0100").build(),
        test::EmployeeBuilder().names("Poe", "Pat").id("PRD-1001").build(),
    };
    const QString base = m_table;
    int round = 0;
    for (const char* dateTime : {"timestamp", "varchar(30)"}) {
        const std::string what = std::string("a date and time column of ") + dateTime;
        m_table = base + QStringLiteral("_%1").arg(++round);
        createHelpsResultTable({QStringLiteral("date_time ") + QLatin1StringView(dateTime),
                                QStringLiteral("empid integer")});
        setUpBufferStation(t, m_here, QStringLiteral("A01"));
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray());
        settings().LogDbUsage = LogUsage::FileOnly;
        for (const EmployeeRecord& employee : employees) {
            ASSERT_TRUE(testAt(t, employee).ok()) << what;
            t.clock.advance(1s);
        }
        const QByteArray lines = log();
        t.ui.messages.clear();

        // The next test sends them; the next one after that finds them all again.
        settings().LogDbUsage = LogUsage::Buffer;
        for (int test = 0; test < 2; ++test) {
            const EmployeeRecord next =
                test::EmployeeBuilder().names("New", "Ned").id(QStringLiteral("PRD-%1").arg(500 + test)).build();
            ASSERT_TRUE(testAt(t, next).ok()) << what;
            t.clock.advance(1s);
            EXPECT_FALSE(logHoldsRecords(t)) << what << ", test " << test << "\n" << log().constData();
            t.folder.write(QStringLiteral("LOG.TXT"), lines);
        }
        EXPECT_EQ(rowCount(), 6) << what;
        for (const QString& shown : t.ui.messageTexts())
            EXPECT_FALSE(shown.contains(QStringLiteral("unique key"))) << what << ": " << shown.toStdString();

        // The window's export of a station that stores each test as well finds them too.
        settings().LogDbUsage = LogUsage::Both;
        EXPECT_EQ(ExportLogToRemoteDb(target(), t.program.testLog()), 4) << what;
        EXPECT_EQ(rowCount(), 6) << what;
    }
}

// A look-up that does not answer is no answer: one cut off by the statement time-out (another
// session holds what the query waits for), one refused (a login that may not read the table)
// and one given up at the program's deadline (a lock another session takes as the look-up
// starts, a network path that goes silent). The lines it covered stay in Log.txt and nothing is
// inserted on it, then or once the data base answers, although the table holds their tests in a
// spelling its key does not take for the program's; the message says the look-up failed, why,
// and what lets the lines go.
TEST_P(LogTransfer, ALookUpThatDoesNotAnswerSendsNothingOnItAndSaysWhy)
{
    enum class Trouble { StatementTimeOut, Refused, Deadline };
    const struct {
        const char* what;
        Trouble trouble;
        QStringList named;
    } cases[] = {
        {"cut off by the statement time-out", Trouble::StatementTimeOut,
         {QStringLiteral("did not end within the statement time-out of 1 seconds"),
          QStringLiteral("give the table the indexes the help makes")}},
        {"refused to a login that may not read the table", Trouble::Refused,
         {QStringLiteral("This station's login may not read the table"),
          QStringLiteral("grant the login SELECT on the table")}},
        {"given up at the program's deadline", Trouble::Deadline,
         {QStringLiteral("did not answer within 4 seconds"), QStringLiteral("give the table the indexes the help makes")}},
    };
    const QString inserter = test::postgresConnect(GetParam(), "KORVALE_TEST_PG_INSERT_CONNECT");
    const bool server = isPostgres(GetParam());
    const QString base = m_table;
    const QByteArray newLine = "Doe, Jane, QA-9, 03-15-2026, 08:59:00, Wok, Lok, Rok, 01.25, 00.50, 12.75, A01, -5\r\n";
    const auto loginTimeOut = settings().DbLoginTimeout;
    int round = 0;
    for (const auto& c : cases) {
        // SQLite's driver has no statement time-out and SQLite no logins; one driver shows the
        // network path.
        if ((c.trouble == Trouble::StatementTimeOut && !server)
            || (c.trouble == Trouble::Refused && (!server || inserter.isEmpty()))
            || (c.trouble == Trouble::Deadline && GetParam() == Backend::PostgresAnsi))
            continue;
        m_table = base + QStringLiteral("_%1").arg(++round);
        // The station's table, or the one behind the view that stands for it.
        const QString rows = c.trouble == Trouble::StatementTimeOut ? m_table + QStringLiteral("_rows") : m_table;
        createHelpsResultTable({QStringLiteral("date_time varchar(30)")}, rows);
        const qint64 lockKey = qint64(::getpid()) * 100 + round;
        if (c.trouble == Trouble::StatementTimeOut) {
            // Its rows are read only once a lock that another session may hold is free.
            execute(QStringLiteral("CREATE FUNCTION %1_gate() RETURNS boolean LANGUAGE plpgsql STABLE AS 'BEGIN "
                                   "PERFORM pg_advisory_lock_shared(%2); PERFORM pg_advisory_unlock_shared(%2); "
                                   "RETURN true; END'")
                        .arg(m_table)
                        .arg(lockKey));
            execute(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2 WHERE %1_gate()").arg(m_table, rows));
        }
        // Another writer stored three of A01's tests with the month first and slashes; the log
        // holds them as the import writes them, after a new line.
        for (int n = 1; n <= 3; ++n)
            execute(QStringLiteral("INSERT INTO %1 VALUES ('03/15/2026 09:00:0%2', '%2', 'Name%2', 'Al', 'QA', 'Pass', "
                                   "'Pass', 'Pass', '01.25', '00.95', '01.10', 'A01', '-5')")
                        .arg(rows)
                        .arg(n));
        test::useResultTable(settings(), m_connect, m_table.toLower());
        settings().TestStationId = QStringLiteral("A01");
        settings().LogDbUsage = LogUsage::FileOnly;
        ASSERT_TRUE(ImportLogFromRemoteDb(target(), t.program.testLog())) << c.what;
        ASSERT_EQ(logFields().size(), 3) << c.what;
        const QByteArray lines = newLine + log();
        t.folder.write(QStringLiteral("LOG.TXT"), lines);

        RemoteResultTarget export_ = target();
        std::optional<odbc::Connection> holder;
        std::atomic<bool> taken{false};  // by the worker, which takes the lock
        std::optional<test::LoopbackProxy> proxy;
        if (c.trouble == Trouble::Refused) {
            const QString login = QRegularExpression(QStringLiteral("Uid=([^;]+)")).match(inserter).captured(1);
            execute(QStringLiteral("REVOKE SELECT ON %1 FROM %2").arg(m_table, login));
            settings().RemoteDbLogConnectString = inserter;
        } else if (c.trouble == Trouble::Deadline && server) {
            proxy.emplace(m_connect, test::LinkTrouble{.stallOn = "SELECT date_time"});
            ASSERT_NE(proxy->port(), 0);
            settings().RemoteDbLogConnectString = proxy->connectString();
        } else if (c.trouble == Trouble::Deadline) {
            // Taken once the station is connected, as its first look-up starts: the look-up waits
            // for it, with the connect string's 60 seconds, past the program's deadline.
            export_.beforeLookUp = [&] {
                if (taken.load())
                    return;
                odbc::Result<odbc::Connection> opened = odbc::Connection::open(m_connect, 5s);
                if (opened.ok() && opened.value().execute(QStringLiteral("BEGIN EXCLUSIVE")).ok()) {
                    holder.emplace(std::move(opened.value()));
                    taken.store(true);
                }
            };
        } else {
            odbc::Result<odbc::Connection> opened = odbc::Connection::open(m_connect, 5s);
            ASSERT_TRUE(opened.ok()) << opened.error().detail().toStdString();
            holder.emplace(std::move(opened.value()));
            ASSERT_TRUE(holder->execute(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lockKey)).ok());
        }
        settings().DbLoginTimeout = 1;
        settings().LogDbUsage = LogUsage::Both;
        t.ui.messages.clear();
        EXPECT_EQ(ExportLogToRemoteDb(export_, t.program.testLog()), 0) << c.what;
        EXPECT_TRUE(c.trouble != Trouble::Deadline || server || taken.load()) << c.what;

        // What was held is let go, and a look-up that was given up on ends.
        if (taken.load()) {
            EXPECT_TRUE(holder->execute(QStringLiteral("COMMIT")).ok());
        }
        if (proxy)
            proxy->resume();
        ASSERT_TRUE(WaitForJobWorkers(60s));
        QCoreApplication::processEvents();
        holder.reset();
        EXPECT_EQ(rowCount(), 3) << c.what;
        EXPECT_EQ(log(), lines) << c.what;
        std::vector<QString> shown = t.ui.messageTexts();
        std::erase_if(shown, [](const QString& text) { return text.startsWith(QStringLiteral("Data was found")); });
        ASSERT_EQ(shown.size(), 1u) << c.what;
        for (const QString& named : c.named + QStringList{QStringLiteral("The look-up of line 1 of "),
                                                          QStringLiteral("stay in"),
                                                          QStringLiteral("nothing was sent or dropped on it")})
            EXPECT_TRUE(shown[0].contains(named)) << c.what << ": " << named.toStdString() << "\n"
                                                  << shown[0].toStdString();
        settings().DbLoginTimeout = loginTimeOut;
    }
}

// A test as it ends, refused under an older key of the date and time and ID by another
// station's test: the message says the test is not in the table but kept in the log, and what
// to do; the help's statements for such a table then let the line go.
TEST_P(LogTransfer, ATestRefusedUnderAnOlderKeyByAnotherStationsTestSaysItIsKeptAndTheHelpLetsItGo)
{
    execute(test::createResultTable(m_table, true));
    setUpTwoBufferStations();
    for (test::TestProgram* station : {&t, &other})
        station->program.settings.LogDbUsage = LogUsage::DatabaseOnly;
    const EmployeeRecord employee = test::EmployeeBuilder().names("Doe", "Jane").id("QA-1008").build();
    ASSERT_TRUE(testAt(t, employee).ok());
    (void)testAt(other, employee);
    EXPECT_EQ(rowCount(), 1);
    const QByteArray kept = other.folder.read(QStringLiteral("LOG.TXT"));
    EXPECT_TRUE(kept.contains("Doe, Jane") && kept.contains("B02")) << kept.constData();
    const std::vector<QString> shown = other.ui.messageTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Duplicate"))) << shown[0].toStdString();
    for (const char* named :
         {"The remote test result table holds another test under the same unique key: most likely a test of another "
          "station in the same second",
          "same second (the data base said: ",
          ". This test (Doe Jane, ID 1008, 03-15-2026 09:00:00, station B02) is kept in the log. ",
          "To have such tests stored, make the table's unique key the date and time, ID and station and drop any "
          "older key without the station (see the help: A TABLE MADE FROM AN EARLIER HELP)."})
        EXPECT_TRUE(shown[0].contains(QLatin1StringView(named))) << named << "\n" << shown[0].toStdString();
    if (!isPostgres(GetParam()))
        return;  // the help's statements for such a table are PostgreSQL's

    for (const QString& sql : helpStatements("HelpRemoteResultsDataBase.txt", QStringLiteral("esd_results"), m_table,
                                             "A TABLE MADE FROM AN EARLIER HELP"))
        execute(sql);
    const RemoteResultTarget there{other.program.settings, other.program.login, other.program.messages()};
    EXPECT_EQ(ExportLogToRemoteDb(there, other.program.testLog()), 1);
    EXPECT_EQ(rowCount(), 2);
}

// An insert whose statement the network leaves unanswered is given up at its deadline: the
// message says so once, even to the administrator, and that the test is kept.
TEST_P(LogTransfer, AnInsertGivenUpOnSaysOnceThatTheDataBaseDidNotAnswerAndThatTheTestIsKept)
{
    if (GetParam() != Backend::Postgres)
        GTEST_SKIP() << "a network path stands between a station and a database server only";
    execute(test::createResultTable(m_table, true));
    test::LoopbackProxy proxy(m_connect, {.stallOn = "INSERT INTO"});
    ASSERT_NE(proxy.port(), 0);
    settings().RemoteDbLogConnectString = proxy.connectString();
    settings().DbLoginTimeout = 1;
    settings().LogDbUsage = LogUsage::Both;
    t.program.resultDatabase = &m_here;
    t.program.login.AdminUnlocked = FlagTrue;

    EXPECT_TRUE(testAt(t, test::EmployeeBuilder().names("Doe", "Jane").id("QA-456").build()).ok());
    EXPECT_EQ(proxy.stalled(), 1);
    ASSERT_EQ(t.ui.messageTexts().size(), 1u);
    const QString shown = t.ui.messageTexts().front();
    EXPECT_EQ(shown.count(QStringLiteral("did not answer within 4 seconds")), 1) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("This test is kept in the log. Check that the data base server and the "
                                              "network to it are up.")))
        << shown.toStdString();
    EXPECT_TRUE(logHoldsRecords(t));
    proxy.resume();
    ASSERT_TRUE(WaitForJobWorkers(60s));
    QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Servers, LogTransfer, test::AllBackends, test::backendName);

TEST(LogImport, RemoteWordsBecomeLogStatusesAndAMissingStationColumnTakesTheStationsOwn)
{
    QTemporaryDir folder;
    test::TestProgram t;
    Settings& settings = t.program.settings;
    const QString connect =
        QStringLiteral("Driver=SQLite3;Database=%1").arg(folder.filePath(QStringLiteral("results.db")));
    test::useResultTable(settings, connect, QStringLiteral("ESD_RESULTS"));
    {
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
        ASSERT_TRUE(db.ok());
        ASSERT_TRUE(db.value()
                        .execute(QStringLiteral(
                            "CREATE TABLE ESD_RESULTS (DATE_TIME, EMPID, LAST_NAME, FIRST_NAME, DEPT, WRIST_STATUS, "
                            "LFOOT_STATUS, RFOOT_STATUS, WRIST_RESISTANCE, LFOOT_RESISTANCE, RFOOT_RESISTANCE)"))
                        .ok());
        ASSERT_TRUE(db.value()
                        .execute(QStringLiteral("INSERT INTO ESD_RESULTS VALUES ('03-15-2026 08:01:02', '456', "
                                                "'Doe', 'Jane', 'QA', 'Pass', 'NotUsed', 'High', '01.20', "
                                                "'-', '12.50')"))
                        .ok());
        // A comma in a remote name would shift the fields of the line, and a blank in its place
        // would go back as another name: the row is named and left out.
        ASSERT_TRUE(db.value()
                        .execute(QStringLiteral("INSERT INTO ESD_RESULTS VALUES ('03-15-2026 08:01:03', '457', "
                                                "'Doe', 'Jane, Jr.', 'QA', 'Pass', 'Pass', 'Pass', '01.20', "
                                                "'00.50', '12.50')"))
                        .ok());
    }
    settings.TestStationId = QStringLiteral("B07");
    t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0), QTimeZone(-5 * 3600)));
    ASSERT_TRUE(ImportLogFromRemoteDb({settings, t.program.login, t.program.messages()}, t.program.testLog()));
    EXPECT_EQ(QString::fromLatin1(t.folder.read(QStringLiteral("LOG.TXT"))),
              QStringLiteral("Doe, Jane           , QA-456             , 03-15-2026, 08:01:02, Wok, L--, Rhi, "
                             "01.20, -, 12.50, B07, -5\r\n"));
    ASSERT_EQ(t.ui.messageTexts().size(), 2u);
    EXPECT_TRUE(t.ui.messageTexts().back().contains(
        QStringLiteral("Row 2 (Doe Jane, Jr., ID 457, 03-15-2026 08:01:03, station B07): FIRST_NAME holds \"Jane, "
                       "Jr.\", which would go back as \"Jane  Jr.\"")))
        << t.ui.messageTexts().back().toStdString();

    settings.TestStationId.clear();
    ASSERT_TRUE(ImportLogFromRemoteDb({settings, t.program.login, t.program.messages()}, t.program.testLog()));
    EXPECT_EQ(QString::fromLatin1(t.folder.read(QStringLiteral("LOG.TXT"))),
              QStringLiteral("Doe, Jane           , QA-456             , 03-15-2026, 08:01:02, Wok, L--, Rhi, "
                             "01.20, -, 12.50\r\n"));
}

TEST(LogImport, WithoutAConnectStringItSaysThereIsNothingToImportAndKeepsTheLog)
{
    test::TestProgram t;
    const QByteArray before = "Doe, Jane           , QA-1               , 03-15-2026, 08:01:02, Wok, Lok, Rok\r\n";
    t.folder.write(QStringLiteral("LOG.TXT"), before);
    t.program.settings.RemoteDbLogConnectString.clear();
    EXPECT_FALSE(ImportLogFromRemoteDb({t.program.settings, t.program.login, t.program.messages()}, t.program.testLog()));
    EXPECT_EQ(t.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("No remote log data base is set up: there is nothing to import.  Enter "
                                                  "its connect string in the Remote Log data base setup window.")});
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), before);
}

TEST(LogExportConnection, NoConnectionIsToldForThreeSecondsWithoutThePasswordAndSendsNothing)
{
    test::TestProgram t;
    test::useResultTable(t.program.settings, QStringLiteral("Driver=NoSuchDriver;PWD={top;secret};Database=x"),
                         QStringLiteral("ESD_RESULTS"));
    t.program.login.AdminUnlocked = FlagTrue;
    t.folder.write(QStringLiteral("LOG.TXT"),
                   "Doe, Jane           , QA-1               , 03-15-2026, 08:01:02, Wok, Lok, Rok,  01.25,  00.95,  "
                   "01.10\r\n");
    EXPECT_EQ(ExportLogToRemoteDb({t.program.settings, t.program.login, t.program.messages()}, t.program.testLog()), 0);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    const test::ScriptedUserInteraction::MessageShown& shown = t.ui.messages.front();
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Error opening Remote Test Result data base. Error # ")))
        << shown.text.toStdString();
    EXPECT_FALSE(shown.text.contains(QStringLiteral("secret")));
    EXPECT_EQ(shown.ticks, 3 * 4 + 1);  // quarter seconds, with the tick that closes it
}

}  // namespace
}  // namespace korvale
