#pragma once

#include <QString>

#include <functional>

class QLocale;

namespace korvale {

class EmployeeTable;
class Program;
class RemoteNamesDatabase;

// How the serial badge readers find the employee of a badge. Unlike a typed entry, a badge
// is only ever compared with the employees' badges.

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

// The identification rules of a badge: the remote employee database with `remoteKey` and the
// employee table through `findLocal`, in the order NamesDbUsage gives; then for an unknown
// badge enrolment of `enrolKey` whenever AddUnknownId is set, else the catch-all employee.
// The result is the employee's position, -1 nobody, -2 the remote database is offline.
qint32 LookUpBadge(Program& program, RemoteNamesDatabase& remote, const QString& remoteKey,
                   const std::function<qint32()>& findLocal, QString enrolKey);

}  // namespace korvale
