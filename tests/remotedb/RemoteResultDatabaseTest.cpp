// The log writer with the remote test-result database behind it, on SQLite through its ODBC
// driver: each result-database usage puts the test where it says, and never loses it.
#include "remotedb/RemoteResultDatabase.h"

#include "EmployeeBuilder.h"
#include "OdbcDrivers.h"
#include "TestProgram.h"
#include "common/TestLog.h"
#include "platform/Odbc.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Registers the ODBC drivers environment, which gtest sets up before any test of this file runs.
const auto* const drivers = ::testing::AddGlobalTestEnvironment(new test::OdbcDrivers);

TEST(RemoteResultDatabase, EachUsagePutsTheTestWhereItSaysAndAnUnreachableDatabaseLosesNone)
{
    // In every unreachable case the test falls back to one log line and one message, with no row,
    // so none of the seven usages loses the test.
    const struct {
        const char* what;
        qint32 usage;
        bool reachable;
        int rows;
        int lines;
        int messages;
    } cases[] = {
        {"both", LogUsage::Both, true, 1, 1, 0},
        {"database only", LogUsage::DatabaseOnly, true, 1, 0, 0},
        {"log as buffer, sent and dropped", LogUsage::Buffer, true, 1, 0, 0},
        {"log only", LogUsage::FileOnly, true, 0, 1, 0},
        {"both, unreachable", LogUsage::Both, false, 0, 1, 1},
        {"database only, unreachable", LogUsage::DatabaseOnly, false, 0, 1, 1},
        {"log as buffer, unreachable", LogUsage::Buffer, false, 0, 1, 1},
    };
    // A fresh folder, program and database object for each case keeps rows, log lines and messages
    // from passing into the next case.
    for (const auto& c : cases) {
        QTemporaryDir folder;
        test::TestProgram t;
        RemoteResultDatabase database(t.program);
        // The program writes results through this pointer to the object created on the line
        // before.
        t.program.resultDatabase = &database;
        const QString reachable =
            QStringLiteral("Driver=SQLite3;Database=%1").arg(folder.filePath(QStringLiteral("results.db")));
        {
            // The connection is made in its own scope, so it is destroyed before the log writer
            // opens the same SQLite file.
            odbc::Result<odbc::Connection> db = odbc::Connection::open(reachable, 5s);
            ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
            // The columns carry no types, which SQLite accepts.
            ASSERT_TRUE(db.value()
                            .execute(QStringLiteral(
                                "CREATE TABLE ESD_RESULTS (DATE_TIME, EMPID, LAST_NAME, FIRST_NAME, DEPT, "
                                "WRIST_STATUS, LFOOT_STATUS, RFOOT_STATUS, WRIST_RESISTANCE, LFOOT_RESISTANCE, "
                                "RFOOT_RESISTANCE, STATION, GMT_DIFF)"))
                            .ok());
        }
        t.program.settings.LogDbUsage = c.usage;
        t.program.settings.RemoteDbLogConnectString =
            c.reachable ? reachable : QStringLiteral("Driver=NoSuchDriver;Database=x");
        t.program.employees.append(test::EmployeeBuilder()
                                       .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
                                       .id(QStringLiteral("PRD-1234"))
                                       .build());
        t.program.employees.CurrentEmployee = 0;
        // A fixed time with a UTC offset of minus five hours, so neither the time nor its offset
        // depends on the machine.
        t.clock.set(QDateTime(QDate(2026, 3, 15), QTime(8, 30), QTimeZone(-5 * 3600)));
        CurrentTest& test = t.program.test;
        test.WristStatus = QStringLiteral("Wok");
        test.LeftStatus = QStringLiteral("Lok");
        test.RightStatus = QStringLiteral("Rok");
        test.WristReading = 1.25f;
        test.LeftReading = 0.95f;
        test.RightReading = 1.1f;
        QString station = QStringLiteral("A01");

        // Writes the test; if the write asks for a transfer, the loop after it runs events until
        // the request is cleared.
        WriteTestLogLine(t.program.testLog(), t.program.messages(), t.program.employees, t.program.test, station);
        // The station's event loop then sends the buffer.
        while (t.program.logTransfer.transferAsked)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

        // The count is taken through a new connection; it should be zero for the file-only case
        // and for every unreachable case.
        const QList<QStringList> count =
            korvale::test::selectedRows(reachable, QStringLiteral("SELECT COUNT(*) FROM ESD_RESULTS"));
        ASSERT_EQ(count.size(), 1) << c.what;
        // The count comes back as text and is trimmed before it is parsed.
        EXPECT_EQ(count[0].value(0).trimmed().toInt(), c.rows) << c.what;
        // A missing LOG.TXT counts as no lines, which is what the reachable database-only and
        // buffer cases expect.
        const QByteArray log = t.folder.exists(QStringLiteral("LOG.TXT")) ? t.folder.read(QStringLiteral("LOG.TXT"))
                                                                          : QByteArray();
        // Each log line for this employee holds "Doe, Jane" once, so the count of that text is the
        // number of lines; the log is printed if the check fails.
        EXPECT_EQ(log.count("Doe, Jane"), c.lines) << c.what << "\n" << log.constData();
        EXPECT_EQ(t.ui.messages.size(), size_t(c.messages)) << c.what;
    }
}

}  // namespace
}  // namespace korvale
