// A test log of 1,000,000 lines sent to a remote test-result table on a PostgreSQL server on
// loopback, emptied first, and for reference the reading and parsing of the same log alone.
// bench/log-export starts the server and runs this with KORVALE_TEST_PG_CONNECT set.
#include "BenchSupport.h"
#include "RemoteResultBench.h"

#include "common/LogLine.h"
#include "common/ProgramFiles.h"
#include "common/TestLog.h"
#include "platform/FolderLookup.h"
#include "remotedb/LogExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace korvale {
namespace {

// Names the table that main creates, that each iteration empties and that the bench settings point
// the export at.
const QString Table = QStringLiteral("bench_log");
// Sets the count the export must report as sent and the count the lines_per_s rate is figured
// from.
constexpr int Lines = 1000000;

// Lines as the station writes them, each test a second after the one before.
bool writeLog(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Line i is stamped start plus i seconds, so 1,000,000 lines run from 1 March to about 12
    // March (1,000,000 / 86,400 ≈ 11.6 days).
    const QDateTime start(QDate(2026, 3, 1), QTime(6, 0));
    QByteArray text;
    for (int i = 0; i < Lines; ++i) {
        const QDateTime at = start.addSecs(i);
        // The name is left-justified to 8 characters and the number right-justified to 6, so i =
        // 12 gives "Name12  " and "    12". Names repeat every 5,000 lines and numbers every
        // 100,000.
        text += QStringLiteral("%1, Jane              , QA-%2             , %3, %4, Wok, Lok, Rok,  01.25,  00.95,  "
                               "01.10, A01, -5\r\n")
                    .arg(QStringLiteral("Name%1").arg(i % 5000), -8)
                    .arg(i % 100000, 6)
                    .arg(at.toString(QStringLiteral("MM-dd-yyyy")), at.toString(QStringLiteral("HH:mm:ss")))
                    .toLatin1();
        // Flushes in chunks of just over 1 MiB so the whole log is never held in memory; a short
        // write fails the run.
        if (text.size() > (1 << 20)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    // Writes the last partial chunk and succeeds only if all of it was written.
    return file.write(text) == text.size();
}

void BM_ExportLog(benchmark::State& state)
{
    QTemporaryDir folder;
    bench::BenchProgram bench(folder.path());
    Settings& settings = bench.program.settings;
    bench::UseBenchResultTable(settings, Table);
    settings.DbLoginTimeout = 5;
    // The log is written once, outside the timed loop, at the resolved log path of the program's
    // files.
    if (!writeLog(resolveFilePath(bench.program.files.LogFilePath))) {
        state.SkipWithError("could not write the log");
        return;
    }
    const RemoteResultTarget target{settings, bench.program.login, bench.program.messages()};
    for (auto _ : state) {
        // Emptying the table before each export keeps rows from an earlier iteration from piling
        // up. The delete is not timed.
        if (!bench::ExecuteOnBenchServer(QStringLiteral("DELETE FROM ") + Table)) {
            state.SkipWithError("could not empty the table");
            return;
        }
        // Only the export itself is timed. The manual time replaces the loop's own timing.
        const auto start = std::chrono::steady_clock::now();
        const qint32 sent = ExportLogToRemoteDb(target, bench.program.testLog());
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (sent != Lines) {
            state.SkipWithError("not every line was sent");
            return;
        }
        state.SetIterationTime(elapsed.count());
    }
    // The rate counts Lines per iteration over the benchmark's time, so one 4-second iteration
    // reports 250,000 lines per second.
    state.counters["lines_per_s"] = benchmark::Counter(Lines, benchmark::Counter::kIsIterationInvariantRate);
}

// The reference: the log read and every line parsed, with no database.
void BM_ParseLog(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("LOG.TXT"));
    if (!writeLog(path)) {
        state.SkipWithError("could not write the log");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("could not read the log");
            return;
        }
        qint64 parsed = 0;
        LogLine line;
        while (!file.atEnd())
            parsed += line.ParseLine(QString::fromLatin1(file.readLine()).trimmed(), 2026) ? 1 : 0;
        // Keeps the count in use so the parsing loop cannot be optimised away.
        benchmark::DoNotOptimize(parsed);
    }
}

}  // namespace
}  // namespace korvale

// With manual time and a single iteration, the reported seconds are those of one export alone.
BENCHMARK(korvale::BM_ExportLog)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK(korvale::BM_ParseLog)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char* argv[])
{
    using namespace korvale;
    if (qEnvironmentVariable("KORVALE_TEST_PG_CONNECT").isEmpty()) {
        std::fprintf(stderr, "KORVALE_TEST_PG_CONNECT is not set: run bench/log-export, which starts the server\n");
        return 1;
    }
    // The table is created once, before any benchmark runs, and its failure stops the program.
    if (!bench::CreateBenchResultTable(Table))
        return 1;
    return bench::runBenchmarks(argc, argv);
}
