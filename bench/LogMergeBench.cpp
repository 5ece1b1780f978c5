// Merging the logs of 8 stations of 1,000,000 lines each into a local log of 2,000,000 lines
// (10,000,000 lines, about 1 GB, once merged), side by side with `sort -m` over the same nine
// files in the same run. Cold: the files are dropped from the page cache before each run of
// either; warm: they were just read. The files are put back (as second names of the
// fixture's files) before each run, outside the time measured.
#include "BenchSupport.h"

#include "admin/LogMerge.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

constexpr int Stations = 8;
constexpr int StationLines = 1000000;
constexpr int LocalLines = 2000000;

// The tests of one log, in time order, interleaved with the other logs' and across a year's
// end: `lines` lines from `start` seconds after 20 December 2025, `step` seconds apart.
void writeLog(const QString& path, int who, int lines, qint64 start, qint64 step)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    const QDateTime base(QDate(2025, 12, 20), QTime(0, 0));
    QByteArray chunk;
    QDate day;
    QByteArray dayText;
    for (int i = 0; i < lines; ++i) {
        const qint64 second = start + i * step;
        const QDate date = base.date().addDays(second / 86400);
        if (date != day) {
            day = date;
            dayText = date.toString(QStringLiteral("MM-dd-yyyy")).toLatin1();
        }
        const qint64 inDay = second % 86400;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
        chunk += "Name" + QByteArray::number(who) + "-" + QByteArray::number(i % 5000) + ", First, PRD-"
                 + QByteArray::number(100000 + i % 5000) + ", " + dayText + ", " + time
                 + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, S" + QByteArray::number(who) + ", -5\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

struct Fixture {
    Fixture()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("fixture")));
        writeLog(fixtureFile(0), 0, LocalLines, 0, 4);
        for (int s = 1; s <= Stations; ++s)
            writeLog(fixtureFile(s), s, StationLines, s, 8);
    }

    QString fixtureFile(int n) const { return dir.filePath(QStringLiteral("fixture/%1.txt").arg(n)); }
    QString site() const { return dir.filePath(QStringLiteral("site")); }
    QString stationFolder(int s) const { return site() + QStringLiteral("/station%1").arg(s); }

    // The program folder as before a merge: the local log and every station's log.
    void setUp() const
    {
        QDir(site()).removeRecursively();
        QDir().mkpath(site());
        QStringList folders;
        for (int s = 0; s <= Stations; ++s) {
            const QString target = s == 0 ? site() + QStringLiteral("/log.txt") : stationFolder(s) + QStringLiteral("/Log.txt");
            if (s > 0) {
                QDir().mkpath(stationFolder(s));
                folders << stationFolder(s);
            }
            if (::link(qPrintable(fixtureFile(s)), qPrintable(target)) != 0)
                qFatal("cannot put %s in place", qPrintable(target));
        }
        QFile list(site() + QStringLiteral("/NetList.txt"));
        if (!list.open(QIODevice::WriteOnly))
            qFatal("cannot write NetList.txt");
        list.write(folders.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    void dropFromCache() const
    {
        for (int s = 0; s <= Stations; ++s) {
            const int fd = ::open(qPrintable(fixtureFile(s)), O_RDONLY);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }

    QStringList sortInputs() const
    {
        QStringList files;
        for (int s = 0; s <= Stations; ++s)
            files << fixtureFile(s);
        return files;
    }

    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/log-merge-bench-XXXXXX")};
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

double sortMerge(const Fixture& f)
{
    QProcess sort;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    sort.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    sort.start(QStringLiteral("sort"),
               QStringList{QStringLiteral("-m"), QStringLiteral("-o"), f.dir.filePath(QStringLiteral("sorted.txt"))}
                   + f.sortInputs());
    if (!sort.waitForFinished(-1) || sort.exitCode() != 0)
        qFatal("sort -m failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

void mergeSideBySide(benchmark::State& state, bool cold)
{
    const Fixture& f = fixture();
    double sortTotal = 0;
    double mergeTotal = 0;
    for (auto _ : state) {
        f.setUp();
        BenchProgram b(f.site());
        if (cold)
            f.dropFromCache();
        QElapsedTimer timer;
        timer.start();
        const Outcome outcome = MergeStationLogs(b.program.files, b.program.codePage(), b.clock);
        const double merged = double(timer.nsecsElapsed()) / 1e6;
        if (!outcome.ok())
            qFatal("the merge failed: %s", qPrintable(outcome.notices.value(0).text));
        if (cold)
            f.dropFromCache();
        const double sorted = sortMerge(f);
        state.SetIterationTime(merged / 1000);
        mergeTotal += merged;
        sortTotal += sorted;
    }
    state.counters["sort_m_ms"] = sortTotal / double(state.iterations());
    state.counters["times_sort_m"] = mergeTotal / sortTotal;
}

void BM_MergeEightStationsCold(benchmark::State& state)
{
    mergeSideBySide(state, true);
}

void BM_MergeEightStationsWarm(benchmark::State& state)
{
    mergeSideBySide(state, false);
}

}  // namespace

BENCHMARK(BM_MergeEightStationsCold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_MergeEightStationsWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char* argv[])
{
    return runBenchmarks(argc, argv);
}
