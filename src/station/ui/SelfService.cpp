#include "station/ui/SelfService.h"

#include "common/AdminGate.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/PasswordHash.h"
#include "common/PasswordPrompt.h"
#include "common/Program.h"
#include "common/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/UserInteraction.h"
#include "station/ui/MeterPort.h"
#include "station/ui/RS232Form.h"

#include <QPointer>
#include <QTimer>

#include <optional>

namespace korvale {

namespace {

// The test window as it was when a step began. Dialogs let events run, and a reply of the
// meter or the window's time-out may close the window meanwhile.
class TestWindowWatch {
public:
    explicit TestWindowWatch(MeterPort& meter)
        : m_meter(meter)
        , m_window(meter.testWindow())
    {
    }

    RS232Form* stillOpen() const
    {
        return m_window && m_meter.testWindow() == m_window.data() ? m_window.data() : nullptr;
    }

    void close() const
    {
        if (stillOpen())
            m_meter.requestTestWindowClose();
    }

    // Points CurrentEmployee at the tested employee again after a reading of the names file,
    // so that the test going on in the window, and its closing, concern this employee.
    void keepTestedEmployeeCurrent() const
    {
        if (stillOpen())
            m_meter.testEmployee();
    }

private:
    MeterPort& m_meter;
    QPointer<RS232Form> m_window;
};

// Keeps the test window's time-out from closing the window under a dialog; afterwards the
// time-out starts again with its full interval.
class LeaveFormTimerPause {
public:
    explicit LeaveFormTimerPause(const TestWindowWatch& window)
        : m_window(window)
    {
        if (RS232Form* open = m_window.stillOpen())
            open->LeaveFormTimer->stop();
    }
    ~LeaveFormTimerPause()
    {
        if (RS232Form* open = m_window.stillOpen())
            open->LeaveFormTimer->start();
    }
    LeaveFormTimerPause(const LeaveFormTimerPause&) = delete;
    LeaveFormTimerPause& operator=(const LeaveFormTimerPause&) = delete;

private:
    const TestWindowWatch& m_window;
};

// The employee under test, by what stays theirs across a reading of the names file.
struct Identity {
    QString id;
    QString badge;
    QString fullName;
};

std::optional<Identity> testedIdentity(MeterPort& meter)
{
    const EmployeeRecord* employee = meter.testEmployee();
    if (!employee)
        return std::nullopt;
    return Identity{employee->EmpId, employee->EmpBadge, employee->EmpFullName};
}

// Makes `change` on the employee's record and rewrites the names file with it (made again if
// another station rewrote the file meanwhile), then reads the file back. `change` returns
// false when it cannot be made.
void rewriteEmployee(Program& p, const Identity& who, const std::function<bool(EmployeeTable&, qint32)>& change)
{
    const bool written = WriteNamesFile(p.names(), p.messages(), [&](EmployeeTable& employees) {
        const qint32 at = employees.findByIdentity(who.id, who.badge);
        return at >= 0 && change(employees, at);
    });
    if (written)
        ReadNamesFile(p.names(), p.messages());
}

bool nameInUse(const EmployeeTable& employees, const QString& fullName, qint32 except = -1)
{
    for (qint32 i = 0; i < employees.EmployeeCount(); ++i) {
        if (i != except && employees[i].EmpFullName == fullName)
            return true;
    }
    return false;
}

}  // namespace

void InstallSelfService(MeterPort& meter, LeaveEditorOpener openLeaveEditor)
{
    meter.hooks.renameEmployee = [&meter] { RenameTestedEmployee(meter); };
    meter.hooks.changeTestPassword = [&meter] { PasswordBut_Click(meter); };
    meter.hooks.changeLeave = [&meter, open = std::move(openLeaveEditor)] { VacationBut_Click(meter, open); };
}

void RenameTestedEmployee(MeterPort& meter)
{
    Program& p = meter.program();
    const std::optional<Identity> who = testedIdentity(meter);
    if (!who)
        return;
    const TestWindowWatch window(meter);
    // Stopped for good, as every answer ends with the window closing. Running, it could close
    // the window, and another employee could be identified, before the answer comes.
    if (RS232Form* open = window.stillOpen())
        open->LeaveFormTimer->stop();
    const auto refuse = [&p, &window](const QString& text) {
        ShowMessage(p.messages(), text, 2);
        window.close();
    };

    if (p.ui.messageBox(QStringLiteral("Do you want to change this name?"), BoxButtons::YesNo) != BoxAnswer::Yes) {
        window.close();
        return;
    }
    const std::optional<QString> answer = p.ui.inputBox(
        QStringLiteral("Please enter your name (Ilsa Varnam).\r\nThen press the enter key."), QStringLiteral("New Name"));
    if (!answer || answer->isEmpty()) {
        p.ui.messageBox(QStringLiteral("No name was entered."), BoxButtons::Ok);
        window.close();
        return;
    }

    // The names file separates its fields with commas and its records with line ends.
    const QString name = RemoveCommas(p.messages(), *answer).trimmed();
    const qsizetype blank = name.lastIndexOf(QLatin1Char(' '));
    if (blank < 0) {
        refuse(QStringLiteral("No first name found in ") + *answer);
        return;
    }
    const QString firstName = name.first(blank).trimmed();
    // A leading "#", "/", ";" or "'" would make the employee's line a comment.
    const QString lastName = CleanLastName(name.sliced(blank + 1)).trimmed();
    if (lastName.isEmpty()) {
        refuse(QStringLiteral("No last name found in ") + *answer);
        return;
    }
    const QString fullName = lastName + QStringLiteral(", ") + firstName;
    if (nameInUse(p.employees, fullName)) {
        refuse(QStringLiteral("The name ") + fullName + QStringLiteral(" is already in use."));
        return;
    }
    if (p.employees.findByIdentity(who->id, who->badge) < 0) {
        refuse(QStringLiteral("Could not find ") + who->fullName
               + QStringLiteral(" in the names.txt file, so the name was not changed."));
        return;
    }

    const QDate today = p.clock.today();
    rewriteEmployee(p, *who, [&](EmployeeTable& employees, qint32 at) {
        // Another station may have given the name to someone else meanwhile.
        if (nameInUse(employees, fullName, at))
            return false;
        EmployeeRecord& renamed = employees[at];
        renamed.EmpFirstName = firstName;
        renamed.EmpLastName = lastName;
        SetNewEmployeeDefaults(renamed, p.settings, today);
        renamed.EmpCertExpires = today;
        renamed.EmpUpdateFlag = FlagTrue;
        return true;
    });
    window.keepTestedEmployeeCurrent();
    window.close();
}

void PasswordBut_Click(MeterPort& meter)
{
    Program& p = meter.program();
    const std::optional<Identity> who = testedIdentity(meter);
    if (!who)
        return;
    const TestWindowWatch window(meter);
    const LeaveFormTimerPause pause(window);

    for (;;) {
        const std::optional<QString> password =
            PromptForPassword(p.ui, QStringLiteral("Enter the new Employee test password."));
        if (!password)
            return;
        const std::optional<QString> confirmation =
            PromptForPassword(p.ui, QStringLiteral("Confirm the new Employee test password."));
        if (confirmation && *confirmation == *password) {
            const QString stored = HashPassword(*password);
            rewriteEmployee(p, *who, [&](EmployeeTable& employees, qint32 at) {
                employees[at].EmpPassword = stored;
                employees[at].EmpUpdateFlag = FlagTrue;
                return true;
            });
            window.keepTestedEmployeeCurrent();
            return;
        }
    }
}

void VacationBut_Click(MeterPort& meter, const LeaveEditorOpener& openLeaveEditor)
{
    Program& p = meter.program();
    const TestWindowWatch window(meter);
    if (!AskEmployeePassword(p.adminSession()))
        return;
    // The time-out kept running during the password question; a test that has ended since
    // leaves nobody whose leave could be edited here.
    if (!window.stillOpen() || !meter.testEmployee())
        return;
    const LeaveFormTimerPause pause(window);
    if (openLeaveEditor)
        openLeaveEditor();
    window.keepTestedEmployeeCurrent();
}

}  // namespace korvale
