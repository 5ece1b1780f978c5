#pragma once

#include "mail/ReportMailer.h"
#include "mail/ScheduleFile.h"
#include "mail/ScheduledTasks.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <map>

namespace korvale {

class Program;

// The report scheduler: the schedule file GENREPORTS.TXT and the tick that runs its entries
// when they fall due, mails what they produced and stamps them in the file. Messages show for
// a while and go to the operations log: the scheduler runs unattended and never waits for a
// key.
class Scheduler {
public:
    Scheduler(Program& program, ReportMailer& mailer, ScheduledTasks tasks,
              QTimeZone zone = QTimeZone::systemTimeZone());

    // Reads the file into the table; false after showing why not: a line that cannot be read,
    // or a file that cannot be opened (which leaves the table empty); either sets the stop flag
    // with its reason. An absent file is an empty schedule.
    bool ReadAutoFile();
    // Start: clears the stop and reads the file; false, with the reason kept, when the file was
    // not read, and then the scheduler must not run.
    bool Start();
    // Why the scheduler stopped by itself (the read refused, a mail that did not go, an entry
    // without a report type); empty while it may run and after a stop by a person.
    QString stopReason() const { return m_stopReason; }
    // Reads the file again when it changed since the last read or save.
    void ReReadAutoFileIfNeeded();
    // The schedule's text for the edit box: the table in fixed columns, or after a failed
    // read the file as it stands, so that saving the edit box never drops the lines the
    // read did not reach.
    QString DisplayVars() const;
    // Saves the edit box's text, whole or not at all; false after showing why not.
    bool SaveAutoGenFile(const QString& text);
    // Forgets every last run (in the table only) and every wait before a mail is tried again.
    void ClearTimes();

    // Set by a read error, a mail failure, Pause and Cancel: the tick stops before its next
    // entry. Cleared by Start only.
    bool ScheduleStopFlag = false;

    enum class TickEnd {
        Running,                   // the scheduler goes on
        Halted,                    // the stop flag stopped it
        HaltedWithoutReportType,   // an entry without a report type fell due
        Busy,                      // a tick was still running: this one did nothing
    };
    // Runs every entry that is due now. A tick asked for while one runs (from the events that
    // run meanwhile) does nothing.
    TickEnd tick();
    bool tickRunning() const { return m_tickRunning; }

    // The moment of the last tick on the local clock, and the hours to add to UTC for it.
    QDateTime lastTickTime() const { return m_now; }
    double lastGmtDiff() const { return m_gmtDiff; }

    // Told the schedule's new text after every read and every run, for the edit box.
    std::function<void(const QString& text)> displayed;
    // Told after every save, which leaves the edit box without unsaved changes.
    std::function<void()> saved;
    // Told after each entry has run and its stamp is saved.
    std::function<void()> ran;

private:
    TickEnd runEntry(std::size_t index);
    // Shows why the file was refused and stops the scheduler for it.
    void refuse(const QString& text);
    void stop(const QString& reason);
    void show(const QString& text, int seconds);
    QString fileTime() const;

    Program& m_program;
    ReportMailer& m_mailer;
    ScheduledTasks m_tasks;
    QTimeZone m_zone;
    ScheduleTable m_table;
    // The file's text when its last read failed.
    std::optional<QString> m_unreadText;
    // The entries whose mail may go later, by their place in the table: not run before then.
    std::map<std::size_t, QDateTime> m_tryAgainAt;
    QString m_stopReason;
    bool m_tickRunning = false;
    QDateTime m_now;
    double m_gmtDiff = 0;
};

}  // namespace korvale
