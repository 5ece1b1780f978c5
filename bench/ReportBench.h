// What the report benchmarks share. Each measure runs a fresh process: the benchmark program
// started again with --report-once <folder> [arguments], which loads the names file of the
// fixture folder, writes its report and prints its figures on one line.
#pragma once

#include "BenchSupport.h"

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

// The monthly log fixture of `lines` lines in monthly-report-fixture/ beside this program,
// written on the first run and kept for later runs.
QString ReportFixtureFolder(qint64 lines);

// Runs a program to its end and returns what it wrote, or nothing when it failed.
std::optional<QByteArray> ProgramOutput(const QString& program, const QStringList& arguments);

double MillisecondsSince(std::chrono::steady_clock::time_point start);

// The peak memory of this process so far.
double PeakMegabytes();

// Each iteration counts the lines of the fixture's log with `wc -l` and then runs
// --report-once <folder> `reportArguments` in a fresh process, which prints the report's time
// in milliseconds, its peak memory in megabytes and then one figure for each of `moreCounters`.
// The time is the report's; the counters are the means of the `wc -l` time, of the report's
// time as a multiple of it, of the peak memory and of each further figure.
void MeasureReportAgainstWcLines(benchmark::State& state, qint64 lines, const QStringList& reportArguments,
                                 const std::vector<std::string>& moreCounters = {});

// The main function of a report benchmark. Started with --report-once <folder> and
// `reportArguments` more arguments, it loads the names file of `folder` into a program and
// returns what `reportOnce` returns, given the program and the more arguments; else it runs
// the benchmarks chosen on the command line.
int ReportBenchMain(int argc, char* argv[], int reportArguments,
                    const std::function<int(BenchProgram&, char* arguments[])>& reportOnce);

}  // namespace korvale::bench
