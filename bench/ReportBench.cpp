#include "ReportBench.h"

#include "MonthlyLogFixture.h"

#include "common/NamesFile.h"
#include "platform/AllocatorArenas.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace korvale::bench {

namespace {

const char* const ReportOnce = "--report-once";
QByteArray selfPath;

}  // namespace

QString ReportFixtureFolder(qint64 lines)
{
    const QString folder = QFileInfo(QString::fromLocal8Bit(selfPath)).path()
                           + QStringLiteral("/monthly-report-fixture/") + QString::number(lines);
    const QString done = folder + QStringLiteral("/complete");
    if (!QFile::exists(done)) {
        WriteMonthlyLogFixture(folder, lines);
        QFile(done).open(QIODevice::WriteOnly);
    }
    return folder;
}

std::optional<QByteArray> ProgramOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double PeakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void MeasureReportAgainstWcLines(benchmark::State& state, qint64 lines, const QStringList& reportArguments,
                                 const std::vector<std::string>& moreCounters)
{
    const QString folder = ReportFixtureFolder(lines);
    double wcMs = 0;
    double ratio = 0;
    double peakMb = 0;
    std::vector<double> more(moreCounters.size());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!ProgramOutput(QStringLiteral("wc"), {QStringLiteral("-l"), folder + QStringLiteral("/LOG.TXT")})) {
            state.SkipWithError("wc failed");
            break;
        }
        const double wc = MillisecondsSince(start);
        const std::optional<QByteArray> output = ProgramOutput(
            QString::fromLocal8Bit(selfPath), QStringList{QString::fromLatin1(ReportOnce), folder} + reportArguments);
        const QList<QByteArray> figures = output ? output->trimmed().split(' ') : QList<QByteArray>();
        std::vector<double> values;
        for (const QByteArray& figure : figures) {
            bool ok = false;
            const double value = figure.toDouble(&ok);
            if (!ok)
                break;
            values.push_back(value);
        }
        if (values.size() != size_t(figures.size()) || values.size() != 2 + more.size()) {
            state.SkipWithError("the reporting process failed");
            break;
        }
        const double ms = values[0];
        state.SetIterationTime(ms / 1000);
        wcMs += wc;
        ratio += ms / wc;
        peakMb += values[1];
        for (size_t i = 0; i < more.size(); ++i)
            more[i] += values[2 + i];
    }
    state.counters["ms_wc_l"] = benchmark::Counter(wcMs, benchmark::Counter::kAvgIterations);
    state.counters["x_wc_l"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["MB_peak"] = benchmark::Counter(peakMb, benchmark::Counter::kAvgIterations);
    for (size_t i = 0; i < more.size(); ++i)
        state.counters[moreCounters[i]] = benchmark::Counter(more[i], benchmark::Counter::kAvgIterations);
}

int ReportBenchMain(int argc, char* argv[], int reportArguments,
                    const std::function<int(BenchProgram&, char* arguments[])>& reportOnce)
{
    ShareAllocatorArenas();  // as the program does, before the first thread
    if (argc == 3 + reportArguments && std::strcmp(argv[1], ReportOnce) == 0) {
        QCoreApplication app(argc, argv);
        BenchProgram b(QString::fromLocal8Bit(argv[2]));
        if (!ReadNamesFile(b.program.names(), b.program.messages()))
            return 1;
        return reportOnce(b, argv + 3);
    }
    // Absolute, since writing a fixture makes its folder the current folder.
    selfPath = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    return runBenchmarks(argc, argv);
}

}  // namespace korvale::bench
