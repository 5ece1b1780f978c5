#include "remotedb/RemoteEmployeeDatabase.h"

#include "common/Program.h"
#include "remotedb/EmployeeLookup.h"

namespace korvale {

qint32 RemoteEmployeeDatabase::FindEmployeeInRemoteDb(const QString& key, qint16 mode)
{
    return korvale::FindEmployeeInRemoteDb(m_program.names(), m_program.messages(), key, mode);
}

}  // namespace korvale
