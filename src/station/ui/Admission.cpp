#include "station/ui/Admission.h"

#include "common/EmployeeTable.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/PasswordHash.h"
#include "common/PasswordPrompt.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "station/ui/MeterPort.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QPushButton>

#include <algorithm>
#include <optional>

namespace korvale {

namespace {

constexpr qint16 Admit = -1;
constexpr qint16 Refuse = 0;
constexpr qint16 CertMessageTicks = 20;  // 5 seconds

// The message window shows one message at a time; the one still showing goes first.
void showCertMessage(Program& p, const QString& caption, const QString& text)
{
    CloseMessageWindow(p);
    ShowMessageWindow(p, caption, text, CertMessageTicks, FlagTrue);
}

void markCertWarning(EmployeeRecord& employee, qint16 counter)
{
    employee.EmpCertWarning = counter;
    employee.EmpUpdateFlag = FlagTrue;
}

// Sets the warning counter of the kept employee, in the names file too.
void storeCertWarning(Program& p, EmployeeRecord& employee, qint16 counter)
{
    markCertWarning(employee, counter);
    const QString id = employee.EmpId;
    const QString badge = employee.EmpBadge;
    ChangeEmployees(p, [id, badge, counter](EmployeeTable& table) {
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
void storeHashedPassword(Program& p, const EmployeeRecord& employee, const QString& typed)
{
    const QString id = employee.EmpId;
    const QString badge = employee.EmpBadge;
    const QString clear = employee.EmpPassword;
    const QString hashed = HashPassword(typed);
    ChangeEmployees(p, [id, badge, clear, hashed](EmployeeTable& table) {
        const qint32 at = table.findByIdentity(id, badge);
        if (at < 0 || table[at].EmpPassword != clear)
            return false;
        table[at].EmpPassword = hashed;
        return true;
    });
}

qint16 checkExpired(Program& p, const KeptEmployee& kept)
{
    switch (p.settings.CertExpiredAccess) {
    case 1:
        showCertMessage(p, QStringLiteral("Certificate Expired!"),
                        QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor."));
        return Refuse;
    case 2: {
        const std::optional<QString> answer = PromptForPassword(
            p.ui, QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor for a "
                                 "password."));
        // A cancelled question is no answer, whatever the password is.
        if (!answer)
            return Refuse;
        if (PasswordMatches(p.settings.CertAccessPassword, *answer))
            return kept.find(p) ? Admit : Refuse;
        if (!answer->isEmpty())
            ShowMessage(p, QStringLiteral("Incorrect password"), 2);
        return Refuse;
    }
    default:
        return Admit;
    }
}

}  // namespace

KeptEmployee::KeptEmployee(const Program& program)
{
    const EmployeeTable& table = program.employees;
    if (!table.isValidPosition(table.CurrentEmployee))
        return;
    const EmployeeRecord& employee = table[table.CurrentEmployee];
    m_someone = true;
    m_id = employee.EmpId;
    m_badge = employee.EmpBadge;
}

EmployeeRecord* KeptEmployee::find(Program& program) const
{
    EmployeeTable& table = program.employees;
    table.CurrentEmployee = m_someone ? table.findByIdentity(m_id, m_badge) : -1;
    return table.current();
}

void ChangeEmployees(Program& program, const EmployeeChange& change)
{
    if (WriteNamesFile(program, change))
        ReadNamesFile(program);
    else
        change(program.employees);
}

qint32 DaysToCertExpiry(const EmployeeRecord& employee, QDate today)
{
    static const QDate zeroDate(1899, 12, 30);
    return qint32(today.daysTo(employee.EmpCertExpires.isValid() ? employee.EmpCertExpires : zeroDate));
}

qint16 CheckCertificationExpiration(Program& program)
{
    Program& p = program;
    const KeptEmployee kept(p);
    EmployeeRecord* employee = kept.find(p);
    if (!employee)
        return Refuse;
    const Settings& s = p.settings;
    const qint32 days = DaysToCertExpiry(*employee, p.clock.today());

    if (days < 0)
        return checkExpired(p, kept);

    if (s.CertWarningDays > 0 && days < s.CertWarningDays) {
        qint16 counter = employee->EmpCertWarning;
        if (counter < 1) {
            counter = s.CertWarningDays;
            markCertWarning(*employee, counter);
        }
        if (counter <= days)
            return Admit;
        counter = qint16(std::max(counter - s.CertWarningInterval, 0));
        markCertWarning(*employee, counter);
        showCertMessage(p, QStringLiteral("Certificate Will Expire Soon!"),
                        QStringLiteral("Your training certification will expire in ") + SignedNumberText(days)
                            + QStringLiteral(" days.  Please see your supervisor for recertification."));
        // The message let events run: the names file may have been read again meanwhile.
        employee = kept.find(p);
        if (!employee)
            return Refuse;
        if (s.CertWarningInterval > 0)
            storeCertWarning(p, *employee, counter);
    } else if (employee->EmpCertWarning != 0) {
        storeCertWarning(p, *employee, 0);
    }
    return kept.find(p) ? Admit : Refuse;
}

void StartTest(Program& program, MeterPort& meter)
{
    Program& p = program;
    const KeptEmployee kept(p);
    EmployeeRecord* employee = kept.find(p);
    if (!employee)
        return;

    if (!employee->EmpPassword.isEmpty() && p.settings.AskPasswordEachTest != 0) {
        std::optional<QString> rightAnswer;
        for (int attempt = 0; attempt < 3 && !rightAnswer; ++attempt) {
            const std::optional<QString> answer =
                PromptForPassword(p.ui, attempt == 0 ? QStringLiteral("Please enter your employee password.")
                                                     : QStringLiteral("Sorry, that is not the correct password. "
                                                                      "Please try again."));
            if (!answer)
                return;
            employee = kept.find(p);
            if (!employee)
                return;
            if (PasswordMatches(employee->EmpPassword, *answer))
                rightAnswer = answer;
        }
        if (!rightAnswer)
            return;
        if (!IsPasswordHash(employee->EmpPassword)) {
            storeHashedPassword(p, *employee, *rightAnswer);
            if (!kept.find(p))
                return;
        }
    }

    p.test.TestInProgress = 1;
    meter.UnloadCartoonForm();
    meter.pressForm().show();
    RS232Form& window = meter.LoadTestWindow();
    window.show();
    meter.ResetMeterReception();
    window.activateWindow();
    window.CancelButton->setFocus();
    if (p.settings.Simulation == FlagTrue && meter.hooks.showSimForm)
        meter.hooks.showSimForm();
}

}  // namespace korvale
