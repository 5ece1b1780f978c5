#pragma once

#include "remotedb/EmployeeLookup.h"
#include "remotedb/TransferProgress.h"
#include "station/RemoteNamesDatabase.h"

namespace korvale {

class Program;

// The remote employee database of the program's settings, reached over ODBC. Imports and
// exports take the program's turn of the employee work: one asked for while other bulk work
// runs is refused with a message.
class RemoteEmployeeDatabase final : public RemoteNamesDatabase {
public:
    explicit RemoteEmployeeDatabase(Program& program) : m_program(program) {}

    bool ImportNamesFromRemoteDb() override;
    qint32 FindEmployeeInRemoteDb(const QString& key, qint16 mode) override;
    bool ExportOneNameToRemoteDb(qint32 position) override;
    bool ExportNamesToRemoteDb() override;

    // Where long imports and exports show how far they have got.
    void setProgress(TransferProgress progress) { m_progress = std::move(progress); }

private:
    Program& m_program;
    TransferProgress m_progress;
    RemoteLookups m_lookups;
};

}  // namespace korvale
