/*
 * Helpers for tests parameterised over `Backend`: they tell Postgres backends apart, build each
 * Postgres driver's connect string, and name test instances.
 */
#include "RemoteBackend.h"

#include "OdbcDrivers.h"

namespace korvale::test {

bool isPostgres(Backend backend)
{
    // Both Postgres and PostgresAnsi count as Postgres; only Sqlite does not.
    return backend != Backend::Sqlite;
}

QString postgresConnect(Backend backend, const char* variable)
{
    // Only PostgresAnsi selects the Ansi driver; every other backend, Sqlite included, gets the
    // Unicode one.
    return withPostgresDriver(qEnvironmentVariable(variable),
                              backend == Backend::PostgresAnsi ? PostgresDriver::Ansi : PostgresDriver::Unicode);
}

std::string backendName(const ::testing::TestParamInfo<Backend>& backend)
{
    switch (backend.param) {
    case Backend::Postgres:
        return "Postgres";
    case Backend::PostgresAnsi:
        return "PostgresAnsi";
    case Backend::Sqlite:
        break;
    }
    // Reached for Sqlite, and for any value the switch misses.
    return "Sqlite";
}

}  // namespace korvale::test
