#pragma once

#include "common/MessageWindow.h"
#include "common/NamesStore.h"
#include "platform/Flag.h"
#include "remotedb/RemoteNamesTable.h"
#include "remotedb/TransferProgress.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace korvale {

struct Settings;

// The remote row of an ID number: names, ID, badge and work group without surrounding
// blanks, and the strap and certificate values where the settings name their columns.
struct ScrubRow {
    QString last;
    QString first;
    QString id;
    QString badge;
    QString group;
    std::optional<Flag> wrist;
    std::optional<Flag> foot;
    std::optional<QDate> certExpires;
};

// An employee as the scrub asks for it: by ID number, found by last name or badge.
struct ScrubKey {
    QString idNumber;
    QString lastName;
    QString badge;
};

// What the remote employee table holds for each employee the scrub asked about.
struct ScrubAnswers {
    enum class Kind { Answered, CannotOpen, QueryFailed, MissingColumn };
    Kind kind = Kind::Answered;
    QString detail;  // what the driver said, for CannotOpen and QueryFailed
    std::optional<NamesColumn> missing;
    // By the position of the employee asked; nullopt: not found (no row, a row with another
    // ID, or one with neither the employee's last name nor badge).
    std::vector<std::optional<ScrubRow>> rows;
};

// Asks the remote employee table for each of `employees` by ID number with one prepared query
// run again for each; a row's last name and badge are compared as the names file in `codePage`
// would hold them. Only the row of a found employee has its strap and certificate values read
// (a year of one or two digits in the 30-year window before `currentYear`): what a row of
// another employee holds there does not matter. Touches nothing of the program, so it may run
// on a worker; `asked` hears how many have been asked so far.
ScrubAnswers AskRemoteForEmployees(const Settings& settings, const std::vector<ScrubKey>& employees, int currentYear,
                                   CodePage codePage, const std::function<void(qint64 asked)>& asked = {});

// Brings the employee table in line with the remote employee table: an employee whose ID
// number is there with the same last name or badge takes the remote names, badge, work group
// and, where the settings name their columns, strap and certificate values; every other
// employee is removed, unless fewer than half were found, and listed in REMOVED_EMPLOYEES.TXT
// and REMOVED_EMPLOYEES.CSV. Until that list is written both files say the remote database
// could not be read. The names file is rewritten once, with every change; a failure
// anywhere before it leaves the names file and the table as they were.
//
// The remote table is asked on a worker while the event loop runs (its progress told to
// `progress`). The scrub holds the turn of the employee work throughout; one that cannot have
// it is refused with a message.
void ScrubEmployees(const NamesStore& names, const MessageCentre& messages, const TransferProgress& progress = {});

}  // namespace korvale
