#pragma once

#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvale::test {

// Registers the SQLite ODBC driver and both PostgreSQL ODBC drivers (Unicode and ANSI) under
// their usual names in ini files of the test's own (ODBCSYSINI, ODBCINI), so nothing in /etc is
// read or changed. Add it once per test program with ::testing::AddGlobalTestEnvironment.
class OdbcDrivers : public ::testing::Environment {
public:
    void SetUp() override;

private:
    QTemporaryDir m_folder;
};

// The PostgreSQL drivers a site may name, as the tests of every remote operation run on each.
enum class PostgresDriver { Unicode, Ansi };

// `connect` (a connect string of the Unicode driver, as scripts/test gives them) naming `driver`.
QString withPostgresDriver(const QString& connect, PostgresDriver driver);

// The rows the query `select` gives in the database of `connect`, each column as text and a
// null as "<null>"; no rows when the database cannot be opened or the query fails.
QList<QStringList> selectedRows(const QString& connect, const QString& select);

// Runs `sql` in the database of `connect`: empty when it ran, else what the driver said.
QString executeSql(const QString& connect, const QString& sql);


}  // namespace korvale::test
