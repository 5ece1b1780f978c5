#pragma once

#include "common/EmployeeTable.h"
#include "common/Outcome.h"

#include <QDate>
#include <QString>

namespace korvale {

class LocaleFormats;
struct Settings;

// What the employee editor's boxes hold, named as the window names them.
struct EmployeeBoxes {
    QString LastNameText;
    QString FirstNameText;
    QString GroupText;
    QString IDText;
    QString BadgeText;
    QString WristLoText;
    QString WristHiText;
    QString FootLoText;
    QString FootHiText;
    bool WristCheck1 = false;
    bool FootCheck1 = false;
    QString StatusText;
    QString StatusStartDateText;
    QString StatusStopDateText;
    QString CertificationTypeText;
    QString CertificationDateText;
    QString LeaveCalendar;  // the working copy of the leave calendar

    bool operator==(const EmployeeBoxes&) const = default;
};

// The boxes of a record: the ID split at its first "-" into group and number, limits of 0 or
// less as "DipSw", both high limits as "Exempt" when the wrist high limit is above 1001 or the
// group is "eXe", dates in the locale's short form.
EmployeeBoxes EmployeeRecordBoxes(const EmployeeRecord& record, const LocaleFormats& formats);

// True when storing the boxes would change the record, so that leaving it unsaved loses an
// edit. The names, ID, badge, leave status, calendar and first letter of the certification
// type are compared as texts; each limit by the number its box starts with, a high limit
// marked exempt against any stored limit of 1000 or more; the three dates by their texts as
// EmployeeRecordBoxes shows them.
bool BoxesChangeRecord(const EmployeeBoxes& boxes, const EmployeeRecord& record, const LocaleFormats& formats);

// The boxes read, cleaned and checked: what storing them gives any record.
struct EmployeeEntry {
    QString lastName;  // empty: the record keeps its last name ("X" when it has none)
    QString firstName;
    QString group;     // empty: the ID has no work group
    QString id;
    QString badge;     // empty: the ID's number
    float wristMin = 0;
    float wristMax = 0;
    float footMin = 0;
    float footMax = 0;
    Flag wristRequired = 0;
    Flag footRequired = 0;
    QString status;
    QDate statusStart;
    QDate statusStop;
    QByteArray attendance;
    QString certType;
    QDate certExpires;
};

// Reads the boxes into `entry`. Texts go into comma-separated lines of the names file, so a
// comma becomes a blank (with the 2-second notice that says so), a line break a blank, and
// blanks around a text go; an ID loses its colons (one would start the badge), a badge its
// blanks and colons, as an enrolled one does. The ID box takes the ID's number, or the whole ID
// with the Grp box's work group in front ("PRD-1234" with the group "PRD" is 1234). A box left
// empty by that counts as empty: an empty leave status is "A", an empty certification type "1".
// Limits are read as the editor reads them, dates as ReadDateBox reads them (a two-digit year
// falls in the 30-year window; today for an empty box). Failed, with the message, for a date
// box that holds no date and for a last name that begins with "#", "/", ";" or "'": its line
// would be a comment, hiding the employee.
Outcome ReadEmployeeBoxes(const EmployeeBoxes& boxes, const LocaleFormats& formats, QDate today,
                          EmployeeEntry& entry);

// Whether the entry can be stored into `target`: an empty first name or ID keeps the
// record's, so a record without one (a new employee) cannot take it, since a names line
// cannot hold an empty one. Failed with the message that asks for it.
Outcome CheckEntryFits(const EmployeeEntry& entry, const EmployeeRecord& target);

// Stores an entry that fits into a record and marks the record as changed at this station. A
// changed expiry date starts the certification warnings again. What the editor does not show
// (the test password, the warning counter otherwise) stays.
void StoreEmployeeEntry(EmployeeRecord& record, const EmployeeEntry& entry);

// The line number in the Line box: a whole number from 1 to `lastLine`. Failed, with the
// message, for any other text, so that a mistyped line never stores into another employee.
Outcome ReadLineBox(const QString& text, qint32 lastLine, qint32& line);

// The record as the names file gives it back once written (an ID without a work group gets
// the default one), to find the employee again by ID and badge after the read-back.
EmployeeRecord RecordAfterReadBack(const EmployeeRecord& record, const Settings& settings, QDate today);

}  // namespace korvale
