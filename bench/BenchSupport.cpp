#include "BenchSupport.h"
#include "NamesFixture.h"

#include "common/NamesFile.h"
#include "common/SettingsReading.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace korvale::bench {

BenchProgram::BenchProgram(const QString& folder)
{
    QDir::setCurrent(folder);
    ReadSettingsFile(program, [](Program&, StagedSettings&) {});
}

NamesFixtureProgram::NamesFixtureProgram()
{
    WriteNamesFixture(dir.filePath(QStringLiteral("NAMES.TXT")), FixtureEmployees);
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        qFatal("cannot read the names fixture");
}

void SetLatencyCounters(benchmark::State& state, std::vector<double> milliseconds)
{
    if (milliseconds.empty())
        return;
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
    state.counters["max_ms"] = milliseconds.back();
}

int runBenchmarks(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace korvale::bench
