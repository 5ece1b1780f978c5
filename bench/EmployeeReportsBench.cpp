// The attendance report over a test log of 1,000,000 and 10,000,000 lines (about 110 MB and
// 1.1 GB), side by side with `wc -l` over the same log in the same run, and the certification
// expiry and vacation reports over 100,000 employees. Each measure runs a fresh process: this
// program started again with --report-once, which loads the names file, writes the report and
// prints its time and peak memory. The fixtures are those of the monthly report's benchmark,
// generated on the first run into monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/AttendanceReport.h"
#include "reports/CertificationReport.h"
#include "reports/VacationReport.h"

#include <cstdio>
#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Attendance, Certification, Vacation };

void BM_ReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, state.range(1), {QString::number(state.range(0))});
}

BENCHMARK(BM_ReportAgainstWcLines)
    ->ArgNames({"report", "lines"})
    ->Args({Attendance, 1000000})
    ->Args({Attendance, 10000000})
    ->Args({Certification, 1000000})
    ->Args({Vacation, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: writes one report and prints its time in milliseconds and the peak memory
// in megabytes.
int reportOnce(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    ReportParameters parameters;
    parameters.ReportEmployeeIndex = 0;
    const auto start = std::chrono::steady_clock::now();
    ReportStatus status;
    if (report == Attendance) {
        status = WriteAttendanceReport(*PrepareAttendanceReport(b.program, parameters, 2026));
    } else if (report == Certification) {
        parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
        parameters.ReportDate = QDate(2030, 1, 1);
        status = WriteCertificationReport(PrepareCertificationReport(b.program, parameters));
    } else {
        parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
        parameters.ReportMonth = 1;
        status = WriteVacationReport(PrepareVacationReport(b.program, parameters));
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
