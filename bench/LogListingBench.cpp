// The log listings of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), each side by side with `wc -l` over the same log in the same run:
// the daily log of one day without and with exit times, the individual log of every employee
// over a week with exit times, and the occupancy report of twelve hours. Each measure runs a
// fresh process: this program started again with --report-once, which loads the names file as
// the program does, writes the report and prints its time and peak memory. The fixtures are
// those of the monthly report's benchmark, generated on the first run into
// monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/DailyLogReport.h"
#include "reports/OccupancyReport.h"

#include <cstdio>
#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Daily, DailyExitTimes, WeekExitTimes, Occupancy };

// Besides the report's figures, the mean of the memory the loaded names took before.
void BM_ListingAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, state.range(1), {QString::number(state.range(0))}, {"MB_names_loaded"});
}

BENCHMARK(BM_ListingAgainstWcLines)
    ->ArgNames({"report", "lines"})
    ->ArgsProduct({{Daily, DailyExitTimes, WeekExitTimes, Occupancy}, {1000000, 10000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: writes one listing and prints its time in milliseconds, the peak memory
// and the peak memory before the listing in megabytes.
int reportOnce(BenchProgram& b, char* arguments[])
{
    const double namesMb = PeakMegabytes();
    const int report = std::atoi(arguments[0]);
    ReportParameters parameters;
    parameters.ReportDate = QDate(2026, 3, 10);
    parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 16), QTime(0, 0), Qt::UTC);
    b.program.settings.LogExitTime = report == Daily ? FlagFalse : FlagTrue;
    const auto start = std::chrono::steady_clock::now();
    ReportStatus status;
    switch (report) {
    case Daily:
    case DailyExitTimes:
        status = WriteDailyLogReport(PrepareLogListing(b.program, parameters, ReportKind::DailyLog));
        break;
    case WeekExitTimes:
        status = WriteIndividualLogReport(PrepareLogListing(b.program, parameters, ReportKind::IndividualLog));
        break;
    default:
        parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC);
        parameters.ReportStop = QDateTime(QDate(2026, 3, 10), QTime(18, 0), Qt::UTC);
        status = WriteOccupancyReport(PrepareLogListing(b.program, parameters, ReportKind::Occupancy));
        break;
    }
    const double ms = MillisecondsSince(start);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(status.failure));
        return 1;
    }
    std::printf("%.3f %.1f %.1f\n", ms, PeakMegabytes(), namesMb);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, reportOnce);
}
