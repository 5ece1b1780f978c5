#pragma once

#include <QString>

namespace korvale {

// The remote employee database as the station uses it. The database itself lives in a later
// layer, which hands an implementation to the main window; without one it is not set up.
class RemoteNamesDatabase {
public:
    virtual ~RemoteNamesDatabase() = default;

    // Replaces the employees by every row of the database and rewrites the names file; true
    // when rows were read. Failures are reported by the implementation.
    virtual bool ImportNamesFromRemoteDb() = 0;

    // Looks `key` up and makes the employee found available in the employee table: its
    // position there (the names file has been rewritten and read again), -1 when there is no
    // such employee (the lookup has said so itself), -2 when the database cannot be used.
    virtual qint32 FindEmployeeInRemoteDb(const QString& key, qint16 mode) = 0;

    // Inserts the employee at `position` of the employee table as a new row; failures are
    // reported by the implementation.
    virtual bool ExportOneNameToRemoteDb(qint32 position) = 0;

    // Inserts every employee of the table, after emptying the remote table when its delete
    // statement is set; true when every employee was tried. Without a database nothing is done.
    virtual bool ExportNamesToRemoteDb() { return false; }
};

// The answers while no remote employee database is set up: nothing is imported, the database
// cannot be used for a lookup, and nothing is exported.
class RemoteNamesNotSetUp final : public RemoteNamesDatabase {
public:
    bool ImportNamesFromRemoteDb() override { return false; }
    qint32 FindEmployeeInRemoteDb(const QString&, qint16) override { return -2; }
    bool ExportOneNameToRemoteDb(qint32) override { return false; }
};

}  // namespace korvale
