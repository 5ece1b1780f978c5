#include "remotedb/ui/RemoteDatabaseReportCommands.h"

#include "common/Program.h"

namespace korvale {

RemoteDatabaseReportCommands::RemoteDatabaseReportCommands(Program& program)
    : m_program(program)
    , m_notSetUp(program.ui)
{
}

void RemoteDatabaseReportCommands::ScrubEmployees()
{
    m_notSetUp.ScrubEmployees();
}

ReportWork RemoteDatabaseReportCommands::PrepareTrainingReport(const ReportParameters& parameters)
{
    return m_notSetUp.PrepareTrainingReport(parameters);
}

}  // namespace korvale
