/*
 * Each method hands its work to the free function of the same name, with the program's names and
 * messages and this object's progress. Look-ups also get m_lookups, kept across calls, and exports
 * also get the settings and login.
 */
#include "remotedb/RemoteEmployeeDatabase.h"

#include "common/Program.h"
#include "remotedb/EmployeeExport.h"
#include "remotedb/EmployeeImport.h"
#include "remotedb/EmployeeLookup.h"

namespace korvale {

bool RemoteEmployeeDatabase::ImportNamesFromRemoteDb()
{
    return korvale::ImportNamesFromRemoteDb(m_program.names(), m_program.messages(), m_progress);
}

qint32 RemoteEmployeeDatabase::FindEmployeeInRemoteDb(const QString& key, qint16 mode)
{
    return korvale::FindEmployeeInRemoteDb(m_program.names(), m_program.messages(), m_lookups, key, mode);
}

bool RemoteEmployeeDatabase::ExportOneNameToRemoteDb(qint32 position)
{
    return korvale::ExportOneNameToRemoteDb(
        {m_program.names(), m_program.settings, m_program.login, m_program.messages(), m_progress},
        position);
}

bool RemoteEmployeeDatabase::ExportNamesToRemoteDb()
{
    return korvale::ExportNamesToRemoteDb(
        {m_program.names(), m_program.settings, m_program.login, m_program.messages(), m_progress});
}

}  // namespace korvale
