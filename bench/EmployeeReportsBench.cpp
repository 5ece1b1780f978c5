// The attendance report over a test log of 1,000,000 and 10,000,000 lines (about 110 MB and
// 1.1 GB), side by side with `wc -l` over the same log in the same run, and the certification
// expiry and vacation reports over 100,000 employees. Each measure runs a fresh process: this
// program started again with --report-once, which loads the names file, writes the report and
// prints its time and peak memory. The fixtures are those of the monthly report's benchmark,
// generated on the first run into monthly-report-fixture/ beside this program.
#include "BenchSupport.h"
#include "MonthlyLogFixture.h"

#include "common/NamesFile.h"
#include "reports/AttendanceReport.h"
#include "reports/CertificationReport.h"
#include "reports/VacationReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/resource.h>

using namespace korvale;
using namespace korvale::bench;

namespace {

const char* const ReportOnce = "--report-once";
QByteArray selfPath;

enum Report { Attendance, Certification, Vacation };

QString fixtureFolder(qint64 lines)
{
    const QString folder = QFileInfo(QString::fromLocal8Bit(selfPath)).absolutePath()
                           + QStringLiteral("/monthly-report-fixture/") + QString::number(lines);
    const QString done = folder + QStringLiteral("/complete");
    if (!QFile::exists(done)) {
        WriteMonthlyLogFixture(folder, lines);
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder;
}

std::optional<QByteArray> output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Each iteration counts the log's lines with `wc -l` and writes the report in a fresh process.
// The time is the report's; the counters are the means of the `wc -l` time, of the report's
// time as a multiple of it and of the peak memory.
void BM_ReportAgainstWcLines(benchmark::State& state)
{
    const QString folder = fixtureFolder(state.range(1));
    double wcMs = 0;
    double ratio = 0;
    double peakMb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!output(QStringLiteral("wc"), {QStringLiteral("-l"), folder + QStringLiteral("/LOG.TXT")})) {
            state.SkipWithError("wc failed");
            break;
        }
        const double wc = millisecondsSince(start);
        const std::optional<QByteArray> figures = output(
            QString::fromLocal8Bit(selfPath), {QString::fromLatin1(ReportOnce), folder, QString::number(state.range(0))});
        double ms = 0;
        double mb = 0;
        if (!figures || std::sscanf(figures->constData(), "%lf %lf", &ms, &mb) != 2) {
            state.SkipWithError("the reporting process failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        wcMs += wc;
        ratio += ms / wc;
        peakMb += mb;
    }
    state.counters["ms_wc_l"] = benchmark::Counter(wcMs, benchmark::Counter::kAvgIterations);
    state.counters["x_wc_l"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["MB_peak"] = benchmark::Counter(peakMb, benchmark::Counter::kAvgIterations);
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

// The fresh process: loads the names file of `folder`, writes one report and prints its time
// in milliseconds and the peak memory in megabytes.
int reportOnce(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProgram b(QString::fromLocal8Bit(argv[2]));
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const int report = std::atoi(argv[3]);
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
    const double ms = millisecondsSince(start);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(status.failure));
        return 1;
    }
    std::printf("%.3f %.1f\n", ms, peakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], ReportOnce) == 0)
        return reportOnce(argc, argv);
    selfPath = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    return runBenchmarks(argc, argv);
}
