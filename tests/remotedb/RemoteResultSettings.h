#pragma once

#include <QString>

namespace korvale {
struct Settings;
}

namespace korvale::test {

// Points the result-database settings at `table` of `connect`: its insert, its read query in
// time order and all thirteen columns, named in lower case when the table's name is (as a
// PostgreSQL site names them).
void useResultTable(Settings& settings, const QString& connect, const QString& table);

// The statement that makes `table` with the thirteen columns as text, in the letter case of
// its name; with `unique`, a second copy of a test is refused.
QString createResultTable(const QString& table, bool unique);

}  // namespace korvale::test
