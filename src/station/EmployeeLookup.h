#pragma once

#include <QDate>
#include <QLatin1StringView>
#include <QString>

#include <optional>

class QLocale;

namespace korvale {

class EmployeeTable;
struct EmployeeRecord;
struct Settings;

// The station's rules for finding the employee an identification entry names: a name, an ID
// number or a badge number typed into the main window, or a badge from a reader.

// The leave letter of an employee whose ID has expired; such an employee is not tested.
inline constexpr QChar ExpiredLeaveLetter{u'X'};
inline constexpr QLatin1StringView ExpiredIdMessage{
    "Sorry, your ID has expired, please see system administrator (leave status = X)."};

// The badge key of an entry (trimmed): keyboard, wedge and USB readers type more than the
// badge, so their entry is cut by BarcodeUseLastChars and BarcodeSkipChars; for the serial
// readers the key is the whole entry.
QString BadgeKeyOf(const QString& entry, const Settings& settings);

// The cut itself: the last `useLastChars` characters; with `skipChars` above 0 the
// `useLastChars` characters after the first `skipChars` (when they fit), below 0 the ones that
// end -`skipChars` characters before the end. A negative `useLastChars` keeps the first
// -`useLastChars` characters. An entry too short for the cut stays whole.
QString CutBadgeKey(const QString& entry, qint16 useLastChars, qint16 skipChars);

// The length BadgeCharacterMask asks for: a mask of three or more characters its own length,
// a shorter one the length its number gives; none when the mask is empty or "0", which take
// any length.
std::optional<double> ExpectedBadgeLength(const QString& mask);

// Whether an entry of `length` characters fits BadgeCharacterMask.
bool PassesBadgeMask(qsizetype length, const QString& mask);

// An entry that passes the mask counts as a badge number when it is a number of the locale
// or its badge key holds neither a blank nor a comma; only such an entry is ever enrolled.
bool CountsAsBadgeNumber(const QString& entry, const QString& badgeKey, bool maskPassed, const QLocale& locale);

// The ID number of an employee ID: what follows its first "-", the whole ID without one.
QString EmployeeIdNumber(const QString& empId);

// The first employee, in table order, whom the entry names, ignoring letter case: by badge
// (when the mask passed), by ID number (when IDs are accepted), by full name as typed or
// typed first name first (when names are accepted), and for wedge and USB readers with names
// accepted by badge whatever the mask. -1: nobody.
qint32 FindEmployeeInTable(const EmployeeTable& table, const QString& entry, const QString& badgeKey, bool maskPassed,
                           const Settings& settings);

// Employee 0 stands for every unknown entry when its ID number is "???"; 0 then, else -1.
qint32 CatchAllEmployee(const EmployeeTable& table);

// Whether what was typed on the name list, letters and digits in the order typed, names
// nobody there: its letters begin no employee's full name, or its digits are no line number
// of the list. Enter then starts no test, so the line left highlighted is not tested in the
// name of someone else. Nothing typed names nobody neither.
bool TypedListEntryNamesNobody(const EmployeeTable& table, const QString& typed);

// The message that tells why Enter started no test after `typed`.
QString TypedListEntryNamesNobodyText(const QString& typed);

// The leave letter of `day` (1 January is the first letter); a blank when the calendar is
// shorter.
QChar LeaveLetterOn(const EmployeeRecord& employee, QDate day);

// The window shown when an entry names nobody. `unknownIdText` is the text the station
// configured for unknown entries (UnknownIdMessage, then the station string, then the
// built-in text; the first that is not empty), used where the table below does not refuse
// the kind of entry.
struct NotFoundMessage {
    QString caption;
    QString text;
};
NotFoundMessage NotFoundMessageFor(const Settings& settings, bool countsAsBadgeNumber, const QString& unknownIdText);

}  // namespace korvale
