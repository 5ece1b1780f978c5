// The monthly report of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), side by side with `wc -l` over the same log in the same run. Each
// measure runs a fresh process: this program started again with --report-once, which loads
// the names file, writes the report twice (the first in a fresh process, the second warm) and
// reports its own times and peak memory. The fixtures are generated on the first run into
// monthly-report-fixture/ beside this program (--write-fixture <folder> <lines> writes one
// elsewhere, to run --report-once <folder> under a profiler).
#include "MonthlyLogFixture.h"
#include "ReportBench.h"

#include "reports/MonthlyReport.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace korvale;
using namespace korvale::bench;

namespace {

const char* const WriteFixture = "--write-fixture";

// The time is the report's in its fresh process; besides the report's figures, the counters
// are the means of the warm report's time (the same process again) and of the memory the
// loaded names took before.
void BM_MonthlyReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, state.range(0), {}, {"ms_warm", "MB_names_loaded"});
}

BENCHMARK(BM_MonthlyReportAgainstWcLines)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: writes the March report of every employee twice and prints the first
// time in milliseconds, its peak memory in megabytes, the second time in milliseconds and its
// peak memory before the first report in megabytes.
int reportOnce(BenchProgram& b, char*[])
{
    const double tableMb = PeakMegabytes();
    ReportParameters parameters;
    parameters.ReportMonth = 3;
    double ms[2] = {};
    for (double& elapsed : ms) {
        const auto start = std::chrono::steady_clock::now();
        const ReportStatus status = WriteMonthlyReport(PrepareMonthlyReport(b.program, parameters));
        elapsed = MillisecondsSince(start);
        if (!status.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(status.failure));
            return 1;
        }
    }
    std::printf("%.3f %.1f %.3f %.1f\n", ms[0], PeakMegabytes(), ms[1], tableMb);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], WriteFixture) == 0) {
        QCoreApplication app(argc, argv);
        WriteMonthlyLogFixture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        return 0;
    }
    return ReportBenchMain(argc, argv, 0, reportOnce);
}
