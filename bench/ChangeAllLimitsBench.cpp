// Change-all-limits on the names file of a site with 100,000 employees (about 54 MB): every
// employee's wrist high limit changes, so the whole file is rewritten (with its backup copy)
// and read back. Measured warm, in a program that has the table read, and in a fresh process
// started for each measure, beside copying the same file with `cp`.
#include "BenchSupport.h"
#include "NamesFixture.h"

#include "admin/ChangeAllLimits.h"
#include "common/NamesFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

using namespace korvale;
using namespace korvale::bench;

namespace {

// The fixture folder is made once for the whole run.
struct Fixture {
    Fixture() { WriteNamesFixture(dir.filePath(QStringLiteral("Names.txt")), FixtureEmployees); }

    QTemporaryDir dir;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Alternates the wrist high limit, so that every employee changes at every run.
AllLimitsChange nextChange()
{
    static bool high = false;
    high = !high;
    return {.wristMax = high ? 20.0f : 10.0f};
}

// The change-all-limits OK on a program that has read the names file; milliseconds.
double changeAllLimits(Program& program)
{
    QElapsedTimer timer;
    timer.start();
    if (!ApplyToAllEmployees(program.names(), program.messages(), nextChange()))
        qFatal("the names file was not rewritten");
    return double(timer.nsecsElapsed()) / 1e6;
}

double runMilliseconds(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    if (output)
        *output = process.readAllStandardOutput();
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_ChangeAllLimitsWarm(benchmark::State& state)
{
    BenchProgram b(fixture().dir.path());
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        qFatal("cannot read the names fixture");
    std::vector<double> times;
    for (auto _ : state) {
        const double ms = changeAllLimits(b.program);
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    SetLatencyCounters(state, times);
}

// Each measure starts this program again with --once: it reads the names file as a station
// does at start, then times the change alone.
void BM_ChangeAllLimitsFreshProcess(benchmark::State& state)
{
    const QString self = QCoreApplication::applicationFilePath();
    const QString file = fixture().dir.filePath(QStringLiteral("Names.txt"));
    std::vector<double> times;
    double cpMs = 0;
    double processMs = 0;
    for (auto _ : state) {
        cpMs += runMilliseconds(QStringLiteral("cp"), {file, fixture().dir.filePath(QStringLiteral("copy.txt"))});
        QByteArray output;
        processMs += runMilliseconds(self, {QStringLiteral("--once"), fixture().dir.path()}, &output);
        const double ms = output.trimmed().toDouble();
        state.SetIterationTime(ms / 1000);
        times.push_back(ms);
    }
    const double n = double(state.iterations());
    state.counters["cp_ms"] = cpMs / n;
    state.counters["process_ms"] = processMs / n;
    SetLatencyCounters(state, times);
}

BENCHMARK(BM_ChangeAllLimitsWarm)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ChangeAllLimitsFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--once") == 0) {
        QCoreApplication app(argc, argv);
        BenchProgram b(QString::fromLocal8Bit(argv[2]));
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            return 1;
        std::printf("%.1f\n", changeAllLimits(b.program));
        return 0;
    }
    return runBenchmarks(argc, argv);
}
