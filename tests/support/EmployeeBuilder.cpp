/*
 * Builds EmployeeRecord values for tests. The constructor fills one record with defaults under
 * which the employee can be tested, and the chained setters overwrite fields of that record.
 * build() hands out a copy with the full name derived, so one builder can give several records.
 * CertifiedEmployee chains the setters for a record whose certification runs five years past
 * today's real date.
 */
#include "EmployeeBuilder.h"

#include <gtest/gtest.h>

namespace korvale::test {

EmployeeBuilder::EmployeeBuilder()
{
    m_record.EmpWristRequired = FlagTrue;
    m_record.EmpFootRequired = FlagTrue;
    // -1 is below 0, so both straps keep the meter's limits until wristLimits or footLimits set
    // others.
    m_record.EmpWristMin = -1;
    m_record.EmpWristMax = -1;
    m_record.EmpFootMin = -1;
    m_record.EmpFootMax = -1;
    m_record.EmpStatus = QStringLiteral("A");
    m_record.EmpStatusStart = QDate(2026, 1, 1);
    m_record.EmpStatusStop = QDate(2026, 1, 1);
    // One letter per day of the year; leave() writes day N at index N - 1.
    m_record.EmpAttendance = QByteArray(AttendanceLength, 'A');
    m_record.EmpCertType = QStringLiteral("1");
    m_record.EmpCertExpires = QDate(2027, 12, 31);
}

EmployeeBuilder& EmployeeBuilder::names(QAnyStringView last, QAnyStringView first)
{
    m_record.EmpLastName = last.toString();
    m_record.EmpFirstName = first.toString();
    return *this;
}

EmployeeBuilder& EmployeeBuilder::id(QAnyStringView id)
{
    m_record.EmpId = id.toString();
    return *this;
}

EmployeeBuilder& EmployeeBuilder::badge(QAnyStringView badge)
{
    m_record.EmpBadge = badge.toString();
    return *this;
}

EmployeeBuilder& EmployeeBuilder::required(Flag wrist, Flag foot)
{
    m_record.EmpWristRequired = wrist;
    m_record.EmpFootRequired = foot;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::wristLimits(float min, float max)
{
    m_record.EmpWristMin = min;
    m_record.EmpWristMax = max;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::footLimits(float min, float max)
{
    m_record.EmpFootMin = min;
    m_record.EmpFootMax = max;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::status(QAnyStringView letter, QDate start, QDate stop)
{
    m_record.EmpStatus = letter.toString();
    m_record.EmpStatusStart = start;
    m_record.EmpStatusStop = stop;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::leave(char letter, QDate first, QDate last)
{
    // EXPECT rather than ASSERT: a mismatch is recorded but the method goes on, and the loop below
    // still runs over the two dates' day numbers.
    EXPECT_EQ(first.year(), last.year()) << "the attendance calendar holds one year";
    // The letter becomes a one-character status, so a leave also sets the status and its dates.
    status(QString(QLatin1Char(letter)), first, last);
    // Day numbers start at 1: in 2026, 1 to 3 March are days 60 to 62 and fill indexes 59 to 61.
    for (int day = first.dayOfYear(); day <= last.dayOfYear(); ++day)
        m_record.EmpAttendance[day - 1] = letter;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::attendance(const QByteArray& letters)
{
    m_record.EmpAttendance = letters;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::certified(QAnyStringView type, QDate expires, qint16 warningDays)
{
    m_record.EmpCertType = type.toString();
    m_record.EmpCertExpires = expires;
    m_record.EmpCertWarning = warningDays;
    return *this;
}

EmployeeBuilder& EmployeeBuilder::password(QAnyStringView stored)
{
    m_record.EmpPassword = stored.toString();
    return *this;
}

EmployeeBuilder& EmployeeBuilder::updateFlag(Flag changedHere)
{
    m_record.EmpUpdateFlag = changedHere;
    return *this;
}

EmployeeRecord EmployeeBuilder::build() const
{
    EmployeeRecord record = m_record;
    // The full name is derived on the copy at build time, so the order in which names() and the
    // other setters were called does not matter.
    record.rebuildFullName();
    return record;
}

EmployeeRecord CertifiedEmployee(QAnyStringView last, QAnyStringView first, QAnyStringView id, QAnyStringView badge)
{
    return EmployeeBuilder()
        .names(last, first)
        .id(id)
        .badge(badge)
        .certified(QStringLiteral("1"), QDate::currentDate().addYears(5))
        .build();
}

}  // namespace korvale::test
