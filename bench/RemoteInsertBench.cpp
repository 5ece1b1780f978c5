// A test inserted into the remote test-result database on a PostgreSQL server on loopback, as
// a station inserts it: on a connection of its own. bench/remote-insert starts the server and
// runs this with KORVALE_TEST_PG_CONNECT set.
#include "BenchSupport.h"
#include "RemoteResultBench.h"

#include "platform/Odbc.h"
#include "remotedb/ResultInsert.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace korvale {
namespace {

// Created once by main before any benchmark runs. UseBenchResultTable then points the settings at
// it.
const QString Table = QStringLiteral("bench_results");

void BM_InsertTestResult(benchmark::State& state)
{
    QTemporaryDir folder;
    // `folder` is declared first, so it is destroyed last and outlives the program that works in
    // it.
    bench::BenchProgram bench(folder.path());
    Settings& settings = bench.program.settings;
    bench::UseBenchResultTable(settings, Table);
    // Made only after the settings name the table and the server, so every insert in the loop goes
    // there.
    const RemoteResultTarget target{settings, bench.program.login, bench.program.messages()};

    // The same record is used on every iteration except for its ID.
    RemoteTestResult record;
    record.DateText = QStringLiteral("03-15-2026");
    record.TimeText = QStringLiteral("08:01:02");
    record.LastName = QStringLiteral("O'Brien");
    record.FirstName = QStringLiteral("Jane");
    record.WristStatus = QStringLiteral("Wok");
    record.LeftStatus = QStringLiteral("Lok");
    record.RightStatus = QStringLiteral("Rok");
    record.WristReading = 1.2f;
    record.LeftReading = 0.9f;
    record.RightReading = 1.0f;
    record.Station = QStringLiteral("A01");
    record.GmtTimeDiff = QStringLiteral("-5");

    std::vector<double> milliseconds;
    qint64 id = 0;
    for (auto _ : state) {
        // Every iteration gets a new ID (QA-1, QA-2, …). The date and time never change, so a
        // repeated ID would break the table's unique key on date_time and empid, and the insert
        // would fail.
        record.IdText = QStringLiteral("QA-%1").arg(++id);
        // Only the insert is timed. Formatting the ID happens outside the timed span.
        const auto start = std::chrono::steady_clock::now();
        const qint32 result = WriteTestResultToRemoteDb(target, record, FlagFalse);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // Any result other than Inserted stops the benchmark, and no latency counters are set.
        if (result != ResultDatabase::Inserted) {
            state.SkipWithError("the insert failed");
            return;
        }
        // With manual time, the reported time is the insert's alone.
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);
    }
    bench::SetLatencyCounters(state, std::move(milliseconds));
}

}  // namespace
}  // namespace korvale

// 1000 iterations write the rows QA-1 to QA-1000 into a table that starts empty.
BENCHMARK(korvale::BM_InsertTestResult)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);

int main(int argc, char* argv[])
{
    using namespace korvale;
    const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    // Without a server there is nothing to insert into, so the program stops before running any
    // benchmark.
    if (connect.isEmpty()) {
        std::fprintf(stderr, "KORVALE_TEST_PG_CONNECT is not set: run bench/remote-insert, which starts the server\n");
        return 1;
    }
    // Fails, and ends the program with 1, when the table is already on the server.
    if (!bench::CreateBenchResultTable(Table))
        return 1;
    return bench::runBenchmarks(argc, argv);
}
