// The memory a station process keeps after its reports: the monthly report, and the individual
// log of every employee over a week with exit times, each written ten times in one process over
// the 10,000,000-line log of 100,000 employees (about 1.1 GB). Each measure runs a fresh
// process: this program started again with --report-once, which loads the names file, runs
// the report ten times on the road every report takes (a job on a worker while the event loop
// waits) and prints the resident memory before, after the first and after the tenth. The
// fixture is that of the monthly report's benchmark, in monthly-report-fixture/ beside this
// program.
#include "ReportBench.h"

#include "reports/DailyLogReport.h"
#include "reports/MonthlyReport.h"
#include "reports/ReportRun.h"

#include <cstdio>
#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Monthly, WeekExitTimes };

constexpr int Runs = 10;

// The time is the first report's; the counters are the means of the resident memory with the
// names loaded, after the first report and after the tenth, of their difference, and of the
// tenth report's time.
void BM_ReportsInOneProcess(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, 10000000, {QString::number(state.range(0))},
                                {"MB_names_loaded", "MB_after_first", "MB_after_tenth", "MB_tenth_less_first",
                                 "ms_tenth"});
}

BENCHMARK(BM_ReportsInOneProcess)
    ->ArgName("report")
    ->Arg(Monthly)
    ->Arg(WeekExitTimes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// The fresh process: writes one report ten times and prints the first one's time in
// milliseconds, the peak memory, the resident memory before the first, after the first and
// after the tenth and their difference in megabytes, and the tenth one's time.
int reportOnce(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    ReportParameters parameters;
    parameters.ReportMonth = 3;
    parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 16), QTime(0, 0), Qt::UTC);
    b.program.settings.LogExitTime = FlagTrue;
    const double namesMb = ResidentMegabytes();
    double ms[Runs] = {};
    double mb[Runs] = {};
    for (int run = 0; run < Runs; ++run) {
        const ReportToRun toRun = report == Monthly ? MonthlyReportToRun(b.program, parameters)
                                                    : IndividualLogReportToRun(b.program, parameters);
        const auto start = std::chrono::steady_clock::now();
        const std::optional<ReportStatus> status = RunReportJob(toRun.work);
        ms[run] = MillisecondsSince(start);
        mb[run] = ResidentMegabytes();
        if (!status || !status->ok()) {
            std::fprintf(stderr, "%s\n", status ? qPrintable(status->failure) : "cut short");
            return 1;
        }
    }
    std::printf("%.3f %.1f %.1f %.1f %.1f %.1f %.3f\n", ms[0], PeakMegabytes(), namesMb, mb[0], mb[Runs - 1],
                mb[Runs - 1] - mb[0], ms[Runs - 1]);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, reportOnce);
}
