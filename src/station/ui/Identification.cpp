/*
 * Runs identifications one at a time through a queue of jobs. whenIdle appends a job, and
 * runWaitingJobs drains the queue while no job is running (m_busy) and the meter has no evaluation
 * running; the drain starts again on evaluationFinished. identify looks up the entry through
 * LookUpEmployee, sets CurrentEmployee, and then either shows the not-found message or admits the
 * employee, with AdmitCurrentEmployee opening the test. endWithMessage clears m_busy for as long
 * as the message shows and queues a drain, so jobs that wait, or arrive while a modal message
 * shows, run inside that message's event loop.
 */
#include "station/ui/Identification.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/LocaleFormats.h"
#include "station/Admission.h"
#include "station/BadgeLookup.h"
#include "station/ui/Admission.h"
#include "station/EmployeeLookup.h"
#include "station/ui/MeterPort.h"
#include "station/RemoteNamesDatabase.h"
#include "station/StationStrings.h"
#include "station/ui/UnknownBadgeEnrolment.h"

#include <QLineEdit>
#include <QScopedValueRollback>

#include <utility>

namespace korvale {

namespace {

constexpr qint16 NotFoundTicks = 16;  // 4 seconds
constexpr int ExpiredIdSeconds = 6;

}  // namespace

QString UnknownIdText(const Program& p)
{
    if (!p.settings.UnknownIdMessage.isEmpty())
        return p.settings.UnknownIdMessage;
    const QString station = StationText(p.language, 158);
    // An empty string-table entry falls back to the run's default message.
    return station.isEmpty() ? p.run.DefaultUnknownIdMessage : station;
}

qint32 LookUpEmployee(Program& program, RemoteNamesDatabase& remote, const QString& remoteKey,
                      const std::function<qint32()>& findLocal, std::optional<QString> enrolKey)
{
    const Settings& s = program.settings;
    const qint32 employee = LookUpByNamesUsage(
        s.NamesDbUsage, [&remote, &remoteKey] { return remote.FindEmployeeInRemoteDb(remoteKey, 0); }, findLocal);
    // Any negative result, including the offline one, goes on to enrolment or the catch-all.
    if (employee >= 0)
        return employee;

    if (s.AddUnknownId != 0 && enrolKey) {
        // With DatabaseOnly the new badge goes to the remote database; with any other usage it
        // goes to the local table.
        return s.NamesDbUsage == NamesUsage::DatabaseOnly ? AddUnknownBadgeRemote(program, remote, *enrolKey)
                                                          : AddUnknownBadgeLocal(program, *enrolKey);
    }
    // The catch-all is used only when it sits at position 0; any other result keeps the negative
    // lookup result.
    if (CatchAllEmployee(program.employees) == 0)
        return 0;
    return employee;
}

Identification::Identification(Program& program, MeterPort& meter, RemoteNamesDatabase& remote)
    : QObject(&meter)
    , m_program(program)
    , m_meter(meter)
    , m_remote(remote)
{
    // Identifications held back during an evaluation run once it is over, outside its steps.
    connect(&meter, &MeterPort::evaluationFinished, this, &Identification::runWaitingJobs, Qt::QueuedConnection);
}

void Identification::IdentifyTypedEntry(QLineEdit& box)
{
    // An all-blank box is not empty here: its text is trimmed to nothing, IdentifyEntry queues no
    // job, and the box is still cleared.
    if (box.text().isEmpty())
        return;
    const QString entry = box.text().trimmed();
    // The job captures its own copy of the text, so it may run after the box has been cleared.
    box.setText(entry);
    IdentifyEntry(entry);
    box.clear();
}

void Identification::IdentifyEntry(const QString& entry)
{
    const QString trimmed = entry.trimmed();
    if (trimmed.isEmpty())
        return;
    whenIdle([this, trimmed] { identify(trimmed); });
}

void Identification::StartEmployee(ExpiredIdRefusal refusal)
{
    // The employee is taken now: a start that has to wait must not start whoever is current
    // by then.
    const KeptEmployee kept(m_program.employees);
    if (!kept.isSomeone())
        return;
    // The job admits the employee only if the kept employee can still be found in the table as it
    // is by then; otherwise it does nothing.
    whenIdle([this, kept, refusal] {
        if (kept.find(m_program.employees))
            admit(refusal);
    });
}

void Identification::whenIdle(std::function<void()> job)
{
    // Jobs run in the order they arrive. Called from inside a running job, the drain returns at
    // once because m_busy is set, and the new job runs after the current one returns.
    m_waiting.push_back(std::move(job));
    runWaitingJobs();
}

void Identification::endWithMessage(const std::function<void()>& showMessage)
{
    // m_busy is false only while showMessage runs and is restored afterwards, so the ending
    // identification counts as busy again once the message closes.
    const QScopedValueRollback<bool> over(m_busy, false);
    // Those that waited run inside the message's own event loop, before any that come later.
    if (!m_waiting.empty())
        QMetaObject::invokeMethod(this, &Identification::runWaitingJobs, Qt::QueuedConnection);
    showMessage();
}

void Identification::runWaitingJobs()
{
    // The conditions are checked again on every pass, so an evaluation that starts inside a job
    // stops the drain, and the remaining jobs wait for evaluationFinished.
    while (!m_busy && !m_meter.evaluationRunning() && !m_waiting.empty()) {
        // The job is taken out of the queue before it runs, so the queue never holds the running
        // job.
        const std::function<void()> job = std::move(m_waiting.front());
        m_waiting.pop_front();
        const QScopedValueRollback<bool> running(m_busy, true);
        job();
    }
}

void Identification::identify(const QString& entry)
{
    Program& p = m_program;
    const Settings& s = p.settings;
    const QString badgeKey = BadgeKeyOf(entry, s);
    // Only the entry's length is checked against the badge character mask.
    const bool maskPassed = PassesBadgeMask(entry.size(), s.BadgeCharacterMask);
    // Only an entry that counts as a badge number is ever enrolled.
    const bool badgeNumber = CountsAsBadgeNumber(entry, badgeKey, maskPassed, p.formats.locale());
    p.employees.CurrentEmployee = LookUpEmployee(
        p, m_remote, badgeKey,
        [&p, &entry, &badgeKey, maskPassed] {
            return FindEmployeeInTable(p.employees, entry, badgeKey, maskPassed, p.settings);
        },
        badgeNumber ? std::optional(badgeKey) : std::nullopt);
    if (!p.employees.isValidPosition(p.employees.CurrentEmployee)) {
        const NotFoundMessage message = NotFoundMessageFor(s, badgeNumber, UnknownIdText(p));
        // Capturing by reference works because endWithMessage calls the function before identify
        // returns.
        endWithMessage([&p, &message] {
            ShowMessageWindow(p.messages(), message.caption, message.text, NotFoundTicks, FlagTrue);
        });
        return;
    }
    admit(ExpiredIdRefusal::MessageWindow);
}

void Identification::admit(ExpiredIdRefusal refusal)
{
    Program& p = m_program;
    AdmitCurrentEmployee([&p, refusal] {
        // The message box waits for OK; the message window shows the message for ExpiredIdSeconds.
        if (refusal == ExpiredIdRefusal::MessageBox)
            p.ui.messageBox(ExpiredIdMessage, BoxButtons::Ok);
        else
            ShowMessage(p.messages(), ExpiredIdMessage, ExpiredIdSeconds);
    });
}

void Identification::AdmitCurrentEmployee(const std::function<void()>& refuseExpiredId)
{
    Program& p = m_program;
    Admission admission(p.names(), p.messages());
    // A refusal from AskAdmission is shown through endWithMessage, so queued identifications run
    // while it shows; the test opens only when AskAdmission returns true.
    if (AskAdmission(p, admission, refuseExpiredId,
                     [this](const std::function<void()>& showRefusal) { endWithMessage(showRefusal); }))
        OpenTest(p, m_meter);
}

}  // namespace korvale
