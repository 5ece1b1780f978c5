// The databases the tests of the remote operations run on: SQLite through its ODBC driver, and
// the PostgreSQL server that scripts/test starts through each of its two drivers (those skip
// without the server).
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace korvale::test {

enum class Backend { Sqlite, Postgres, PostgresAnsi };

inline const auto AllBackends = ::testing::Values(Backend::Sqlite, Backend::Postgres, Backend::PostgresAnsi);
inline const auto PostgresBackends = ::testing::Values(Backend::Postgres, Backend::PostgresAnsi);

bool isPostgres(Backend backend);

// The connect string in the environment variable `variable` (the Unicode driver's, as
// scripts/test gives it) naming the driver of `backend`; empty when the variable is.
QString postgresConnect(Backend backend, const char* variable = "KORVALE_TEST_PG_CONNECT");

// "Sqlite", "Postgres" or "PostgresAnsi", for the names of the tests.
std::string backendName(const ::testing::TestParamInfo<Backend>& backend);

}  // namespace korvale::test
