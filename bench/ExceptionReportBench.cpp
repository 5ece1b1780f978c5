// The exception report, the not-tested-twice report (100,000 employees, the month of March)
// and the log view's filtered copy, over a test log of 1,000,000 and 10,000,000 lines (about
// 110 MB and 1.1 GB) of the names file's employees or of none of them, each side by side with
// `wc -l` over the same log in the same run. Each measure runs a fresh process: this program
// started again with --report-once, which loads the names file, writes the report twice (cold,
// then warm) and prints its times and peak memory. The fixtures are
// those of the monthly report's benchmark, generated on the first run into
// monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/EntireLog.h"
#include "reports/ExceptionReport.h"

#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Exceptions, NotTestedTwice, FormattedLog };

void BM_ReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, {QString::number(state.range(2))});
}

BENCHMARK(BM_ReportAgainstWcLines)
    ->ArgNames({"lines", "unknown", "report"})
    ->ArgsProduct({{1000000, 10000000},
                   {int(LogEmployees::Known), int(LogEmployees::Unknown)},
                   {Exceptions, NotTestedTwice, FormattedLog}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

ReportStatus writeReport(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    if (report == FormattedLog) {
        b.program.settings.DisableStrapMask = 4;
        b.program.settings.Use12HourFormat = 1;
        return WriteFormattedLog(PrepareFormattedLog(b.program));
    }
    ReportParameters parameters;
    parameters.ReportStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 31), QTime(23, 59), Qt::UTC);
    const ExceptionReportKind kind =
        report == NotTestedTwice ? ExceptionReportKind::NotTestedTwice : ExceptionReportKind::Exceptions;
    return WriteExceptionReport(PrepareExceptionReport(b.program, parameters, kind));
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, writeReport);
}
