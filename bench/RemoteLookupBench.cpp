// An employee looked up by badge in a remote employee table of 100,000 rows on a PostgreSQL
// server on loopback, with the index on the badge column that the setup help recommends, by a
// station whose employee table holds the same employees (so nothing is written).
// bench/remote-lookup starts the server and runs this with KORVALE_TEST_PG_CONNECT set.
#include "BenchSupport.h"
#include "RemoteTableBench.h"

#include "platform/Odbc.h"
#include "remotedb/EmployeeLookup.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

namespace korvale {
namespace {

const QString Table = QStringLiteral("bench_employees");
constexpr int Employees = 100000;

// Times one `call`, which says whether it did what was asked; false, with the benchmark
// skipped for `failure`, when it did not.
template <class Call>
bool timeCall(benchmark::State& state, std::vector<double>& milliseconds, const char* failure, Call&& call)
{
    const auto start = std::chrono::steady_clock::now();
    const bool done = call();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!done) {
        state.SkipWithError(failure);
        return false;
    }
    state.SetIterationTime(elapsed.count());
    milliseconds.push_back(elapsed.count() * 1000);
    return true;
}

void BM_FindEmployeeByBadge(benchmark::State& state)
{
    QTemporaryDir folder;
    bench::BenchProgram bench(folder.path());
    Settings& settings = bench.program.settings;
    settings.RemoteDbNamesConnectString = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    settings.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + Table;
    for (QString* column : {&settings.RemoteDbNamesLastNameField, &settings.RemoteDbNamesFirstNameField,
                            &settings.RemoteDbNamesBadgeField, &settings.RemoteDbNamesGroupField,
                            &settings.RemoteDbNamesIdField})
        *column = column->toLower();
    settings.NamesDbUsage = NamesUsage::DatabaseOnly;
    settings.BarCodeFlag = 2;
    settings.UseBadgeToIdentifyFlag = FlagTrue;
    settings.DbLoginTimeout = 5;

    bench::fillEmployees(bench.program, Employees);

    std::vector<double> milliseconds;
    RemoteLookups lookups;
    quint32 next = 12345;
    for (auto _ : state) {
        next = next * 1103515245u + 12345u;  // employees from all over the table
        const int n = 1 + int(next % Employees);
        const QString badge = QString::number(500000 + n);
        if (!timeCall(state, milliseconds, "the employee was not found", [&] {
                return FindEmployeeInRemoteDb(bench.program.names(), bench.program.messages(), lookups, badge, 0) ==
                       n - 1;
            }))
            return;
    }
    bench::SetLatencyCounters(state, std::move(milliseconds));
}

// The reference: the query of a look-up alone, on a connection kept open, which shows what the
// index leaves of the look-up's time beside the login every look-up makes.
void BM_QueryByBadgeOnOpenConnection(benchmark::State& state)
{
    odbc::Result<odbc::Connection> db =
        odbc::Connection::open(qEnvironmentVariable("KORVALE_TEST_PG_CONNECT"), std::chrono::seconds(5));
    odbc::Result<odbc::Statement> query =
        db.ok() ? db.value().prepare(QStringLiteral("SELECT * FROM %1 WHERE (badge = ?)").arg(Table))
                : odbc::Result<odbc::Statement>(db.error());
    if (!query.ok()) {
        state.SkipWithError("no query");
        return;
    }
    std::vector<double> milliseconds;
    quint32 next = 12345;
    for (auto _ : state) {
        next = next * 1103515245u + 12345u;
        const QString badge = QString::number(500000 + 1 + int(next % Employees));
        if (!timeCall(state, milliseconds, "the employee was not found",
                      [&] { return query.value().execute({badge}).ok() && query.value().next().ok(); }))
            return;
    }
    bench::SetLatencyCounters(state, std::move(milliseconds));
}

// The other reference: the login and logout every look-up makes.
void BM_OpenAndCloseConnection(benchmark::State& state)
{
    const QString connect = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    std::vector<double> milliseconds;
    for (auto _ : state) {
        if (!timeCall(state, milliseconds, "no connection",
                      [&] { return odbc::Connection::open(connect, std::chrono::seconds(5)).ok(); }))
            return;
    }
    bench::SetLatencyCounters(state, std::move(milliseconds));
}

}  // namespace
}  // namespace korvale

BENCHMARK(korvale::BM_OpenAndCloseConnection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);
BENCHMARK(korvale::BM_QueryByBadgeOnOpenConnection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);
BENCHMARK(korvale::BM_FindEmployeeByBadge)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1000);

int main(int argc, char* argv[])
{
    using korvale::Table;
    return korvale::bench::runRemoteTableBenchmarks(
        argc, argv,
        {QStringLiteral("CREATE TABLE %1 (last_name VARCHAR(40), first_name VARCHAR(40), badge VARCHAR(20), "
                        "dept VARCHAR(20), empid VARCHAR(20))")
             .arg(Table),
         QStringLiteral("INSERT INTO %1 SELECT 'Last' || g, 'First' || g, (500000 + g)::text, 'QA', g::text "
                        "FROM generate_series(1, %2) AS g")
             .arg(Table)
             .arg(korvale::Employees),
         QStringLiteral("CREATE INDEX ON %1 (badge)").arg(Table), QStringLiteral("ANALYZE %1").arg(Table)},
        "bench/remote-lookup");
}
