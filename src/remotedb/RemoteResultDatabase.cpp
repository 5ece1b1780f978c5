/*
 * Forwards each remote-database request to free functions, bundling the program's settings, login
 * and messages as their target.
 */
#include "remotedb/RemoteResultDatabase.h"

#include "common/Program.h"
#include "remotedb/LogExport.h"
#include "remotedb/ResultInsert.h"

namespace korvale {

qint32 RemoteResultDatabase::InsertRemoteTestResult(RemoteTestResult& record, Flag quiet)
{
    return WriteTestResultToRemoteDb({m_program.settings, m_program.login, m_program.messages()}, record, quiet);
}

qint32 RemoteResultDatabase::ExportLogToRemoteDb()
{
    // Qualified to reach the free function, not this same-named member.
    return korvale::ExportLogToRemoteDb({m_program.settings, m_program.login, m_program.messages()},
                                        m_program.testLog());
}

}  // namespace korvale
