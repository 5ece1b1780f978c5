// The log listings of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), each side by side with `wc -l` over the same log in the same run:
// the daily log of one day without and with exit times, the individual log of every employee
// over a week with exit times, and the occupancy report of twelve hours, over a log of the
// names file's employees or of none of them. Each measure runs a fresh process: this program
// started again with --report-once, which loads the names file as the program does, writes the
// report twice (cold, then warm) and prints its times and peak memory. The fixtures are
// those of the monthly report's benchmark, generated on the first run into
// monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/DailyLogReport.h"
#include "reports/OccupancyReport.h"

#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Daily, DailyExitTimes, WeekExitTimes, Occupancy };

void BM_ListingAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, {QString::number(state.range(2))});
}

BENCHMARK(BM_ListingAgainstWcLines)
    ->ArgNames({"lines", "unknown", "report"})
    ->ArgsProduct({{1000000, 10000000},
                   {int(LogEmployees::Known), int(LogEmployees::Unknown)},
                   {Daily, DailyExitTimes, WeekExitTimes, Occupancy}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

ReportStatus writeReport(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    ReportParameters parameters;
    parameters.ReportDate = QDate(2026, 3, 10);
    parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 16), QTime(0, 0), Qt::UTC);
    b.program.settings.LogExitTime = report == Daily ? FlagFalse : FlagTrue;
    switch (report) {
    case Daily:
    case DailyExitTimes:
        return WriteDailyLogReport(PrepareLogListing(b.program, parameters, ReportKind::DailyLog));
    case WeekExitTimes:
        return WriteIndividualLogReport(PrepareLogListing(b.program, parameters, ReportKind::IndividualLog));
    default:
        parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC);
        parameters.ReportStop = QDateTime(QDate(2026, 3, 10), QTime(18, 0), Qt::UTC);
        return WriteOccupancyReport(PrepareLogListing(b.program, parameters, ReportKind::Occupancy));
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, writeReport);
}
