// The exception report, the not-tested-twice report (100,000 employees, the month of March)
// and the log view's filtered copy, over a test log of 1,000,000 and 10,000,000 lines (about
// 110 MB and 1.1 GB), each side by side with `wc -l` over the same log in the same run. Each
// measure runs a fresh process: this program started again with --report-once, which loads
// the names file, writes the report and prints its time and peak memory. The fixtures are
// those of the monthly report's benchmark, generated on the first run into
// monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/EntireLog.h"
#include "reports/ExceptionReport.h"

#include <cstdio>
#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Exceptions, NotTestedTwice, FormattedLog };

void BM_ReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, state.range(1), {QString::number(state.range(0))});
}

BENCHMARK(BM_ReportAgainstWcLines)
    ->ArgNames({"report", "lines"})
    ->ArgsProduct({{Exceptions, NotTestedTwice, FormattedLog}, {1000000, 10000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: writes one report and prints its time in milliseconds and the peak memory
// in megabytes.
int reportOnce(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    const auto start = std::chrono::steady_clock::now();
    ReportStatus status;
    if (report == FormattedLog) {
        b.program.settings.DisableStrapMask = 4;
        b.program.settings.Use12HourFormat = 1;
        status = WriteFormattedLog(PrepareFormattedLog(b.program));
    } else {
        ReportParameters parameters;
        parameters.ReportStart = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
        parameters.ReportStop = QDateTime(QDate(2026, 3, 31), QTime(23, 59), Qt::UTC);
        const ExceptionReportKind kind =
            report == NotTestedTwice ? ExceptionReportKind::NotTestedTwice : ExceptionReportKind::Exceptions;
        status = WriteExceptionReport(PrepareExceptionReport(b.program, parameters, kind));
    }
    const double ms = MillisecondsSince(start);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(status.failure));
        return 1;
    }
    std::printf("%.3f %.1f\n", ms, PeakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, reportOnce);
}
