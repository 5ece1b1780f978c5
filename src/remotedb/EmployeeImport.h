#pragma once

#include "common/EmployeeTable.h"
#include "common/EmployeeWork.h"
#include "common/MessageWindow.h"
#include "common/NamesStore.h"
#include "common/Settings.h"
#include "remotedb/TransferProgress.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvale {

// The remote employee table as the import read it.
struct ImportedNames {
    enum class Kind {
        NotSetUp,       // no connect string or read query: nothing was asked
        CannotOpen,     // no connection, or the query could not be made
        MissingColumn,  // a required column is not in the result
        Empty,          // the table has no rows
        Failed,         // a row could not be read; nothing of it is kept
        Read,
    };
    Kind kind = Kind::NotSetUp;
    QString message;                      // for CannotOpen, MissingColumn and Failed
    std::vector<EmployeeRecord> employees;  // in the order the database gave them
    QStringList skipped;                  // the notice of each row without a first or last name
    qint64 leftOut = 0;                   // usable rows past the employee table's capacity
};

// Reads every row of the remote employee table into new employee records, cleaned like typed
// ones for a names file in `codePage`, each a fresh record. Touches nothing of the program, so
// it may run on a worker; the number of rows read so far goes to `rowsRead`.
ImportedNames ReadRemoteNames(const Settings& settings, QDate today, CodePage codePage,
                              const std::function<void(qint64 rows)>& rowsRead = {});

// On the event loop: tells what the read found and, when it gave employees, puts them in place
// of the whole employee table in one change, rewrites the names file and reads it back. True
// when the remote table could be read with all its required columns.
bool ApplyImportedNames(const NamesStore& names, const MessageCentre& messages, const ImportedNames& imported);

// The import of a menu, a window, the scheduler or start-up: says it will import, reads the
// remote table on a worker while the event loop runs (its progress told to `progress`), then
// applies it. It takes the turn of the employee work: an import that cannot have it is refused
// with a message, and so is one while the names file is being read or rewritten.
bool ImportNamesFromRemoteDb(const NamesStore& names, const MessageCentre& messages,
                             const TransferProgress& progress = {});

}  // namespace korvale
