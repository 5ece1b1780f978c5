// A station whose remote employee database goes silent after the login: the look-up of an
// unknown badge is given up at its deadline, whatever else falls due while it waits.
#include "../../station/ui/MeterStation.h"
#include "EventWait.h"
#include "LoopbackProxy.h"
#include "ReportDueOnStall.h"
#include "common/Job.h"
#include "remotedb/RemoteCall.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "station/ui/Identification.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <unistd.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

class UnansweredEmployeeDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
        if (connect.isEmpty())
            GTEST_SKIP() << "KORVALE_TEST_PG_CONNECT is not set: scripts/test starts the PostgreSQL server this test needs";
        // The query never gets past the proxy, so the table need not exist on the server.
        const QString table =
            QStringLiteral("unanswered_emp_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
        proxy =
            std::make_unique<test::LoopbackProxy>(connect, test::LinkTrouble{.stallOn = "FROM " + table.toLatin1()});
        ASSERT_NE(proxy->port(), 0);
        Settings& s = program.settings;
        s.RemoteDbNamesConnectString = proxy->connectString();
        s.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + table;
        s.NamesDbUsage = NamesUsage::DatabaseWhenMissing;
        s.DbLoginTimeout = 1;
        deadline = RemoteCallDeadline(s);
    }

    void TearDown() override
    {
        if (!proxy)
            return;
        proxy->resume();
        EXPECT_TRUE(WaitForJobWorkers(60s));
    }

    std::unique_ptr<test::LoopbackProxy> proxy;
    test::MeterStation station;
    Program& program = station.t.program;
    RemoteEmployeeDatabase remote{program};
    Identification identification{program, *station.meter, remote};
    std::chrono::milliseconds deadline{};
};

// A report that falls due while a badge is looked up runs once the look-up has returned: the
// badge is answered at the look-up's deadline, not once the report has ended.
TEST_F(UnansweredEmployeeDatabase, AReportThatFallsDueDuringALookUpRunsOnceTheBadgeIsAnswered)
{
    std::optional<size_t> toldAtReportStart;
    test::ReportDueOnStall report(station.t, *proxy, [&] { toldAtReportStart = station.t.ui.messageTexts().size(); });

    // Badge 888 is not in the names file: the database is asked.
    QElapsedTimer waited;
    waited.start();
    identification.IdentifyEntry(QStringLiteral("888"));
    EXPECT_GE(waited.elapsed(), deadline.count() - 5);
    EXPECT_LT(waited.elapsed(), (deadline + 30s).count()) << "the report held the look-up's wait";
    EXPECT_TRUE(report.tickCame()) << "the tick came during the look-up's wait";
    EXPECT_EQ(proxy->stalled(), 1);
    EXPECT_FALSE(toldAtReportStart.has_value()) << "the report started inside the look-up's wait";
    // The look-up said why it gave up, and the badge was answered as not found.
    const std::vector<QString> told = station.t.ui.messageTexts();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Problem getting query or finding employee from the remote data base. ")))
        << told[0].toStdString();
    EXPECT_FALSE(station.meter->testWindow());

    report.release();
    ASSERT_TRUE(test::waitUntil([&] { return report.ended(); }, 60s));
    EXPECT_EQ(toldAtReportStart, told.size());
    EXPECT_EQ(report.scheduler().state(), AutoFrm::State::Running);
}

}  // namespace
}  // namespace korvale
