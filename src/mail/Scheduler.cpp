#include "mail/Scheduler.h"

#include "common/MessageWindow.h"
#include "common/OperationsLog.h"
#include "common/Program.h"
#include "common/Secrets.h"
#include "mail/ScheduleTiming.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Clock.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"
#include "platform/TimeZone.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvale {

namespace {

class Flagged {
public:
    explicit Flagged(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~Flagged() { m_flag = false; }
    Flagged(const Flagged&) = delete;
    Flagged& operator=(const Flagged&) = delete;

private:
    bool& m_flag;
};

}  // namespace

Scheduler::Scheduler(Program& program, ReportMailer& mailer, ScheduledTasks tasks, QTimeZone zone)
    : m_program(program), m_mailer(mailer), m_tasks(std::move(tasks)), m_zone(std::move(zone))
{
}

void Scheduler::show(const QString& text, int seconds)
{
    ShowMessage(m_program.messages(), text, seconds);
}

QString Scheduler::fileTime() const
{
    const QFileInfo info(resolveFilePath(m_program.files.ScheduleFilePath));
    if (!info.exists())
        return {};
    return info.lastModified().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool Scheduler::ReadAutoFile()
{
    const QString path = resolveFilePath(m_program.files.ScheduleFilePath);
    m_table.clear();
    m_unreadText.reset();
    m_tryAgainAt.clear();
    const SharedFileRead file = readSharedFile(path, HandKeptFileBound);
    // A PC that has no schedule yet has an empty one, as the first save will write it.
    if (file.missing()) {
        m_program.run.ScheduleFileTime.clear();
        return true;
    }
    if (!file.bytes) {
        refuse(QStringLiteral(" Error opening to read the file ") + m_program.files.ScheduleFilePath
               + QStringLiteral("  ") + file.error);
        return false;
    }
    const QByteArray& bytes = *file.bytes;
    const QString time = fileTime();
    ScheduleRead read = ReadScheduleText(bytes, m_program.codePage());
    m_table = std::move(read.table);
    if (read.error) {
        m_unreadText = decodeText(bytes, m_program.codePage());
        refuse(read.error->text);
        return false;
    }
    m_program.run.ScheduleFileTime = time;
    return true;
}

void Scheduler::refuse(const QString& text)
{
    show(text, MailFailureSeconds);
    stop(text);
}

void Scheduler::stop(const QString& reason)
{
    ScheduleStopFlag = true;
    m_stopReason = reason.trimmed();
}

bool Scheduler::Start()
{
    ScheduleStopFlag = false;
    m_stopReason.clear();
    return ReadAutoFile();
}

void Scheduler::ReReadAutoFileIfNeeded()
{
    const QString time = fileTime();
    if (time.isEmpty() || time == m_program.run.ScheduleFileTime)
        return;
    ReadAutoFile();
    if (displayed)
        displayed(DisplayVars());
}

QString Scheduler::DisplayVars() const
{
    return m_unreadText ? *m_unreadText : ScheduleDisplayText(m_table);
}

bool Scheduler::SaveAutoGenFile(const QString& text)
{
    const QString path = resolveFilePath(m_program.files.ScheduleFilePath);
    QString error;
    bool cleaned = false;
    if (!replaceFileAtomically(path, ScheduleFileBytes(text, m_program.codePage(), &cleaned), &error)) {
        show(QStringLiteral(" Error saving ") + m_program.files.ScheduleFilePath + QStringLiteral("  ") + error,
             MailFailureSeconds);
        return false;
    }
    if (cleaned)
        NoteCleanedText(m_program.messages().log, m_program.files.ScheduleFilePath, QStringLiteral("in the schedule"));
    m_program.run.ScheduleFileTime = fileTime();
    if (saved)
        saved();
    return true;
}

void Scheduler::ClearTimes()
{
    m_tryAgainAt.clear();
    for (ScheduleLine& line : m_table) {
        line.LastRunDate = QDate();
        line.LastRunTime = QTime();
    }
}

Scheduler::TickEnd Scheduler::tick()
{
    if (m_tickRunning)
        return TickEnd::Busy;
    const Flagged running(m_tickRunning);
    ReReadAutoFileIfNeeded();
    const QDateTime local = m_program.clock.now();
    m_now = WallClock(local);
    m_gmtDiff = GetGmtTimeDiff(local, m_zone);
    // A file read again that was refused runs nothing, not even the lines before the refused one.
    if (ScheduleStopFlag)
        return TickEnd::Halted;
    const std::size_t count = m_table.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A stop asked for during an entry's waits ends the tick before the next one.
        if (ScheduleStopFlag)
            return TickEnd::Halted;
        // The table is never read again under a running tick; this only guards the index.
        if (i >= m_table.size())
            break;
        if (!IsDue(m_table[i], m_now, m_gmtDiff))
            continue;
        if (const auto wait = m_tryAgainAt.find(i); wait != m_tryAgainAt.end() && m_now < wait->second)
            continue;
        if (runEntry(i) == TickEnd::HaltedWithoutReportType)
            return TickEnd::HaltedWithoutReportType;
    }
    // A mail of the last entry that did not go stops the scheduler now, not at the next tick.
    return ScheduleStopFlag ? TickEnd::Halted : TickEnd::Running;
}

Scheduler::TickEnd Scheduler::runEntry(std::size_t index)
{
    ScheduleLine& line = m_table[index];
    const QDate stampedDate = line.LastRunDate;
    const QTime stampedTime = line.LastRunTime;
    // Stamped before it runs, so that a run that fails is not repeated until Clear times; only
    // a mail that did not go takes the stamp back (below).
    line.LastRunDate = m_now.date();
    line.LastRunTime = m_now.time();
    const ScheduledReportType type = line.ReportType;
    const QString addresses = line.EmailList;
    m_program.report = ScheduledReportParameters(line, m_now, m_gmtDiff, m_program.report);
    if (type == ScheduledReportType::None) {
        show(QStringLiteral("No such case of report"), MailFailureSeconds);
        m_stopReason = QStringLiteral("No such case of report");
        return TickEnd::HaltedWithoutReportType;
    }

    const QString name = ScheduledReportName(type);
    const auto task = m_tasks.find(type);
    const TaskRun run = task != m_tasks.end() ? task->second(m_program.report)
                                              : TaskRun::failed(QStringLiteral("It cannot run on this station"));
    // Not run, only begun: the entry keeps its stamp, so that it runs at the next start.
    if (run.cutShort) {
        if (index < m_table.size()) {
            m_table[index].LastRunDate = stampedDate;
            m_table[index].LastRunTime = stampedTime;
        }
        return TickEnd::Running;
    }
    if (type == ScheduledReportType::Exception)
        m_program.report.ExceptionFromTime = QTime(0, 0, 0);

    MailingOutcome mail;
    if (!run.failure.isEmpty() || (run.txtPath.isEmpty() && run.message.isEmpty())) {
        const QString reason = maskSecrets(run.failure.split(QRegularExpression(QStringLiteral("[\r\n]"))).constFirst().trimmed());
        mail = m_mailer.SendEmailMsgTo(addresses, name + QStringLiteral(" failed") +
                                                      (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    } else if (!run.txtPath.isEmpty()) {
        mail = m_mailer.SendEmailTo(addresses, run.txtPath, run.csvPath, m_program.codePage());
    } else {
        mail = m_mailer.SendEmailMsgTo(addresses, run.message);
    }
    for (const Notice& notice : mail.notices)
        show(notice.text, notice.seconds);
    // A mail that did not go keeps the entry's old stamp, so that its mail goes once the cause
    // is mended: one that may go later is tried again after a while, and any other stops the
    // scheduler until Start.
    if (mail.stopsScheduler)
        stop(mail.notices.isEmpty() ? QString() : mail.notices.constLast().text);
    m_tryAgainAt.erase(index);
    if (mail.tryAgain)
        m_tryAgainAt[index] = m_now.addSecs(qint64(MailRetryMinutes) * 60);
    if ((mail.stopsScheduler || mail.tryAgain) && index < m_table.size()) {
        m_table[index].LastRunDate = stampedDate;
        m_table[index].LastRunTime = stampedTime;
    }

    const QString text = DisplayVars();
    if (displayed)
        displayed(text);
    SaveAutoGenFile(text);
    if (ran)
        ran();
    return TickEnd::Running;
}

}  // namespace korvale
