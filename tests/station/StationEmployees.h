#pragma once

#include "../common/NamesTestData.h"

#include <QDate>
#include <QString>

namespace korvale::test {

// An employee as the station tests need one: both straps, the meter's limits, present every
// day, certified until the end of 2027 (tests on the real clock move the date on).
inline EmployeeRecord employee(const char* last, const char* first, const char* id, const char* badge)
{
    EmployeeRecord r;
    r.EmpLastName = QString::fromLatin1(last);
    r.EmpFirstName = QString::fromLatin1(first);
    r.EmpId = QString::fromLatin1(id);
    r.EmpBadge = QString::fromLatin1(badge);
    r.EmpWristRequired = FlagTrue;
    r.EmpFootRequired = FlagTrue;
    r.EmpWristMin = -1;
    r.EmpWristMax = -1;
    r.EmpFootMin = -1;
    r.EmpFootMax = -1;
    r.EmpStatus = QStringLiteral("A");
    r.EmpStatusStart = QDate(2026, 1, 1);
    r.EmpStatusStop = QDate(2026, 1, 1);
    r.EmpAttendance = QByteArray(AttendanceLength, 'A');
    r.EmpCertType = QStringLiteral("1");
    r.EmpCertExpires = QDate(2027, 12, 31);
    r.rebuildFullName();
    return r;
}

}  // namespace korvale::test
