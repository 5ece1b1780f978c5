#pragma once

#include "common/NamesFileWriter.h"

#include <QDate>
#include <QString>

namespace korvale {

class EmployeeTable;
class MeterPort;
class Program;
struct EmployeeRecord;

// An employee kept across the questions of an admission: every modal window lets events run,
// and the names file may be read again meanwhile, so the employee is found again by ID and
// badge rather than by the position it had.
class KeptEmployee {
public:
    // The employee at CurrentEmployee; nobody when it names no employee.
    explicit KeptEmployee(const Program& program);

    bool isSomeone() const { return m_someone; }

    // Finds the employee again and points CurrentEmployee at it (-1 when the employee is gone).
    EmployeeRecord* find(Program& program) const;

private:
    bool m_someone = false;
    QString m_id;
    QString m_badge;
};

// Makes a change of employees and keeps it: the names file is rewritten with it and read
// back. When the file is not written the change is still made in memory; the writer may have
// made it already, so a change must come to the same when made twice.
void ChangeEmployees(Program& program, const EmployeeChange& change);

// Days from `today` to the certification expiry (negative once expired); an employee without
// an expiry date counts as expired on the zero date of the files, 30 December 1899.
qint32 DaysToCertExpiry(const EmployeeRecord& employee, QDate today);

// The certification check of the employee at CurrentEmployee: non-zero admits the test. An
// expired certification admits, refuses with a message or asks the certificate-access
// password, as CertExpiredAccess says; inside the warning days the employee is warned once per
// CertWarningInterval days, the warning counter kept in the names file. CurrentEmployee names
// the same employee afterwards, even when the names file was read again.
qint16 CheckCertificationExpiration(Program& program);

// Starts the test of the employee at CurrentEmployee: asks the employee's own test password
// when the station asks for one (three tries), then opens the press-button and test windows,
// readies the meter reception and shows the meter simulator when simulating.
void StartTest(Program& program, MeterPort& meter);

}  // namespace korvale
