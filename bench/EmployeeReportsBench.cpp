// The attendance report over a test log of 1,000,000 and 10,000,000 lines (about 110 MB and
// 1.1 GB), side by side with `wc -l` over the same log in the same run, and the certification
// expiry and vacation reports over 100,000 employees. Each measure runs a fresh process: this
// program started again with --report-once, which loads the names file, writes the report
// twice (cold, then warm) and prints its times and peak memory. The fixtures are those of the monthly report's benchmark,
// generated on the first run into monthly-report-fixture/ beside this program.
#include "ReportBench.h"

#include "reports/AttendanceReport.h"
#include "reports/CertificationReport.h"
#include "reports/VacationReport.h"

#include <cstdlib>

using namespace korvale;
using namespace korvale::bench;

namespace {

enum Report { Attendance, Certification, Vacation };

void BM_ReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, {QString::number(state.range(2))});
}

BENCHMARK(BM_ReportAgainstWcLines)
    ->ArgNames({"lines", "unknown", "report"})
    ->Args({1000000, int(LogEmployees::Known), Attendance})
    ->Args({10000000, int(LogEmployees::Known), Attendance})
    ->Args({1000000, int(LogEmployees::Known), Certification})
    ->Args({1000000, int(LogEmployees::Known), Vacation})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

ReportStatus writeReport(BenchProgram& b, char* arguments[])
{
    const int report = std::atoi(arguments[0]);
    ReportParameters parameters;
    parameters.ReportEmployeeIndex = 0;
    if (report == Attendance)
        return WriteAttendanceReport(*PrepareAttendanceReport(b.program, parameters, 2026));
    parameters.ReportEmployeeIndex = ReportParameters::AllEmployees;
    if (report == Certification) {
        parameters.ReportDate = QDate(2030, 1, 1);
        return WriteCertificationReport(PrepareCertificationReport(b.program, parameters));
    }
    parameters.ReportMonth = 1;
    return WriteVacationReport(PrepareVacationReport(b.program, parameters));
}

}  // namespace

int main(int argc, char* argv[])
{
    return ReportBenchMain(argc, argv, 1, writeReport);
}
