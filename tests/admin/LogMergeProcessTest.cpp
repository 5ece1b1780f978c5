// The log merge against real processes: a merge killed at its steps, and stations that append
// to the logs while merges run.
#include "StationProcess.h"
#include "TestProgram.h"
#include "admin/LogMerge.h"
#include "common/Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

namespace korvale {
namespace {

using test::TestProgram;

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// How often each line occurs.
std::map<QByteArray, int> countLines(const QByteArray& bytes)
{
    std::map<QByteArray, int> counts;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            ++counts[line];
    }
    return counts;
}

// How the lines of `bytes` differ from `expected`, each once: "missing 0, repeated 0, cut 0"
// when they do not.
std::string tally(const QByteArray& bytes, const std::map<QByteArray, int>& expected)
{
    int missing = 0;
    int repeated = 0;
    int cut = 0;
    const std::map<QByteArray, int> counts = countLines(bytes);
    for (const auto& [line, count] : counts) {
        if (!expected.count(line))
            cut += count;
        else if (count > 1)
            repeated += count - 1;
    }
    for (const auto& [line, count] : expected)
        missing += counts.count(line) ? 0 : 1;
    return "missing " + std::to_string(missing) + ", repeated " + std::to_string(repeated) + ", cut "
           + std::to_string(cut);
}

// `who`'s tests, a minute apart, so that the logs interleave in time.
QByteArray tests(int who, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += QStringLiteral("Name%1, Al, G-%2, 03-15-2026, %3:%4:00, Wok, Lok, Rok,   1.25,   0.95,   1.10, S%1\r\n")
                     .arg(who)
                     .arg(i)
                     .arg(8 + i / 60, 2, 10, QLatin1Char('0'))
                     .arg(i % 60, 2, 10, QLatin1Char('0'))
                     .toLatin1();
    }
    return bytes;
}

// A program folder of its own with a local log and the logs of two stations.
struct Site {
    QString dir;
    static constexpr int Stations = 2;

