/*
 * Decides, step by step, whether the employee chosen in the names table may start a test, and
 * hands the caller what to show or ask in between. Admission keeps a stage: next() begins and
 * resumes after a warning, answer() takes each password reply, and each step either moves the
 * stage on or ends in Over. KeptEmployee finds the employee again by ID and badge at every step,
 * because ChangeEmployees rewrites the names file and reads it back, which can move or drop
 * records. Warning counters and hashed passwords are stored through ChangeEmployees.
 */
#include "station/Admission.h"

#include "common/EmployeeTable.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/PasswordHash.h"
#include "common/Settings.h"
#include "platform/Clock.h"
#include "station/EmployeeLookup.h"

#include <algorithm>
#include <utility>

namespace korvale {

namespace {

// Seconds each message shows: the certification messages, the expired-ID message and the wrong
// certificate-access password message.
constexpr int CertMessageSeconds = 5;
constexpr int ExpiredIdSeconds = 6;
constexpr int WrongPasswordSeconds = 2;
// The first question sets m_attempt to 1 and each wrong answer below this limit adds one, so the
// third wrong answer refuses.
constexpr int EmployeePasswordTries = 3;

// Changes the record in memory only and flags it for update; storeCertWarning is what also writes
// the counter to the file.
void markCertWarning(EmployeeRecord& employee, qint16 counter)
{
    employee.EmpCertWarning = counter;
    employee.EmpUpdateFlag = FlagTrue;
}

// Sets the warning counter of the kept employee, in the names file too.
void storeCertWarning(const NamesStore& names, const MessageCentre& messages, EmployeeRecord& employee, qint16 counter)
{
    markCertWarning(employee, counter);
    // ID and badge are copied first because ChangeEmployees may read the names file again, after
    // which `employee` may no longer be the same record; the change finds the employee by them and
    // changes nothing when the employee is gone.
    const QString id = employee.EmpId;
    const QString badge = employee.EmpBadge;
    ChangeEmployees(names, messages, [id, badge, counter](EmployeeTable& table) {
        const qint32 at = table.findByIdentity(id, badge);
        if (at < 0)
            return false;
        markCertWarning(table[at], counter);
        return true;
    });
}

// A clear password from an older names file, just typed right, is replaced by its hash: one
// employee per test, so no rewrite ever spends the time of hashing a whole file. Another
// station's change of the password meanwhile wins.
void storeHashedPassword(const NamesStore& names, const MessageCentre& messages, const EmployeeRecord& employee,
                         const QString& typed)
{
    const QString id = employee.EmpId;
    const QString badge = employee.EmpBadge;
    const QString clear = employee.EmpPassword;
    // The hash is made once, outside the change, so a change run by the writer and again in memory
    // stores the same value.
    const QString hashed = HashPassword(typed);
    ChangeEmployees(names, messages, [id, badge, clear, hashed](EmployeeTable& table) {
        const qint32 at = table.findByIdentity(id, badge);
        // The record is left alone when the employee is gone or the stored password is no longer
        // the clear one read before.
        if (at < 0 || table[at].EmpPassword != clear)
            return false;
        table[at].EmpPassword = hashed;
        return true;
    });
}

// The admit and question steps leave refusal and message at their defaults.
AdmissionStep admit()
{
    AdmissionStep step;
    step.kind = AdmissionStep::Kind::Admit;
    return step;
}

AdmissionStep askPassword(AdmissionPassword password, const QString& prompt)
{
    AdmissionStep step;
    step.kind = AdmissionStep::Kind::AskPassword;
    step.password = password;
    step.prompt = prompt;
    return step;
}

}  // namespace

KeptEmployee::KeptEmployee(const EmployeeTable& table)
{
    // Nobody is kept when CurrentEmployee is not a valid position; find() then sets
    // CurrentEmployee to -1.
    if (!table.isValidPosition(table.CurrentEmployee))
        return;
    const EmployeeRecord& employee = table[table.CurrentEmployee];
    m_someone = true;
    m_id = employee.EmpId;
    m_badge = employee.EmpBadge;
}

const EmployeeRecord* KeptEmployee::find(EmployeeTable& table) const
{
    // Every look-up resets CurrentEmployee, so afterwards it names the kept employee or is -1.
    table.CurrentEmployee = m_someone ? table.findByIdentity(m_id, m_badge) : -1;
    return std::as_const(table).current();
}

EmployeeRecord* KeptEmployee::findForChange(EmployeeTable& table) const
{
    find(table);
    return table.current();
}

void ChangeEmployees(const NamesStore& names, const MessageCentre& messages, const EmployeeChange& change)
{
    // A written change is read back so memory matches the file; when the write fails, the same
    // change is applied to the in-memory table only.
    if (WriteNamesFile(names, messages, change))
        ReadNamesFile(names, messages);
    else
        change(names.employees);
}

qint32 DaysToCertExpiry(const EmployeeRecord& employee, QDate today)
{
    static const QDate zeroDate(1899, 12, 30);
    // Example: an expiry three days after today gives 3, and one the day before gives -1; an
    // invalid expiry date gives a large negative count.
    return qint32(today.daysTo(employee.EmpCertExpires.isValid() ? employee.EmpCertExpires : zeroDate));
}

Admission::Admission(const NamesStore& names, const MessageCentre& messages, bool employeePassword)
    : m_names(names)
    , m_messages(messages)
    , m_kept(names.employees)
    , m_employeePassword(employeePassword)
{
}

AdmissionStep Admission::next()
{
    switch (m_stage) {
    case Stage::IdStatus: {
        const EmployeeRecord* employee = m_kept.find(m_names.employees);
        if (!employee)
            return refuse(Refusal::EmployeeGone);
        // The ID check comes before any certification check, and its refusal message has no
        // caption.
        if (LeaveLetterOn(*employee, m_names.services.clock.today()) == ExpiredLeaveLetter)
            return refuse(Refusal::IdExpired, {{}, ExpiredIdMessage, ExpiredIdSeconds});
        return certification();
    }
    case Stage::WarningShown: {
        // The warning let events run: the names file may have been read again meanwhile.
        EmployeeRecord* employee = m_kept.findForChange(m_names.employees);
        if (!employee)
            return refuse(Refusal::EmployeeGone);
        // The counter lowered in certification() reaches the file only when the interval is
        // positive.
        if (m_names.settings.CertWarningInterval > 0)
            storeCertWarning(m_names, m_messages, *employee, m_warningCounter);
        return employeePassword();
    }
    // Calling next() while a password is awaited, or after the verdict, ends the admission with no
    // reason.
    case Stage::CertificateAccessAsked:
    case Stage::EmployeePasswordAsked:
    case Stage::Over:
        break;
    }
    return refuse(Refusal::None);
}

AdmissionStep Admission::answer(const std::optional<QString>& password)
{
    // A cancelled question is no answer, whatever the password is.
    if (!password)
        return refuse(Refusal::Cancelled);
    switch (m_stage) {
    case Stage::CertificateAccessAsked:
        // A right certificate-access password goes straight to the employee password and skips the
        // warning days.
        if (PasswordMatches(m_names.settings.CertAccessPassword, *password))
            return employeePassword();
        // An empty wrong answer refuses without a message; any other wrong answer shows a short
        // one.
        if (password->isEmpty())
            return refuse(Refusal::WrongPassword);
        return refuse(Refusal::WrongPassword, {{}, QStringLiteral("Incorrect password"), WrongPasswordSeconds});
    case Stage::EmployeePasswordAsked:
        return checkEmployeePassword(*password);
    default:
        return refuse(Refusal::None);
    }
}

AdmissionStep Admission::certification()
{
    const Settings& s = m_names.settings;
    const EmployeeRecord* employee = m_kept.find(m_names.employees);
    // Below zero the certification has expired.
    const qint32 days = DaysToCertExpiry(*employee, m_names.services.clock.today());

    if (days < 0) {
        switch (s.CertExpiredAccess) {
        case ExpiredAccess::Never:
            return refuse(Refusal::CertificationExpired,
                          {QStringLiteral("Certificate Expired!"),
                           QStringLiteral("Sorry, your training certification has expired.  Please see your "
                                          "supervisor."),
                           CertMessageSeconds});
        case ExpiredAccess::WithPassword:
            m_stage = Stage::CertificateAccessAsked;
            return askPassword(AdmissionPassword::CertificateAccess,
                               QStringLiteral("Sorry, your training certification has expired.  Please see your "
                                              "supervisor for a password."));
        // Any other CertExpiredAccess setting lets the expired employee go on to the password
        // question.
        default:
            return employeePassword();
        }
    }

    // Example with CertWarningDays 30 and CertWarningInterval 7: at 25 days a zero counter becomes
    // 30, and 30 > 25, so the warning shows and the counter becomes 23. At 24 days, 23 <= 24, so
    // there is no warning. At 22 days it warns again and the counter becomes 16.
    if (s.CertWarningDays > 0 && days < s.CertWarningDays) {
        EmployeeRecord& warned = *m_kept.findForChange(m_names.employees);
        qint16 counter = warned.EmpCertWarning;
        // A counter below 1 starts a new warning period at CertWarningDays, marked in memory only.
        if (counter < 1) {
            counter = s.CertWarningDays;
            markCertWarning(warned, counter);
        }
        if (counter <= days)
            return employeePassword();
        // The counter never goes below zero; it is marked now and written to the file by next()
        // once the warning has been shown.
        m_warningCounter = qint16(std::max(counter - s.CertWarningInterval, 0));
        markCertWarning(warned, m_warningCounter);
        m_stage = Stage::WarningShown;
        AdmissionStep warning;
        warning.kind = AdmissionStep::Kind::Warn;
        warning.message = {QStringLiteral("Certificate Will Expire Soon!"),
                           QStringLiteral("Your training certification will expire in ") + SignedNumberText(days)
                               + QStringLiteral(" days.  Please see your supervisor for recertification."),
                           CertMessageSeconds};
        return warning;
    }
    // Outside the warning days a leftover counter is reset to 0 and stored, so the next warning
    // period starts afresh.
    if (employee->EmpCertWarning != 0)
        storeCertWarning(m_names, m_messages, *m_kept.findForChange(m_names.employees), 0);
    return employeePassword();
}

AdmissionStep Admission::employeePassword()
{
    const EmployeeRecord* employee = m_kept.find(m_names.employees);
    if (!employee)
        return refuse(Refusal::EmployeeGone);
    // No question is asked when the station asks none, when the employee has no password, or when
    // AskPasswordEachTest is 0.
    if (!m_employeePassword || employee->EmpPassword.isEmpty() || m_names.settings.AskPasswordEachTest == 0) {
        m_stage = Stage::Over;
        return admit();
    }
    m_stage = Stage::EmployeePasswordAsked;
    m_attempt = 1;
    return askPassword(AdmissionPassword::Employee, QStringLiteral("Please enter your employee password."));
}

AdmissionStep Admission::checkEmployeePassword(const QString& typed)
{
    const EmployeeRecord* employee = m_kept.find(m_names.employees);
    if (!employee)
        return refuse(Refusal::EmployeeGone);
    if (!PasswordMatches(employee->EmpPassword, typed)) {
        // m_attempt counts the questions asked; the third wrong answer refuses without a message.
        if (m_attempt >= EmployeePasswordTries)
            return refuse(Refusal::WrongPassword);
        ++m_attempt;
        return askPassword(AdmissionPassword::Employee,
                           QStringLiteral("Sorry, that is not the correct password. Please try again."));
    }
    // A stored password that is not a hash was matched as clear text; it is replaced by the hash
    // of what was typed.
    if (!IsPasswordHash(employee->EmpPassword)) {
        storeHashedPassword(m_names, m_messages, *employee, typed);
        // The change may have read the file again, so CurrentEmployee is set again; an employee
        // who has vanished is refused.
        if (!m_kept.find(m_names.employees))
            return refuse(Refusal::EmployeeGone);
    }
    m_stage = Stage::Over;
    return admit();
}

AdmissionStep Admission::refuse(Refusal why, const AdmissionMessage& message)
{
    // Over makes any later next() or answer() refuse as well.
    m_stage = Stage::Over;
    AdmissionStep step;
    step.kind = AdmissionStep::Kind::Refuse;
    step.refusal = why;
    step.message = message;
    return step;
}

}  // namespace korvale
