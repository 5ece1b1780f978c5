// What the report benchmarks share. Each measure runs a fresh process: the benchmark program
// started again with --report-once <folder> [arguments], which loads the names file of the
// fixture folder, writes its report twice (cold, then warm in the same process) and prints its
// figures on one line.
#pragma once

#include "BenchSupport.h"

#include "reports/ReportStatus.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvale::bench {

// Which employees the lines of a fixture's log name.
enum class LogEmployees { Known, Unknown };

// The monthly log fixture of `lines` lines in monthly-report-fixture/ beside this program,
// written on the first run and kept for later runs.
QString ReportFixtureFolder(qint64 lines, LogEmployees employees = LogEmployees::Known);

// Runs a program to its end and returns what it wrote, or nothing when it failed.
std::optional<QByteArray> ProgramOutput(const QString& program, const QStringList& arguments);

double MillisecondsSince(std::chrono::steady_clock::time_point start);

// The peak memory of this process so far.
double PeakMegabytes();

// Each iteration counts the lines of the fixture's log with `wc -l` and then runs
// --report-once <folder> `reportArguments` in a fresh process, which writes the report twice.
// The time is the first report's; the counters are the means of the `wc -l` wall and CPU
// times, of the first and the last report's wall and CPU times as multiples of them (x_...,
// the last report's ending in _warm), of the peak memory, of the memory the loaded names took
// before and of the resident memory after the first and after the last report.
// state.range(0) is the number of lines and state.range(1) the LogEmployees.
void MeasureReportAgainstWcLines(benchmark::State& state, const QStringList& reportArguments);

// The main function of a report benchmark. Started with --report-once <folder> and
// `reportArguments` more arguments, it loads the names file of `folder` into a program and
// writes the report `writeReport` writes `runs` times, given the program and the more
// arguments; else it runs the benchmarks chosen on the command line.
int ReportBenchMain(int argc, char* argv[], int reportArguments,
                    const std::function<ReportStatus(BenchProgram&, char* arguments[])>& writeReport, int runs = 2);

}  // namespace korvale::bench
