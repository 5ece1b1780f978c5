#pragma once

#include "common/EmployeeTable.h"
#include "platform/Flag.h"

#include <QByteArray>
#include <QDate>
#include <QAnyStringView>
#include <QString>

namespace korvale::test {

// An employee for a test, set up only as far as the test cares. Unless told otherwise the
// employee can be tested at a station: both straps required, the meter's own limits, status
// "A" on 1 January 2026, present every day, certified (type 1) until the end of 2027, no
// password. The full name follows the names given, as the names file gives it back.
//
//     EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").wristLimits(0.75f, 10).build()
class EmployeeBuilder {
public:
    EmployeeBuilder();

    EmployeeBuilder& names(QAnyStringView last, QAnyStringView first);
    EmployeeBuilder& id(QAnyStringView id);
    EmployeeBuilder& badge(QAnyStringView badge);
    EmployeeBuilder& required(Flag wrist, Flag foot);
    // Limits in megohms; 0 or less leaves the limit to the meter.
    EmployeeBuilder& wristLimits(float min, float max);
    EmployeeBuilder& footLimits(float min, float max);
    EmployeeBuilder& status(QAnyStringView letter, QDate start, QDate stop);
    // Leave from `first` to `last` (one year): the status, and the letter on those days of the
    // attendance calendar.
    EmployeeBuilder& leave(char letter, QDate first, QDate last);
    EmployeeBuilder& attendance(const QByteArray& letters);
    EmployeeBuilder& certified(QAnyStringView type, QDate expires, qint16 warningDays = 0);
    EmployeeBuilder& password(QAnyStringView stored);
    EmployeeBuilder& updateFlag(Flag changedHere);

    EmployeeRecord build() const;

private:
    EmployeeRecord m_record;
};

// An employee certified (type 1) for years to come, for tests that run the program on the
// real clock.
EmployeeRecord CertifiedEmployee(QAnyStringView last, QAnyStringView first, QAnyStringView id, QAnyStringView badge);

}  // namespace korvale::test
