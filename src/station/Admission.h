#pragma once

#include "common/MessageWindow.h"
#include "common/NamesFileWriter.h"
#include "common/NamesStore.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvale {

struct EmployeeRecord;

// An employee kept across the questions of an admission: every question lets events run,
// and the names file may be read again meanwhile, so the employee is found again by ID and
// badge rather than by the position it had.
class KeptEmployee {
public:
    // The employee at CurrentEmployee; nobody when it names no employee.
    explicit KeptEmployee(const EmployeeTable& table);

    bool isSomeone() const { return m_someone; }

    // Finds the employee again and points CurrentEmployee at it (-1 when the employee is gone).
    const EmployeeRecord* find(EmployeeTable& table) const;
    // The same for a change of the employee's record, which has the table file the record
    // again at its later look-ups.
    EmployeeRecord* findForChange(EmployeeTable& table) const;

private:
    bool m_someone = false;
    QString m_id;
    QString m_badge;
};

// Makes a change of employees and keeps it: the names file is rewritten with it and read
// back. When the file is not written the change is still made in memory; the writer may have
// made it already, so a change must come to the same when made twice.
void ChangeEmployees(const NamesStore& names, const MessageCentre& messages, const EmployeeChange& change);

// Days from `today` to the certification expiry (negative once expired); an employee without
// an expiry date counts as expired on the zero date of the files, 30 December 1899.
qint32 DaysToCertExpiry(const EmployeeRecord& employee, QDate today);

// A message of the admission. With a caption it goes to the message window with that
// caption and a beep, replacing any message still showing; without one it is a plain message.
struct AdmissionMessage {
    QString caption;
    QString text;
    int seconds = 0;

    friend bool operator==(const AdmissionMessage&, const AdmissionMessage&) = default;
};

enum class AdmissionPassword {
    CertificateAccess,  // the station's password that admits an expired certification
    Employee,           // the employee's own test password
};

// Why no test starts.
enum class Refusal {
    None,
    EmployeeGone,          // the employee left the names file during a question
    IdExpired,             // the leave calendar says "X" today
    CertificationExpired,
    WrongPassword,
    Cancelled,             // a password question was cancelled
};

// What the admission comes to next: a verdict, or what the station must show or ask before
// it can go on.
struct AdmissionStep {
    enum class Kind {
        Admit,        // the test may start
        Refuse,       // no test; `message` says why when it has a text
        Warn,         // show `message`, then go on with Admission::next()
        AskPassword,  // ask `prompt`, then go on with Admission::answer()
    };

    Kind kind = Kind::Refuse;
    Refusal refusal = Refusal::None;
    AdmissionMessage message;
    AdmissionPassword password = AdmissionPassword::Employee;
    QString prompt;
};

// Whether the employee at CurrentEmployee may start a test, decided without windows so that
// any station can put the steps to the employee (or into its row) as it shows things. In
// order: an ID expired today refuses; an expired certification admits, refuses or asks the
// certificate-access password, as CertExpiredAccess says; inside the warning days the
// employee is warned once per CertWarningInterval days, the counter kept in the names file;
// then the employee's own password is asked when the station asks for one (three tries), and
// a clear password typed right is stored hashed. CurrentEmployee names the same employee
// afterwards, even when the names file was read again.
class Admission {
public:
    // Without `employeePassword` the admission ends with the certification check, as at the
    // stations of a station server, which have no test window to ask the password in.
    Admission(const NamesStore& names, const MessageCentre& messages, bool employeePassword = true);

    // The first step, and the one after a warning has been shown.
    AdmissionStep next();

    // The answer to the password question; nothing: cancelled.
    AdmissionStep answer(const std::optional<QString>& password);

private:
    enum class Stage { IdStatus, WarningShown, CertificateAccessAsked, EmployeePasswordAsked, Over };

    AdmissionStep certification();
    AdmissionStep employeePassword();
    AdmissionStep checkEmployeePassword(const QString& typed);
    AdmissionStep refuse(Refusal why, const AdmissionMessage& message = {});

    NamesStore m_names;
    MessageCentre m_messages;
    KeptEmployee m_kept;
    Stage m_stage = Stage::IdStatus;
    bool m_employeePassword;
    qint16 m_warningCounter = 0;
    int m_attempt = 0;
};

}  // namespace korvale
