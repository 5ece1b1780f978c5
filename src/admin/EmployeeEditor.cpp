/*
 * Moves an employee between a names-file record and the editor window's boxes. EmployeeRecordBoxes
 * fills the boxes from a record, and BoxesChangeRecord compares the boxes with that record to tell
 * whether anything was edited. ReadEmployeeBoxes cleans the box texts into an EmployeeEntry,
 * refusing bad dates and last names that start a comment. CheckEntryFits then checks the entry
 * against the record it will go into, and StoreEmployeeEntry writes it there and marks the record
 * updated. RecordAfterReadBack shows a record as the names file would give it back after a write.
 */
#include "admin/EmployeeEditor.h"

#include "admin/DateBox.h"
#include "admin/LeaveCalendar.h"
#include "admin/LimitText.h"
#include "common/FieldText.h"
#include "common/NamesLine.h"
#include "common/NumberText.h"
#include "common/TextHelpers.h"
#include "platform/LocaleFormats.h"

namespace korvale {

namespace {

// A high limit marked exempt in its box matches a stored one from here on.
constexpr float StoredExemptFrom = 1000;

// A record in this work group shows both high limit boxes as exempt, whatever limits it stores.
QString exemptGroup()
{
    return QStringLiteral("eXe");
}

// A text for a field of the names file.
QString cleaned(const QString& box, Outcome& notices)
{
    return WithoutCommas(box, notices).trimmed();
}

// A positive number is compared after narrowing to float, so a box "1.1" matches a stored 1.1f.
// Any other box stands for no limit and counts as a change only when the stored limit is positive.
// For example, a box "0" with a stored 1.5 is a change.
bool lowLimitChanged(const QString& box, float stored)
{
    const double typed = LeadingNumber(box);
    return typed > 0 ? float(typed) != stored : stored > 0;
}

// An exempt box matches any stored limit of 1000 or more. A stored 1500 with "Exempt" is no
// change, while a stored 12.5 with "Exempt" is one.
bool highLimitChanged(const QString& box, float stored)
{
    const double typed = LeadingNumber(box);
    if (typed > 0 && float(typed) != stored)
        return true;
    if (IsExemptText(box))
        return stored < StoredExemptFrom;
    return typed <= 0 && stored > 0;
}

// The ID box shows the ID's number, the part after the work group; an ID typed whole, with the
// work group of the Grp box in front, is that number too.
QString idNumber(const QString& group, const QString& idBox)
{
    // The prefix is matched without regard to case. With group "PRD", a box "prd-42" gives "42",
    // and a box "42" stays "42".
    if (!group.isEmpty() && idBox.startsWith(group + QLatin1Char('-'), Qt::CaseInsensitive))
        return idBox.sliced(group.size() + 1);
    return idBox;
}

bool idChanged(const EmployeeBoxes& boxes, const QString& stored)
{
    // Without a group, a stored "-42" also matches a box "42". EmployeeRecordBoxes shows such an
    // ID, with its dash in front, as an empty group and "42".
    const QString number = idNumber(boxes.GroupText, boxes.IDText);
    if (!boxes.GroupText.isEmpty())
        return boxes.GroupText + QLatin1Char('-') + number != stored;
    return stored != QLatin1Char('-') + number && stored != number;
}

}  // namespace

EmployeeBoxes EmployeeRecordBoxes(const EmployeeRecord& r, const LocaleFormats& formats)
{
    EmployeeBoxes b;
    b.LastNameText = r.EmpLastName;
    b.FirstNameText = r.EmpFirstName;
    // The ID is split at its first dash, so "PRD-12-3" shows group "PRD" and ID "12-3". An ID
    // without a dash fills the ID box whole.
    const qsizetype dash = r.EmpId.indexOf(QLatin1Char('-'));
    b.GroupText = dash < 0 ? QString() : r.EmpId.first(dash);
    b.IDText = dash < 0 ? r.EmpId : r.EmpId.sliced(dash + 1);
    b.BadgeText = r.EmpBadge;
    const QLocale& locale = formats.locale();
    b.WristLoText = LimitBoxText(r.EmpWristMin, locale);
    b.WristHiText = LimitBoxText(r.EmpWristMax, locale);
    b.FootLoText = LimitBoxText(r.EmpFootMin, locale);
    b.FootHiText = LimitBoxText(r.EmpFootMax, locale);
    // Either cause marks both high boxes, the foot box as well, even when the stored foot limit is
    // a number.
    if (r.EmpWristMax > ExemptShownAbove || b.GroupText == exemptGroup()) {
        b.WristHiText = ExemptText();
        b.FootHiText = ExemptText();
    }
    b.WristCheck1 = r.EmpWristRequired != 0;
    b.FootCheck1 = r.EmpFootRequired != 0;
    b.StatusText = r.EmpStatus;
    // Dates are shown in the station's short form, and BoxesChangeRecord compares these same
    // texts.
    b.StatusStartDateText = formats.shortDate(r.EmpStatusStart);
    b.StatusStopDateText = formats.shortDate(r.EmpStatusStop);
    b.CertificationTypeText = r.EmpCertType;
    b.CertificationDateText = formats.shortDate(r.EmpCertExpires);
    b.LeaveCalendar = LeaveCalendarCopy(r.EmpAttendance);
    return b;
}

bool BoxesChangeRecord(const EmployeeBoxes& b, const EmployeeRecord& r, const LocaleFormats& formats)
{
    // Names are compared untrimmed, so a trailing blank counts as an edit. The certificate type is
    // compared on its first character only, the part ReadEmployeeBoxes keeps.
    return b.LastNameText != r.EmpLastName || b.FirstNameText != r.EmpFirstName || idChanged(b, r.EmpId)
           || b.BadgeText != r.EmpBadge || lowLimitChanged(b.WristLoText, r.EmpWristMin)
           || highLimitChanged(b.WristHiText, r.EmpWristMax) || lowLimitChanged(b.FootLoText, r.EmpFootMin)
           || highLimitChanged(b.FootHiText, r.EmpFootMax) || b.WristCheck1 != (r.EmpWristRequired != 0)
           || b.FootCheck1 != (r.EmpFootRequired != 0) || b.StatusText != r.EmpStatus
           || b.LeaveCalendar != LeaveCalendarCopy(r.EmpAttendance)
           || r.EmpCertType != b.CertificationTypeText.left(1)
           // Dates too, or an edit of a date alone would be lost without a question.
           || b.StatusStartDateText != formats.shortDate(r.EmpStatusStart)
           || b.StatusStopDateText != formats.shortDate(r.EmpStatusStop)
           || b.CertificationDateText != formats.shortDate(r.EmpCertExpires);
}

Outcome ReadEmployeeBoxes(const EmployeeBoxes& b, const LocaleFormats& formats, QDate today, EmployeeEntry& e)
{
    Outcome outcome;
    e.lastName = cleaned(b.LastNameText, outcome);
    e.firstName = cleaned(b.FirstNameText, outcome);
    // ID, badge and work group are keys: a blank would keep a badge from being scanned, a colon
    // would start the badge when the names file is read again.
    e.group = CleanWorkGroupText(WithoutCommas(b.GroupText, outcome));
    e.id = idNumber(e.group, CleanKeyText(WithoutCommas(b.IDText, outcome)));
    e.badge = CleanKeyText(WithoutCommas(b.BadgeText, outcome));
    const QLocale& locale = formats.locale();
    e.wristMin = ReadEditorLimit(b.WristLoText, locale, false);
    e.wristMax = ReadEditorLimit(b.WristHiText, locale, true);
    e.footMin = ReadEditorLimit(b.FootLoText, locale, false);
    e.footMax = ReadEditorLimit(b.FootHiText, locale, true);
    e.wristRequired = toFlag(b.WristCheck1);
    e.footRequired = toFlag(b.FootCheck1);
    e.status = cleaned(b.StatusText, outcome);
    if (e.status.isEmpty())
        e.status = QStringLiteral("A");
    e.attendance = b.LeaveCalendar.toLatin1();
    e.certType = cleaned(b.CertificationTypeText, outcome).left(1);
    if (e.certType.isEmpty())
        e.certType = QStringLiteral("1");
    // All three boxes are read, then stored in the order start, stop, expiration. The first
    // refusal returns at once, leaving the entry partly filled with the dates before it.
    const std::pair<QDate EmployeeEntry::*, BoxDate> dates[] = {
        {&EmployeeEntry::statusStart, ReadDateBox(LeaveStartBox, b.StatusStartDateText, formats, today)},
        {&EmployeeEntry::statusStop, ReadDateBox(LeaveStopBox, b.StatusStopDateText, formats, today)},
        {&EmployeeEntry::certExpires,
         ReadDateBox(QStringLiteral("Expiration Date"), b.CertificationDateText, formats, today)},
    };
    for (const auto& [field, date] : dates) {
        if (!date.refusal.isEmpty())
            return outcome.then(Outcome::failed(date.refusal, 0));
        e.*field = date.date;
    }

    // This is checked after the dates, so a bad date is reported before a bad last name.
    if (IsNamesCommentLine(e.lastName)) {
        const QChar mark = e.lastName.front();
        return outcome.then(Outcome::failed(
            QStringLiteral("The last name ") + e.lastName + QStringLiteral(" can not be stored as typed: a name that "
                                                                           "begins with ")
                + mark + QStringLiteral(" would hide the employee in the names.txt file.  Please type it without the ")
                + mark + QStringLiteral("."),
            0));
    }
    return outcome;
}

// An empty first name or ID box passes when the target already holds one, because
// StoreEmployeeEntry keeps the stored value then.
Outcome CheckEntryFits(const EmployeeEntry& e, const EmployeeRecord& target)
{
    if (e.firstName.isEmpty() && target.EmpFirstName.isEmpty())
        return Outcome::failed(QStringLiteral("Please enter the first name: the names.txt file can not hold an "
                                              "employee without one."),
                               0);
    if (e.id.isEmpty() && target.EmpId.isEmpty())
        return Outcome::failed(
            QStringLiteral("Please enter the ID: the names.txt file can not hold an employee without one."), 0);
    return Outcome::done();
}

void StoreEmployeeEntry(EmployeeRecord& r, const EmployeeEntry& e)
{
    // An empty last name box keeps the stored name, and a record with none gets "X".
    if (!e.lastName.isEmpty())
        r.EmpLastName = e.lastName;
    else if (r.EmpLastName.isEmpty())
        r.EmpLastName = QStringLiteral("X");
    if (!e.firstName.isEmpty())
        r.EmpFirstName = e.firstName;
    if (!e.id.isEmpty())
        r.EmpId = e.id;
    // The badge defaults to the ID before the group is put in front. With group "PRD", ID "42" and
    // no badge, the record gets EmpId "PRD-42" and EmpBadge "42".
    r.EmpBadge = e.badge.isEmpty() ? r.EmpId : e.badge;
    if (!e.group.isEmpty())
        r.EmpId = e.group + QLatin1Char('-') + r.EmpId;
    r.EmpWristMin = e.wristMin;
    r.EmpWristMax = e.wristMax;
    r.EmpFootMin = e.footMin;
    r.EmpFootMax = e.footMax;
    r.EmpWristRequired = e.wristRequired;
    r.EmpFootRequired = e.footRequired;
    r.EmpStatus = e.status;
    r.EmpStatusStart = e.statusStart;
    r.EmpStatusStop = e.statusStop;
    r.EmpAttendance = e.attendance;
    r.EmpCertType = e.certType;
    // A new expiry date sets EmpCertWarning back to 0.
    if (e.certExpires != r.EmpCertExpires)
        r.EmpCertWarning = 0;
    r.EmpCertExpires = e.certExpires;
    r.EmpUpdateFlag = FlagTrue;
    r.rebuildFullName();
}

// Only a whole number from 1 to lastLine, blanks around it allowed, is taken. Otherwise `line` is
// left unchanged, and a lastLine below 1 refuses every text.
Outcome ReadLineBox(const QString& text, qint32 lastLine, qint32& line)
{
    bool isNumber = false;
    const qint32 typed = text.trimmed().toInt(&isNumber);
    if (isNumber && typed >= 1 && typed <= lastLine) {
        line = typed;
        return Outcome::done();
    }
    return Outcome::failed(QStringLiteral("The Line box holds \"") + text
                               + QStringLiteral("\", which is no line of the names list.  Please enter a line number "
                                                "from 1 to ")
                               + QString::number(lastLine) + QStringLiteral("."),
                           0);
}

// Formats the record and parses that line with line number 0 and today's defaults, ignoring the
// parse result.
EmployeeRecord RecordAfterReadBack(const EmployeeRecord& record, const Settings& settings, QDate today)
{
    EmployeeRecord readBack;
    ParseNamesLine(FormatNamesLine(record), 0, NamesLineDefaults(settings, today), readBack);
    return readBack;
}

}  // namespace korvale
