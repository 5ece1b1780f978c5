// A test inserted into the remote test-result database on a PostgreSQL server on loopback, as
// a station inserts it: on a connection of its own. bench/remote-insert starts the server and
// runs this with KORVALE_TEST_PG_CONNECT set.
#include "BenchSupport.h"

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

const QString Table = QStringLiteral("bench_results");

void BM_InsertTestResult(benchmark::State& state)
{
    QTemporaryDir folder;
    bench::BenchProgram bench(folder.path());
    Settings& settings = bench.program.settings;
    settings.RemoteDbLogConnectString = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    settings.RemoteDbLogSqlWritePrefix = QStringLiteral("INSERT INTO ") + Table;
    for (QString* column : {&settings.RemoteDbLogDateTimeField, &settings.RemoteDbLogIdField,
                            &settings.RemoteDbLogLastNameField, &settings.RemoteDbLogFirstNameField,
                            &settings.RemoteDbLogGroupField, &settings.RemoteDbLogWristStatField,
                            &settings.RemoteDbLogLFootStatField, &settings.RemoteDbLogRFootStatField,
                            &settings.RemoteDbLogWristResField, &settings.RemoteDbLogLFootResField,
                            &settings.RemoteDbLogRFootResField, &settings.RemoteDbLogStationIdField,
                            &settings.RemoteDbLogGmtDiffField})
        *column = column->toLower();
    const RemoteResultTarget target{settings, bench.program.login, bench.program.messages()};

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
        record.IdText = QStringLiteral("QA-%1").arg(++id);
        const auto start = std::chrono::steady_clock::now();
        const qint32 result = WriteTestResultToRemoteDb(target, record, FlagFalse);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (result != ResultDatabase::Inserted) {
            state.SkipWithError("the insert failed");
            return;
        }
        state.SetIterationTime(elapsed.count());
        milliseconds.push_back(elapsed.count() * 1000);
    }
    bench::SetLatencyCounters(state, std::move(milliseconds));
}

}  // namespace
}  // namespace korvale

BENCHMARK(korvale::BM_InsertTestResult)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);

int main(int argc, char* argv[])
{
    using namespace korvale;
    const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    if (connect.isEmpty()) {
        std::fprintf(stderr, "KORVALE_TEST_PG_CONNECT is not set: run bench/remote-insert, which starts the server\n");
        return 1;
    }
    odbc::Result<odbc::Connection> db = odbc::Connection::open(connect, 5s);
    const odbc::Result<qint64> created =
        db.ok() ? db.value().execute(
                      QStringLiteral("CREATE TABLE %1 (date_time VARCHAR(20), empid VARCHAR(20), last_name VARCHAR(40), "
                                     "first_name VARCHAR(40), dept VARCHAR(20), wrist_status VARCHAR(10), "
                                     "lfoot_status VARCHAR(10), rfoot_status VARCHAR(10), wrist_resistance VARCHAR(10), "
                                     "lfoot_resistance VARCHAR(10), rfoot_resistance VARCHAR(10), station VARCHAR(20), "
                                     "gmt_diff VARCHAR(5), UNIQUE (date_time, empid))")
                          .arg(Table))
                : odbc::Result<qint64>(db.error());
    if (!created.ok()) {
        std::fprintf(stderr, "no table to insert into: %s\n", qPrintable(created.error().detail()));
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
