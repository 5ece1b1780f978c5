// A remote employee table on SQLite through its ODBC driver or on the PostgreSQL server that
// scripts/test starts, and a program whose settings point at it.
#pragma once

#include "../common/NamesTestData.h"

#include "RemoteBackend.h"
#include "TestProgram.h"
#include "platform/Odbc.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace korvale::test {

// Texts written as UTF-8 literals.
QStringList texts(std::initializer_list<const char*> list);

class RemoteNamesFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // The connect string of the PostgreSQL server, or empty: the test skips.
    virtual QString postgresConnect() const;

    // Runs `sql` on the remote database; PostgreSQL gets its names in lower case.
    void execute(const QString& sql, const QList<odbc::Value>& values = {});
    // One row: last, first, badge, dept, ID; NULL where a value is nullptr.
    void insert(const char* last, const char* first, const char* badge, const char* dept, const char* id,
                std::optional<qint64> wrist = std::nullopt, std::optional<qint64> foot = std::nullopt,
                const char* certExp = nullptr);
    // The remote rows as text, sorted by ID.
    QList<QStringList> remoteRows();
    // A column name as this database's settings give it.
    QString column(const char* name) const;

    void startWith(const std::vector<EmployeeRecord>& records);
    // The employees as the names file holds them now.
    std::vector<EmployeeRecord> namesFile();

    QTemporaryDir m_folder;
    TestProgram t;
    QString m_connect;
    QString m_table;
};

}  // namespace korvale::test
