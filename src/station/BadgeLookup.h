#pragma once

#include <QString>

#include <functional>

class QLocale;

namespace korvale {

class EmployeeTable;

// How the serial badge readers search the employee table for a badge. Unlike a typed entry, a
// badge is only ever compared with the employees' badges.

// The first employee whose badge is `key`, ignoring letter case; -1: nobody.
qint32 FindEmployeeByBadge(const EmployeeTable& table, const QString& key);

// The employee a key names, looked up where NamesDbUsage says: `remote` asks the remote employee
// database, `local` searches the employee table. -1 nobody, -2 the remote database could not be
// used. Enrolment and the catch-all employee are the caller's.
qint32 LookUpByNamesUsage(qint32 namesDbUsage, const std::function<qint32()>& remote,
                          const std::function<qint32()>& local);

// How a badge of the names file is read as a number.
enum class BadgeNumberReading {
    LeadingNumber,  // the number it starts with, "." as the decimal point
    Locale,         // the locale's number conversion
};

// The first employee whose badge is a number (a number of the locale) equal to `number`, so
// that the badge 00177 is found for 177; a badge that is no number is never found. -1: nobody.
qint32 FindEmployeeByBadgeNumber(const EmployeeTable& table, quint64 number, BadgeNumberReading reading,
                                 const QLocale& locale);

}  // namespace korvale
