#pragma once

#include <QString>

namespace korvale {
struct Settings;
}

namespace korvale::bench {

// Points the result-database settings at `table` of the data base of `connect` (the PostgreSQL
// server of KORVALE_TEST_PG_CONNECT when empty), with every column named in lower case, as
// PostgreSQL folds them and the help names them.
void UseBenchResultTable(Settings& settings, const QString& table, const QString& connect = {});

// Runs `sql` on that server; false, with what the driver said on the error output, when it fails.
bool ExecuteOnBenchServer(const QString& sql);

// Makes `table` with the thirteen columns and a unique key on the date and time and the ID.
bool CreateBenchResultTable(const QString& table);

}  // namespace korvale::bench
