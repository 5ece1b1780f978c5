// The log listings of 100,000 employees over a test log of 1,000,000 and 10,000,000 lines
// (about 110 MB and 1.1 GB), each side by side with `wc -l` over the same log in the same run:
// the daily log of one day without and with exit times, the individual log of every employee
// over a week with exit times, and the occupancy report of twelve hours. Each measure runs a
// fresh process: this program started again with --report-once, which loads the names file as
// the program does, writes the report and prints its time and peak memory. The fixtures are
// those of the monthly report's benchmark, generated on the first run into
// monthly-report-fixture/ beside this program.
#include "BenchSupport.h"
#include "MonthlyLogFixture.h"

#include "common/NamesFile.h"
#include "reports/DailyLogReport.h"
#include "reports/OccupancyReport.h"

#include <QCoreApplication>
#include <QDir>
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

enum Report { Daily, DailyExitTimes, WeekExitTimes, Occupancy };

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
// time as a multiple of it, of the peak memory and of the memory the loaded names took before.
void BM_ListingAgainstWcLines(benchmark::State& state)
{
    const QString folder = fixtureFolder(state.range(1));
    double wcMs = 0;
    double ratio = 0;
    double peakMb = 0;
    double namesMb = 0;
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
        double names = 0;
        if (!figures || std::sscanf(figures->constData(), "%lf %lf %lf", &ms, &mb, &names) != 3) {
            state.SkipWithError("the reporting process failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
        wcMs += wc;
        ratio += ms / wc;
        peakMb += mb;
        namesMb += names;
    }
    state.counters["ms_wc_l"] = benchmark::Counter(wcMs, benchmark::Counter::kAvgIterations);
    state.counters["x_wc_l"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["MB_peak"] = benchmark::Counter(peakMb, benchmark::Counter::kAvgIterations);
    state.counters["MB_names_loaded"] = benchmark::Counter(namesMb, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_ListingAgainstWcLines)
    ->ArgNames({"report", "lines"})
    ->ArgsProduct({{Daily, DailyExitTimes, WeekExitTimes, Occupancy}, {1000000, 10000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The fresh process: loads the names file of `folder`, writes one listing and prints its time
// in milliseconds, the peak memory and the peak memory before the listing in megabytes.
int reportOnce(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    BenchProgram b(QString::fromLocal8Bit(argv[2]));
    if (!ReadNamesFile(b.program.names(), b.program.messages()))
        return 1;
    const double namesMb = peakMegabytes();
    const int report = std::atoi(argv[3]);
    ReportParameters parameters;
    parameters.ReportDate = QDate(2026, 3, 10);
    parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::UTC);
    parameters.ReportStop = QDateTime(QDate(2026, 3, 16), QTime(0, 0), Qt::UTC);
    b.program.settings.LogExitTime = report == Daily ? FlagFalse : FlagTrue;
    const auto start = std::chrono::steady_clock::now();
    ReportStatus status;
    switch (report) {
    case Daily:
    case DailyExitTimes:
        status = WriteDailyLogReport(PrepareLogListing(b.program, parameters, ReportKind::DailyLog));
        break;
    case WeekExitTimes:
        status = WriteIndividualLogReport(PrepareLogListing(b.program, parameters, ReportKind::IndividualLog));
        break;
    default:
        parameters.ReportStart = QDateTime(QDate(2026, 3, 10), QTime(6, 0), Qt::UTC);
        parameters.ReportStop = QDateTime(QDate(2026, 3, 10), QTime(18, 0), Qt::UTC);
        status = WriteOccupancyReport(PrepareLogListing(b.program, parameters, ReportKind::Occupancy));
        break;
    }
    const double ms = millisecondsSince(start);
    if (!status.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(status.failure));
        return 1;
    }
    std::printf("%.3f %.1f %.1f\n", ms, peakMegabytes(), namesMb);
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
