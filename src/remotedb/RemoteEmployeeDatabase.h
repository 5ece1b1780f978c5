#pragma once

#include "station/RemoteNamesDatabase.h"

namespace korvale {

class Program;

// The remote employee database of the program's settings, reached over ODBC. Only the look-up
// is there so far; the import and the export answer as while the database is not set up.
class RemoteEmployeeDatabase final : public RemoteNamesDatabase {
public:
    explicit RemoteEmployeeDatabase(Program& program) : m_program(program) {}

    bool ImportNamesFromRemoteDb() override { return false; }
    qint32 FindEmployeeInRemoteDb(const QString& key, qint16 mode) override;
    bool ExportOneNameToRemoteDb(qint32) override { return false; }

private:
    Program& m_program;
};

}  // namespace korvale
