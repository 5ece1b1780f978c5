// A station whose remote test-result database goes silent after the login, as a server host
// that vanishes or a cable pulled leaves it: the station answers the meter, gives the insert up
// at its deadline and keeps the test in the log, and goes on with the next test.
#include "../../station/ui/MeterStation.h"
#include "../RemoteResultSettings.h"
#include "EventWait.h"
#include "LoopbackProxy.h"
#include "ReportDueOnStall.h"
#include "common/Job.h"
#include "platform/Odbc.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteResultDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

class UnansweredResultDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
        if (connect.isEmpty())
            GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this test needs";
        table = QStringLiteral("unanswered_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        {
            odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
            ASSERT_TRUE(db.ok()) << db.error().detail().toStdString();
            ASSERT_TRUE(db.value().execute(test::createResultTable(table, true)).ok());
        }
        proxy = std::make_unique<test::LoopbackProxy>(connect, test::LinkTrouble{.stallOn = "INSERT INTO " + table.toLatin1()});
        ASSERT_NE(proxy->port(), 0);
        database = std::make_unique<RemoteResultDatabase>(program);
        program.resultDatabase = database.get();
        test::useResultTable(program.settings, proxy->connectString(), table);
        program.settings.LogDbUsage = LogUsage::DatabaseOnly;
        program.settings.DbLoginTimeout = 1;
        deadline = RemoteCallDeadline(program.settings);
    }

    void TearDown() override
    {
        if (!proxy)
            return;
        proxy->resume();
        EXPECT_TRUE(WaitForJobWorkers(60s));
        odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
        if (db.ok())
            db.value().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    }

    QString connect;
    QString table;
    std::unique_ptr<test::LoopbackProxy> proxy;
    test::MeterStation station;
    Program& program = station.t.program;
    std::unique_ptr<RemoteResultDatabase> database;
    std::chrono::milliseconds deadline{};
};

TEST_F(UnansweredResultDatabase, TheTestIsAnsweredAndLoggedAtTheDeadlineAndSoIsTheNextOne)
{
    // The insert of the first test goes out and never gets an answer.
    station.startTest();
    QElapsedTimer waited;
    waited.start();
    station.port->inject(test::ExampleReply);
    EXPECT_GE(waited.elapsed(), deadline.count() - 5);
    // Only a hang gets here.
    EXPECT_LT(waited.elapsed(), (deadline + 60s).count());
    EXPECT_EQ(proxy->stalled(), 1);
    ASSERT_EQ(station.port->writes.size(), 1u) << "the meter has its answer";
    EXPECT_EQ(station.logLines().size(), 1);
    const std::vector<QString> told = station.t.ui.messageTexts();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Error inserting test data in the Remote Test Result data base. ")))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("did not answer"))) << told[0].toStdString();

    // The next test, a second later, is answered and logged while the first insert is still out.
    station.finishPulse();
    station.meter->requestTestWindowClose();
    station.t.clock.advance(1s);
    station.startTest();
    station.port->inject(test::ExampleReply);
    EXPECT_EQ(station.port->writes.size(), 2u);
    EXPECT_EQ(station.logLines().size(), 2);
    EXPECT_EQ(proxy->stalled(), 1) << "no second insert was sent after the first";
    ASSERT_EQ(station.t.ui.messageTexts().size(), 2u);
    EXPECT_TRUE(station.t.ui.messageTexts()[1].contains(QStringLiteral("still busy with the test before")));

    // The network comes back: the first insert's late answer changes nothing here.
    const QStringList logged = station.logLines();
    proxy->resume();
    ASSERT_TRUE(WaitForJobWorkers(60s));
    QCoreApplication::processEvents();
    EXPECT_EQ(station.logLines(), logged);
    EXPECT_EQ(station.t.ui.messageTexts().size(), 2u);
}

// A report that falls due while the insert waits runs once that wait has returned: the test is
// logged at the insert's deadline, not once the report has ended.
TEST_F(UnansweredResultDatabase, AReportThatFallsDueDuringTheInsertRunsOnceTheTestIsLogged)
{
    std::optional<qsizetype> loggedAtReportStart;
    test::ReportDueOnStall report(station.t, *proxy, [&] { loggedAtReportStart = station.logLines().size(); });

    station.startTest();
    QElapsedTimer waited;
    waited.start();
    station.port->inject(test::ExampleReply);
    EXPECT_GE(waited.elapsed(), deadline.count() - 5);
    EXPECT_LT(waited.elapsed(), (deadline + 30s).count()) << "the report held the insert's wait";
    EXPECT_TRUE(report.tickCame()) << "the tick came during the insert's wait";
    EXPECT_EQ(station.logLines().size(), 1);
    EXPECT_FALSE(loggedAtReportStart.has_value()) << "the report started inside the insert's wait";

    report.release();
    ASSERT_TRUE(test::waitUntil([&] { return report.ended(); }, 60s));
    EXPECT_EQ(loggedAtReportStart, 1);
    EXPECT_TRUE(station.t.folder.read(QStringLiteral("GENREPORTS.TXT")).contains("3/16/2026 09:00"));
    EXPECT_EQ(report.scheduler().state(), AutoFrm::State::Running);
}

}  // namespace
}  // namespace korvale
