#pragma once

#include <QString>

class QLocale;

namespace korvale {

class EmployeeTable;

// How the serial badge readers search the employee table for a badge. Unlike a typed entry, a
// badge is only ever compared with the employees' badges.

// The first employee whose badge is `key`, ignoring letter case; -1: nobody.
qint32 FindEmployeeByBadge(const EmployeeTable& table, const QString& key);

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