    explicit Site(const QString& folder)
        : dir(folder)
    {
        QStringList folders;
        for (int n = 1; n <= Stations; ++n) {
            QDir().mkpath(station(n));
            write(stationFile(n, "Log.txt"), tests(n, 50));
            folders << station(n);
        }
        write(dir + QStringLiteral("log.txt"), tests(0, 50));
        write(dir + QStringLiteral("NetList.txt"), folders.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    QString station(int n) const { return dir + QStringLiteral("station%1").arg(n); }
    QString stationFile(int n, const char* name) const { return station(n) + QLatin1Char('/') + QLatin1String(name); }

    bool anyStationLog() const
    {
        for (int n = 1; n <= Stations; ++n) {
            if (QFile::exists(stationFile(n, "Log.txt")) || QFile::exists(stationFile(n, "LogMerging.txt")))
                return true;
        }
        return false;
    }

    // Every line in the local log once, and each station's lines once in its history.
    void expectEveryLineOnce() const
    {
        std::map<QByteArray, int> expected = countLines(tests(0, 50));
        for (int n = 1; n <= Stations; ++n) {
            const std::map<QByteArray, int> own = countLines(tests(n, 50));
            expected.insert(own.begin(), own.end());
            EXPECT_EQ(countLines(read(stationFile(n, "LogHist.txt"))), own) << "station " << n;
        }
        EXPECT_EQ(countLines(read(dir + QStringLiteral("log.txt"))), expected);
    }
};

// The merge's waits for a lock that another process holds are real, as those processes run
// meanwhile: a test clock would use up every try at once.
Outcome merge(TestProgram& t)
{
    test::StationClock clock;
    return MergeStationLogs(t.program.files, t.program.codePage(), clock);
}

TEST(LogMergeProcessTest, AMergeKilledAtAnyStepIsFinishedByTheNext)
{
    TestProgram t;
    const std::pair<const char*, const char*> stops[] = {
        {"aside", "1"}, {"replaced", "1"}, {"archived", "1"}, {"archived", "2"}};
    int run = 0;
    for (const auto& [step, occurrence] : stops) {
        SCOPED_TRACE(std::string(step) + " " + occurrence);
        const Site site(t.folder.path() + QStringLiteral("site%1/").arg(++run));

        QProcess merger;
        merger.start(QStringLiteral(KORVALE_LOG_MERGE_STATION),
                     {site.dir, QString::fromLatin1(step), QString::fromLatin1(occurrence)});
        ASSERT_TRUE(merger.waitForStarted());
        QByteArray said;
        while (!said.contains('\n') && merger.waitForReadyRead(60000))
            said += merger.readAllStandardOutput();
        ASSERT_EQ(said, QByteArray("at ") + step + "\n");
        ::kill(pid_t(merger.processId()), SIGKILL);
        ASSERT_TRUE(merger.waitForFinished());

        t.program.files.ProgramDir = site.dir;
        for (int merges = 0; merges < 3 && site.anyStationLog(); ++merges)
            EXPECT_TRUE(merge(t).ok());
        EXPECT_FALSE(site.anyStationLog());
        site.expectEveryLineOnce();
    }
}

// The station's lines reach its history only in part when the merge is killed in the middle
// of the write (the file size limit does it at a byte it chooses): the next merge leaves
// every line in the history once and none cut, whether the log was copied whole (CR LF
// lines) or line by line.
TEST(LogMergeProcessTest, AMergeKilledWhileItArchivesLeavesEveryHistoryLineOnceAfterTheNext)
{
    TestProgram t;
    const QByteArray older = tests(9, 15000);
    const QByteArray stationLines = tests(1, 20000);
    const struct {
        const char* what;
        QByteArray log;
    } cases[] = {
        {"CR LF lines", stationLines},
        {"LF lines", QByteArray(stationLines).replace("\r\n", "\n")},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString dir = t.folder.path() + QStringLiteral("site%1/").arg(++run);
        const QString station = dir + QStringLiteral("station1");
        const QString history = station + QStringLiteral("/LogHist.txt");
        QDir().mkpath(station);
        write(dir + QStringLiteral("log.txt"), tests(0, 50));
        write(dir + QStringLiteral("NetList.txt"), station.toLocal8Bit() + "\r\n");
        write(station + QStringLiteral("/Log.txt"), c.log);
        write(history, older);

        // Past the new local log, half way into the station's lines in the history.
        const qint64 limit = older.size() + stationLines.size() / 2 + 7;
        ASSERT_LT(tests(0, 50).size() + stationLines.size(), limit);
        QProcess merger;
        merger.start(QStringLiteral(KORVALE_LOG_MERGE_STATION),
                     {dir, QStringLiteral("limit"), QString::number(limit)});
        ASSERT_TRUE(merger.waitForFinished(120000));
        ASSERT_EQ(merger.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(merger.exitCode(), SIGXFSZ);
        ASSERT_EQ(QFileInfo(history).size(), limit) << "killed while it archived";

        t.program.files.ProgramDir = dir;
        EXPECT_TRUE(merge(t).ok());
        std::map<QByteArray, int> expected = countLines(older);
        const std::map<QByteArray, int> own = countLines(stationLines);
        expected.insert(own.begin(), own.end());
        EXPECT_EQ(tally(read(history), expected), "missing 0, repeated 0, cut 0");
        EXPECT_TRUE(read(history).endsWith("\r\n"));
        EXPECT_FALSE(QFile::exists(station + QStringLiteral("/LogMerging.txt")));
    }
}

// A station appends to its log and the server's own station to the local log while merges
// run one after the other: every line ends up in the local log once.
TEST(LogMergeProcessTest, LinesAppendedDuringMergesAreNeitherLostNorDoubled)
{
    constexpr int Lines = 1000;
    TestProgram t;
    const QString station = t.folder.path() + QStringLiteral("station1");
    QDir().mkpath(station);
    t.folder.write(QStringLiteral("NetList.txt"), station.toLocal8Bit() + "\r\n");
    const QString logs[] = {station + QStringLiteral("/Log.txt"), t.folder.filePath(QStringLiteral("log.txt"))};
    QProcess appenders[2];
    for (int i = 0; i < 2; ++i) {
        appenders[i].setProcessChannelMode(QProcess::ForwardedChannels);
        appenders[i].start(QStringLiteral(KORVALE_LOG_SHARING_STATION),
                           {logs[i], QString::number(i + 1), QString::number(Lines), QStringLiteral("append"),
                            QStringLiteral("1")});
        ASSERT_TRUE(appenders[i].waitForStarted());
    }
    int merges = 0;
    while (appenders[0].state() != QProcess::NotRunning || appenders[1].state() != QProcess::NotRunning) {
        EXPECT_TRUE(merge(t).ok());
        ++merges;
        appenders[0].waitForFinished(1);
        appenders[1].waitForFinished(1);
    }
    for (QProcess& appender : appenders)
        EXPECT_EQ(appender.exitCode(), 0);
    EXPECT_TRUE(merge(t).ok());

    const std::map<QByteArray, int> local = countLines(t.folder.read(QStringLiteral("log.txt")));
    EXPECT_EQ(local.size(), size_t(2 * Lines)) << "after " << merges << " merges";
    for (const auto& [line, count] : local)
        EXPECT_EQ(count, 1) << line.constData();
    EXPECT_EQ(countLines(read(station + QStringLiteral("/LogHist.txt"))).size(), size_t(Lines));
    EXPECT_FALSE(QFile::exists(station + QStringLiteral("/Log.txt")));
}

}  // namespace
}  // namespace korvale
