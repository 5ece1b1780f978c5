#pragma once

#include "common/EmployeeTable.h"
#include "common/Job.h"
#include "common/MessageWindow.h"
#include "common/NamesStore.h"

#include <QString>

namespace korvale {

// The look-ups of a station in the remote employee database: one at a time.
struct RemoteLookups {
    JobKind kind;
    // OPERATION.TXT already says that the database is not answering the look-up last given up on.
    bool toldNotAnswering = false;
};

// Asks the remote employee database who `key` (a badge, an ID number or "Last, First") is and
// brings the employee table into line with the first row found: the employee with that ID
// number is updated, or a new one is added, and the names file is rewritten and read again
// when anything was stored. The position of the employee in the employee table, found again by
// ID and badge after the re-read; -1 when the database knows no such employee or the employee
// is refused (each with its 2-second message); -2 when the database is not set up (silently)
// or cannot be used. `alsoBadge` set always asks for the badge column too. An employee found
// while an import of the remote table is out is kept by that import (foundByLookUp).
//
// Remote names, IDs and badges are cleaned as typed ones are before they are stored. The login
// and each statement give up after DbLoginTimeout seconds; meanwhile the database is asked on a
// worker and the event loop runs, at most RemoteCallDeadline: then the database counts as
// unusable (-2). One look-up of `lookups` runs at a time: one that an event starts while another
// is out, also one given up on, answers -2 without asking. While one given up on is out,
// OPERATION.TXT says once that the database is not answering, as nothing else would: every
// badge meanwhile counts as not found or is looked up in the names file.
qint32 FindEmployeeInRemoteDb(const NamesStore& names, const MessageCentre& messages, RemoteLookups& lookups,
                              const QString& key, qint16 alsoBadge);

// Whether `employee` is the one a remote row of ID number `idNumber` (and `badge`) is: the
// look-up knows an employee by the number part of his ID alone, whatever his work group, so
// every merge of remote employees into the table does too. An empty number tells nobody apart:
// the badge does then.
bool IsRemoteEmployee(const EmployeeRecord& employee, QStringView idNumber, QStringView badge);

}  // namespace korvale
