#pragma once

#include "common/ResultDatabase.h"

namespace korvale {

class Program;

// The remote test-result database of the program's settings, reached over ODBC.
class RemoteResultDatabase final : public ResultDatabase {
public:
    explicit RemoteResultDatabase(Program& program) : m_program(program) {}

    qint32 InsertRemoteTestResult(RemoteTestResult& record, Flag quiet) override;
    qint32 ExportLogToRemoteDb() override;

private:
    Program& m_program;
};

}  // namespace korvale
