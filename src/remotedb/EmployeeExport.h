#pragma once

#include "common/Login.h"
#include "common/MessageWindow.h"
#include "common/NamesStore.h"
#include "remotedb/TransferProgress.h"

#include <QtGlobal>

namespace korvale {

// What an export of employees works on: the employee table and the settings (its connect
// string is trimmed in place), the messages, and the login, since only the administrator sees
// the statements. An export takes the turn of the employee work (in `names`); one that cannot
// have it is refused with a message.
struct EmployeeExportTarget {
    const NamesStore& names;
    Settings& settings;
    const LoginState& login;
    MessageCentre messages;
    TransferProgress progress = {};
};

// Inserts every employee of the table into the remote employee table, after emptying it when
// the delete statement is set, on a worker while the event loop runs. All of it is one
// transaction; when any statement fails, none of it stays and the statements run again one by
// one, each failure told (the first for 10 seconds, the others a quarter second), until the
// thousandth ends the export. True when every employee was tried.
bool ExportNamesToRemoteDb(const EmployeeExportTarget& target);

// Inserts the employee at `position` as one new row; true when the insert was tried (a failed
// one is told), false when nothing was done or no connection came.
bool ExportOneNameToRemoteDb(const EmployeeExportTarget& target, qint32 position);

}  // namespace korvale
