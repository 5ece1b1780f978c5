// Stations on several PCs share one Names.txt. These tests run real station processes against
// one file: killed in the middle of rewrites, and changing it at the same moment.
#include "common/NamesFile.h"

#include "NamesTestData.h"
#include "TestProgram.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <thread>

namespace korvale {
namespace {

QString stationProgram()
{
    return QStringLiteral(KORVALE_NAMES_FILE_STATION);
}

QByteArray nextLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return {};
    }
    return process.readLine().trimmed();
}

bool waitForLine(QProcess& process, const QByteArray& line)
{
    return nextLine(process) == line;
}

std::vector<EmployeeRecord> withFirstName(std::vector<EmployeeRecord> records, const QString& firstName)
{
    for (EmployeeRecord& r : records) {
        r.EmpFirstName = firstName;
        r.rebuildFullName();
    }
    return records;
}

TEST(NamesFileSharing, AStationKilledWhileRewritingLeavesAWholeFile)
{
    test::TestProgram t;
    const std::vector<EmployeeRecord> alpha = withFirstName(test::sampleEmployees(400), QStringLiteral("Alpha"));
    const std::vector<EmployeeRecord> beta = withFirstName(alpha, QStringLiteral("Beta"));
    t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(alpha));

    // Each kill lands inside the first, second or third rewrite: the station says when each
    // begins and how long the one before took, and the kill follows the start by a random part
    // of that. Whatever the speed of the machine, the kills so fall among the rewrites.
    std::mt19937 random(20260315);
    std::uniform_int_distribution<int> rewrites(1, 3);
    std::uniform_real_distribution<double> partOfRewrite(0.0, 1.0);
    int alphas = 0;
    int betas = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(kill);
        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(stationProgram(), {t.folder.path(), QStringLiteral("flip")});
        ASSERT_TRUE(waitForLine(station, "ready"));
        qint64 rewriteUs = 0;
        for (int rewrite = rewrites(random); rewrite > 0; --rewrite) {
            const QByteArray line = nextLine(station);
            ASSERT_TRUE(line.startsWith("rewriting ")) << line.toStdString();
            rewriteUs = line.sliced(10).toLongLong();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(partOfRewrite(random) * double(rewriteUs))));
        station.kill();
        ASSERT_TRUE(station.waitForFinished(30000));
        ASSERT_EQ(station.exitStatus(), QProcess::CrashExit) << "the station stopped by itself";

        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages())) << qPrintable(t.ui.messageTexts().back());
        const bool isAlpha = t.program.employees[0].EmpFirstName == QLatin1StringView("Alpha");
        test::expectSameTable(t.program.employees, isAlpha ? alpha : beta);
        ++(isAlpha ? alphas : betas);
    }
    // The kills fell among the rewrites: each kind of file was left.
    EXPECT_GT(betas, 0);
    EXPECT_GT(alphas, 0);
}

TEST(NamesFileSharing, TwoStationsChangingDifferentEmployeesAtOnceBothKeepTheirChange)
{
    test::TestProgram t;
    const std::vector<EmployeeRecord> records = test::sampleEmployees(2000);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(records));
        const int first = 3 + round * 7;
        const int second = 1500 - round * 11;
        std::vector<std::unique_ptr<QProcess>> stations;
        for (const int n : {first, second}) {
            auto station = std::make_unique<QProcess>();
            station->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            station->start(stationProgram(), {t.folder.path(), QStringLiteral("rename"), records[size_t(n)].EmpId,
                                              QStringLiteral("Changed%1").arg(n)});
            stations.push_back(std::move(station));
        }
        // Both have read the same file before either writes.
        for (auto& station : stations)
            ASSERT_TRUE(waitForLine(*station, "ready"));
        for (auto& station : stations)
            station->write("go\n");
        int rereads = 0;
        for (auto& station : stations) {
            ASSERT_TRUE(station->waitForFinished(60000));
            EXPECT_EQ(station->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(station->exitCode(), 0);
            rereads += station->readAll().trimmed() == "reread" ? 1 : 0;
        }
        // Whichever wrote second found the first one's file and made its change on it.
        EXPECT_EQ(rereads, 1);

        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        std::vector<EmployeeRecord> expected = records;
        for (const int n : {first, second}) {
            expected[size_t(n)].EmpFirstName = QStringLiteral("Changed%1").arg(n);
            expected[size_t(n)].rebuildFullName();
        }
        test::expectSameTable(t.program.employees, expected);
    }
}

}  // namespace
}  // namespace korvale
