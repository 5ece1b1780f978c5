// The monthly report of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), of those employees or of none of them, side by side with `wc -l`
// over the same log in the same run. Each measure runs a fresh process: this program started
// again with --report-once, which loads the names file, writes the report twice (the first in
// a fresh process, the second warm) and reports its own times and peak memory. The fixtures are generated on the first run into
// monthly-report-fixture/ beside this program (--write-fixture <folder> <lines> writes one
// elsewhere, to run --report-once <folder> under a profiler).
#include "MonthlyLogFixture.h"
#include "ReportBench.h"

#include "reports/MonthlyReport.h"

#include <QCoreApplication>

#include <cstring>

using namespace korvale;
using namespace korvale::bench;

namespace {

const char* const WriteFixture = "--write-fixture";

void BM_MonthlyReportAgainstWcLines(benchmark::State& state)
{
    MeasureReportAgainstWcLines(state, {});
}

BENCHMARK(BM_MonthlyReportAgainstWcLines)
    ->ArgNames({"lines", "unknown"})
    ->ArgsProduct({{1000000, 10000000}, {int(LogEmployees::Known), int(LogEmployees::Unknown)}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The March report of every employee.
ReportStatus writeReport(BenchProgram& b, char*[])
{
    ReportParameters parameters;
    parameters.ReportMonth = 3;
    return WriteMonthlyReport(PrepareMonthlyReport(b.program, parameters));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], WriteFixture) == 0) {
        QCoreApplication app(argc, argv);
        WriteMonthlyLogFixture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toLongLong());
        return 0;
    }
    return ReportBenchMain(argc, argv, 0, writeReport);
}
