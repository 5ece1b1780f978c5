// The monthly report of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), side by side with `wc -l` over the same log in the same run. Each
// measure runs a fresh process: this program started again with --report-once, which loads
// the names file, writes the report twice (the first in a fresh process, the second warm) and
// reports its own times and peak memory. The fixtures are generated on the first run into
// monthly-report-fixture/ beside this program (--write-fixture <folder> <lines> writes one
// elsewhere, to run --report-once <folder> under a profiler).
#include "BenchSupport.h"
#include "MonthlyLogFixture.h"

#include "common/NamesFile.h"
#include "reports/MonthlyReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

const char* const ReportOnce = "--report-once";
const char* const WriteFixture = "--write-fixture";
QByteArray selfPath;

// The fixture of `lines` lines, written once and kept for later runs.
QString fixtureFolder(qint64 lines)
{
    const QString folder = QFileInfo(QString::fromLocal8Bit(selfPath)).absolutePath()
                           + QStringLiteral("/monthly-report-fixture/") + QString::number(lines);
    const QString done = folder + QStringLiteral("/complete");
    if (!QFile::exists(done)) {
        WriteMonthlyLogFixture(folder, lines);
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder;
}

// Runs a program to its end and returns what it wrote, or nothing when it failed.
std::optional<QByteArray> output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Each iteration counts the log's lines with `wc -l` and writes the report, each in a fresh
// process. The time is the report's in its fresh process; the counters are the means of the
// `wc -l` time, of the report's time as a multiple of it, of the warm report's time (the same
// process again), of the peak memory and of the memory the loaded names took before.
void BM_MonthlyReportAgainstWcLines(benchmark::State& state)
{
    const QString folder = fixtureFolder(state.range(0));
    double wcMs = 0;
    double ratio = 0;
    double warmMs = 0;
    double peakMb = 0;
    double namesMb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!output(QStringLiteral("wc"), {QStringLiteral("-l"), folder + QStringLiteral("/LOG.TXT")})) {
            state.SkipWithError("wc failed");
            break;
        }
        const double wc = millisecondsSince(start);
        const std::optional<QByteArray> figures =
            output(QString::fromLocal8Bit(selfPath), {QString::fromLatin1(ReportOnce), folder});
        double first = 0;
        double again = 0;
        double mb = 0;
        double names = 0;
        if (!figures || std::sscanf(figures->constData(), "%lf %lf %lf %lf", &first, &again, &mb, &names) != 4) {
            state.SkipWithError("the reporting process failed");
            break;
        }
        state.SetIterationTime(first / 1000);
        wcMs += wc;
        ratio += first / wc;
        warmMs += again;
        peakMb += mb;
        namesMb += names;
    }
    state.counters["ms_wc_l"] = benchmark::Counter(wcMs, benchmark::Counter::kAvgIterations);
    state.counters["x_wc_l"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["ms_warm"] = benchmark::Counter(warmMs, benchmark::Counter::kAvgIterations);
    state.counters["MB_peak"] = benchmark::Counter(peakMb, benchmark::Counter::kAvgIterations);
    state.counters["MB_names_loaded"] = benchmark::Counter(namesMb, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_MonthlyReportAgainstWcLines)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: loads the names file of `folder`, writes the March report of every
// employee twice and prints both times in milliseconds, its peak memory and its peak memory
// before the first report in megabytes.
int reportOnce(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProgram b(QString::fromLocal8Bit(argv[2]));
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const double tableMb = peakMegabytes();
    ReportParameters parameters;
    parameters.ReportMonth = 3;
    double ms[2] = {};
    for (double& elapsed : ms) {
        const auto start = std::chrono::steady_clock::now();
        const ReportStatus status = WriteMonthlyReport(PrepareMonthlyReport(b.program, parameters));
        elapsed = millisecondsSince(start);
        if (!status.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(status.failure));
            return 1;
        }
    }
    std::printf("%.3f %.3f %.1f %.1f\n", ms[0], ms[1], peakMegabytes(), tableMb);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], ReportOnce) == 0)
        return reportOnce(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], WriteFixture) == 0) {
        QCoreApplication app(argc, argv);
        WriteMonthlyLogFixture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        return 0;
    }
    selfPath = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    return runBenchmarks(argc, argv);
}
