// Stations on several PCs share one Log.txt. These tests run real processes against one file.
#include "common/LogLine.h"

#include "ProgramFolder.h"
#include "platform/CodePage.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace korvale {
namespace {

constexpr int LinesPerStation = 2000;

struct Station {
    QString task;
    int number;
    int count;
};

enum class LockSetting { On, Off };

void runStations(const QString& logPath, const std::vector<Station>& stations, LockSetting lock = LockSetting::On)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const Station& s : stations) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral(KORVALE_LOG_SHARING_STATION),
                       {logPath, QString::number(s.number), QString::number(s.count), s.task,
                        lock == LockSetting::On ? QStringLiteral("1") : QStringLiteral("0")});
        processes.push_back(std::move(process));
    }
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& p = *processes[i];
        ASSERT_TRUE(p.waitForFinished(120000)) << "station " << stations[i].number;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << "station " << stations[i].number << " could not write";
    }
}

// Every line must be a whole test line of one of the appending stations, each written once,
// and each station's lines must stand in the order it wrote them (which is also their order
// in time, so a repair keeps it).
void expectEveryLineOnce(const QByteArray& log, int stations)
{
    const QStringList lines = splitLines(QString::fromLatin1(log));
    EXPECT_EQ(lines.size(), stations * LinesPerStation);
    std::set<std::pair<int, int>> seen;
    std::map<int, int> last;
    LogLine record;
    for (const QString& line : lines) {
        ASSERT_EQ(record.ParseLine(line, 2026), FlagTrue) << qPrintable(line);
        const int station = record.LName.mid(7).toInt();
        const int number = record.ID.toInt();
        EXPECT_EQ(record.LName, QStringLiteral("Station%1").arg(station)) << qPrintable(line);
        EXPECT_EQ(record.Station, QStringLiteral("S%1").arg(station)) << qPrintable(line);
        EXPECT_EQ(record.RRes, QStringLiteral(" 01.10")) << qPrintable(line);
        EXPECT_FALSE(record.GmtTimeDiff.isEmpty()) << qPrintable(line);
        EXPECT_TRUE(seen.insert({station, number}).second) << "twice: " << qPrintable(line);
        const auto previous = last.find(station);
        EXPECT_TRUE(previous == last.end() || previous->second + 1 == number) << qPrintable(line);
        last[station] = number;
    }
    EXPECT_EQ(seen.size(), size_t(stations * LinesPerStation));
}

TEST(LogSharing, EightStationsAppendingWithTheLockLoseAndTearNoLine)
{
    test::ProgramFolder folder;
    const QString log = folder.filePath(QStringLiteral("LOG.TXT"));
    std::vector<Station> stations;
    for (int n = 0; n < 8; ++n)
        stations.push_back({QStringLiteral("append"), n, LinesPerStation});
    runStations(log, stations);
    expectEveryLineOnce(folder.read(QStringLiteral("LOG.TXT")), 8);
}

// A repair, and the rewrite that drops the lines a transfer sent, replace the log whole while
// the others append: with the lock setting or without it, every line appended up to the
// replacement must reach the new file.
TEST(LogSharing, RepairsWhileStationsAppendKeepEveryLine)
{
    for (const LockSetting lock : {LockSetting::On, LockSetting::Off}) {
        SCOPED_TRACE(lock == LockSetting::On ? "lock on" : "lock off");
        test::ProgramFolder folder;
        const QString log = folder.filePath(QStringLiteral("LOG.TXT"));
        std::vector<Station> stations;
        for (int n = 0; n < 4; ++n)
            stations.push_back({QStringLiteral("append"), n, LinesPerStation});
        stations.push_back({QStringLiteral("repair"), 9, 60});
        stations.push_back({QStringLiteral("rewrite"), 8, 60});
        runStations(log, stations, lock);
        expectEveryLineOnce(folder.read(QStringLiteral("LOG.TXT")), 4);
    }
}

}  // namespace
}  // namespace korvale
