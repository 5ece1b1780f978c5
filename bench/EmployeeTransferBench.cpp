// The export of 100,000 employees into a remote employee table on a PostgreSQL server on
// loopback, emptied first, and their import back into the employee table and the names file.
// bench/remote-transfer starts the server and runs this with KORVALE_TEST_PG_CONNECT set.
#include "BenchSupport.h"
#include "RemoteTableBench.h"

#include "remotedb/EmployeeExport.h"
#include "remotedb/EmployeeImport.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace korvale {
namespace {

// Name of the remote table used by every SQL prefix in setUp and by the CREATE TABLE statement in
// main.
const QString Table = QStringLiteral("bench_transfer");
constexpr int Employees = 100000;

void setUp(Settings& settings)
{
    // An unset KORVALE_TEST_PG_CONNECT gives an empty connect string, and the export or import
    // then fails and skips the benchmark.
    settings.RemoteDbNamesConnectString = qEnvironmentVariable("KORVALE_TEST_PG_CONNECT");
    settings.RemoteDbNamesSqlReadPrefix = QStringLiteral("SELECT * FROM ") + Table;
    settings.RemoteDbNamesSqlWritePrefix = QStringLiteral("INSERT INTO ") + Table;
    settings.RemoteDbNamesSqlDeletePrefix = QStringLiteral("DELETE FROM ") + Table;
    settings.RemoteDbNamesWristUsedField = QStringLiteral("wrist_used");
    settings.RemoteDbNamesFootUsedField = QStringLiteral("foot_used");
    settings.RemoteDbNamesCertExpField = QStringLiteral("cert_exp");
    // Lower-cases the five column names left at their settings' values, so they can match the
    // lower-case columns that the CREATE TABLE in main makes.
    for (QString* column : {&settings.RemoteDbNamesLastNameField, &settings.RemoteDbNamesFirstNameField,
                            &settings.RemoteDbNamesBadgeField, &settings.RemoteDbNamesGroupField,
                            &settings.RemoteDbNamesIdField})
        *column = column->toLower();
    settings.DbLoginTimeout = 5;
}

void BM_ExportEmployees(benchmark::State& state)
{
    QTemporaryDir folder;
    bench::BenchProgram bench(folder.path());
    setUp(bench.program.settings);
    // The employees are filled once, outside the timed loop, so each iteration exports the same
    // 100,000.
    bench::fillEmployees(bench.program, Employees);
    for (auto _ : state) {
        if (!ExportNamesToRemoteDb({bench.program.names(), bench.program.settings, bench.program.login,
                                    bench.program.messages()})) {
            state.SkipWithError("the export failed");
            return;
        }
    }
    // A constant, not a rate: it records how many employees each iteration moved.
    state.counters["employees"] = Employees;
}

void BM_ImportEmployees(benchmark::State& state)
{
    QTemporaryDir folder;
    bench::BenchProgram bench(folder.path());
    setUp(bench.program.settings);
    // This program starts with no employees of its own, so the count check passes only if
    // BM_ExportEmployees has already run and left all 100,000 rows in the table.
    for (auto _ : state) {
        if (!ImportNamesFromRemoteDb(bench.program.names(), bench.program.messages())
            || bench.program.employees.EmployeeCount() != Employees) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.counters["employees"] = Employees;
}

}  // namespace
}  // namespace korvale

// The export fills the table the import then reads.
BENCHMARK(korvale::BM_ExportEmployees)->Unit(benchmark::kSecond)->Iterations(2);
BENCHMARK(korvale::BM_ImportEmployees)->Unit(benchmark::kSecond)->Iterations(2);

int main(int argc, char* argv[])
{
    // %1 takes the table name, so the columns created include the wrist_used, foot_used and
    // cert_exp fields that setUp names.
    return korvale::bench::runRemoteTableBenchmarks(
        argc, argv,
        {QStringLiteral("CREATE TABLE %1 (last_name VARCHAR(40), first_name VARCHAR(40), badge VARCHAR(20), "
                        "dept VARCHAR(20), empid VARCHAR(20), wrist_used INTEGER, foot_used INTEGER, cert_exp DATE)")
             .arg(korvale::Table)},
        "bench/remote-transfer");
}
