// The memory a station process keeps after its reports: the monthly report, and the individual
// log of every employee over a week with exit times, each written ten times in one process over
// the monthly log fixture, on the road every report takes (a job on a worker while the event
// loop waits). MB_last_less_first is what the tenth report left beyond the first.
#include "ReportBench.h"

#include "reports/DailyLogReport.h"
#include "reports/MonthlyReport.h"
#include "reports/ReportRun.h"

#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Monthly, WeekExitTimes };

void BM_ReportsInOneProcess(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, {QString::number(state.range(2))});
}

BENCHMARK(BM_ReportsInOneProcess)
    ->ArgNames({"lines", "unknown", "report"})
    ->ArgsProduct({{10000000}, {int(LogEmployees::Known)}, {Monthly, WeekExitTimes}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

ReportStatus writeReport(BenchProgram& b, char* arguments[])
{
    ReportParameters parameters;
    parameters.ReportMonth = 3;
    parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 16), QTime(0, 0), Qt::UTC);
    b.program.settings.LogExitTime = FlagTrue;
    const ReportToRun toRun = std::atoi(arguments[0]) == Monthly ? MonthlyReportToRun(b.program, parameters)
                                                                 : IndividualLogReportToRun(b.program, parameters);
    const std::optional<ReportStatus> status = RunReportJob(toRun.work);
    if (status)
        return *status;
    ReportStatus cut;
    cut.failure = QStringLiteral("cut short");
    return cut;
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, writeReport, 10);
}
