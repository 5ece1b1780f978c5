/*
 * Supplies what the benchmarks share: a program whose settings are read after its folder is made
 * current, a names fixture written and read in a temporary folder, latency counters from sorted
 * single-call times, resident memory from /proc/self/statm, and a main that runs the chosen
 * benchmarks in an offscreen Qt application.
 */
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"
#include "common/SettingsReading.h"
#include "platform/AllocatorArenas.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>

#include <unistd.h>

namespace korvale::bench {

BenchProgram::BenchProgram(const QString& folder)
{
    QDir::setCurrent(folder);
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
}

NamesFixtureProgram::NamesFixtureProgram()
{
    // dir is declared before b, so the temporary folder already exists when b is built and the
    // fixture is written into it.
    WriteNamesFixture(dir.filePath(QStringLiteral("Names.txt")), FixtureEmployees);
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        qFatal("cannot read the names fixture");
}

void SetLatencyCounters(benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    // With 20 times the index is 20 * 95 / 100 = 19, the last; with one time, index 0, every
    // counter is that time.
    state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
    state.counters["max_ms"] = milliseconds.back();
}

double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? double(pages[1].toLongLong()) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
                            : 0;
}

int runBenchmarks(int argc, char* argv[])
{
    ShareAllocatorArenas();  // as the program does, before the first thread
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korvale::bench
