/*
 * Each report measurement runs in a child copy of this benchmark program and is compared with `wc
 * -l` over the same log. In the parent, MeasureReportAgainstWcLines finds or writes the fixture
 * folder, times `wc -l`, then starts `selfPath` with --report-once and parses the eight figures
 * the child prints. ReportBenchMain serves both sides. With --report-once it loads the names file,
 * runs writeReport and prints those figures. Otherwise it records `selfPath` and runs the
 * benchmarks, so that path must run before the fixture folder or the measure is used.
 */
#include "ReportBench.h"

#include "MonthlyLogFixture.h"

#include "common/NamesFile.h"
#include "platform/AllocatorArenas.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace korvale::bench {

namespace {

// The first argument that makes ReportBenchMain act as the child.
const char* const ReportOnce = "--report-once";
// This program's absolute path, set by ReportBenchMain before any benchmark runs.
QByteArray selfPath;

}  // namespace

QString ReportFixtureFolder(qint64 lines, LogEmployees employees)
{
    // For example, 10000000 lines with unknown employees gives <program
    // folder>/monthly-report-fixture/10000000-unknown.
    const QString folder = QFileInfo(QString::fromLocal8Bit(selfPath)).path()
                           + QStringLiteral("/monthly-report-fixture/") + QString::number(lines)
                           + (employees == LogEmployees::Unknown ? QStringLiteral("-unknown") : QString());
    // The marker is written only after WriteMonthlyLogFixture returns, so a fixture cut off
    // halfway is written again on the next run.
    const QString done = folder + QStringLiteral("/complete");
    if (!QFile::exists(done)) {
        WriteMonthlyLogFixture(folder, lines, employees == LogEmployees::Unknown);
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder;
}

std::optional<QByteArray> ProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits with no time limit. A failed start, a crash or a nonzero exit code all give nullopt.
    // Only standard output is returned.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

namespace {

double milliseconds(const timeval& t)
{
    // For example, 2 s and 500000 µs gives 2500 ms.
    return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
}

// The processor time, user and system, of this process's threads or of its ended children.
double cpuMilliseconds(int who)
{
    struct rusage usage {};
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so a child's time
    // shows up only after ProgramOutput returns.
    getrusage(who, &usage);
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

}  // namespace

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double PeakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return double(usage.ru_maxrss) / 1024.0;
}

void MeasureReportAgainstWcLines(benchmark::State& state, const QStringList& reportArguments)
{
    // range(1) follows the enum's order: 0 is Known, 1 is Unknown.
    const QString folder = ReportFixtureFolder(state.range(0), LogEmployees(state.range(1)));
    // wall and CPU of `wc -l`, then of the cold and the warm report, each as a multiple of them
    double wcMs = 0;
    double wcCpuMs = 0;
    double ratios[4] = {};
    double peakMb = 0;
    double namesMb = 0;
    double firstMb = 0;
    double lastMb = 0;
    for (auto _ : state) {
        const double cpuBefore = cpuMilliseconds(RUSAGE_CHILDREN);
        const auto start = std::chrono::steady_clock::now();
        if (!ProgramOutput(QStringLiteral("wc"), {QStringLiteral("-l"), folder + QStringLiteral("/LOG.TXT")})) {
            state.SkipWithError("wc failed");
            break;
        }
        const double wc = MillisecondsSince(start);
        // The 0.001 ms floor keeps the CPU ratios below from dividing by zero when `wc`'s CPU time
        // rounds to nothing.
        const double wcCpu = std::max(cpuMilliseconds(RUSAGE_CHILDREN) - cpuBefore, 0.001);
        const std::optional<QByteArray> output = ProgramOutput(
            QString::fromLocal8Bit(selfPath), QStringList{QString::fromLatin1(ReportOnce), folder} + reportArguments);
        // A failed child gives an empty list, which the size check below rejects.
        const QList<QByteArray> figures = output ? output->trimmed().split(' ') : QList<QByteArray>();
        std::vector<double> values;
        for (const QByteArray& figure : figures) {
            bool ok = false;
            const double value = figure.toDouble(&ok);
            // Parsing stops at the first figure that is not a number, which leaves `values`
            // shorter than `figures`.
            if (!ok)
                break;
            values.push_back(value);
        }
        // Exactly eight numbers are needed: the four times, the peak, the names figure and the two
        // resident figures.
        if (values.size() != size_t(figures.size()) || values.size() != 8) {
            state.SkipWithError("the reporting process failed");
            break;
        }
        // values[0] is the cold report's wall time in milliseconds, and SetIterationTime takes
        // seconds (1500 ms becomes 1.5 s).
        state.SetIterationTime(values[0] / 1000);
        wcMs += wc;
        wcCpuMs += wcCpu;
        // The ratio of each iteration is summed, so the counter is the mean of the ratios. For
        // example, a 1500 ms report against 50 ms of `wc` adds 30.
        ratios[0] += values[0] / wc;
        ratios[1] += values[1] / wcCpu;
        ratios[2] += values[2] / wc;
        ratios[3] += values[3] / wcCpu;
        peakMb += values[4];
        namesMb += values[5];
        firstMb += values[6];
        lastMb += values[7];
    }
    // kAvgIterations divides each sum by the number of iterations.
    const auto mean = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["ms_wc_l"] = mean(wcMs);
    state.counters["cpu_ms_wc_l"] = mean(wcCpuMs);
    state.counters["x_wc_l"] = mean(ratios[0]);
    state.counters["x_cpu_wc_l"] = mean(ratios[1]);
    state.counters["x_wc_l_warm"] = mean(ratios[2]);
    state.counters["x_cpu_wc_l_warm"] = mean(ratios[3]);
    state.counters["MB_peak"] = mean(peakMb);
    state.counters["MB_names_loaded"] = mean(namesMb);
    state.counters["MB_after_first"] = mean(firstMb);
    state.counters["MB_after_last"] = mean(lastMb);
    // The difference of the two sums, divided by the iteration count, equals the mean of the
    // per-iteration differences.
    state.counters["MB_last_less_first"] = mean(lastMb - firstMb);
}

int ReportBenchMain(int argc, char* argv[], int reportArguments,
                    const std::function<ReportStatus(BenchProgram&, char* arguments[])>& writeReport, int runs)
{
    ShareAllocatorArenas();  // as the program does, before the first thread
    // The program name, the flag and the folder, plus `reportArguments` more. With 1 report
    // argument argc must be 4; any other count takes the benchmark path.
    if (argc == 3 + reportArguments && std::strcmp(argv[1], ReportOnce) == 0) {
        QCoreApplication app(argc, argv);
        BenchProgram b(QString::fromLocal8Bit(argv[2]));
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            return 1;
        // Taken after the names are loaded and before any report, so it is the names figure.
        const double namesMb = PeakMegabytes();
        // Wall and CPU time of the cold report, then of the last one, and the resident memory
        // after each of them.
        double ms[4] = {};
        double residentMb[2] = {};
        for (int run = 0; run < runs; ++run) {
            // Run 0 fills slot 0, and each later run overwrites slot 1, so slot 1 ends with the
            // last run's figures. With `runs` equal to 1, slot 1 stays zero.
            const int at = run == 0 ? 0 : 1;
            const double cpuBefore = cpuMilliseconds(RUSAGE_SELF);
            const auto start = std::chrono::steady_clock::now();
            const ReportStatus status = writeReport(b, argv + 3);
            ms[2 * at] = MillisecondsSince(start);
            // RUSAGE_SELF includes the time of every thread in this process, including workers the
            // report starts.
            ms[2 * at + 1] = cpuMilliseconds(RUSAGE_SELF) - cpuBefore;
            residentMb[at] = ResidentMegabytes();
            // A failed report prints its reason and exits with 1, and the parent then skips the
            // benchmark.
            if (!status.ok()) {
                std::fprintf(stderr, "%s\n", qPrintable(status.failure));
                return 1;
            }
        }
        // The order must match the indices the parent reads from `values`.
        std::printf("%.3f %.3f %.3f %.3f %.1f %.1f %.1f %.1f\n", ms[0], ms[1], ms[2], ms[3], PeakMegabytes(), namesMb,
                    residentMb[0], residentMb[1]);
        return 0;
    }
    // Absolute, since writing a fixture makes its folder the current folder.
    selfPath = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    return runBenchmarks(argc, argv);
}

}  // namespace korvale::bench
