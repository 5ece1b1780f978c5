// The scheduler's tick driven by the test clock, with real report writers, a real SMTP server
// and the schedule file on disk.
#include "EventWait.h"
#include "SharedFixture.h"
#include "SmtpSink.h"
#include "TestProgram.h"
#include "common/NamesFile.h"
#include "mail/Scheduler.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::SmtpSink;
using test::TestProgram;
using TickEnd = Scheduler::TickEnd;

using test::sharedFixture;

class SchedulerRun : public ::testing::Test {
protected:
    SchedulerRun()
    {
        t.program.settings.EmailMethod = 1;
        t.program.settings.SmtpServer = QStringLiteral("127.0.0.1");
        t.program.settings.SmtpPort = static_cast<qint16>(sink.port());
        t.program.settings.SmtpSenderAddress = QStringLiteral("reports@example.com");
        t.program.settings.EmailAttachments = 3;
        // The station has no badge reader: an untimed message would wait for OK.
        t.program.settings.BarCodeFlag = 0;
    }

    // The shared names file and test log, the names read.
    void useSharedFixture()
    {
        t.folder.write(QStringLiteral("LOG.TXT"), sharedFixture("LOG.TXT"));
        t.folder.write(QStringLiteral("NAMES.TXT"), sharedFixture("NAMES.TXT"));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    }
    void writeSchedule(const QByteArray& text) { t.folder.write(QStringLiteral("GENREPORTS.TXT"), text); }
    QByteArray schedule() const { return t.folder.read(QStringLiteral("GENREPORTS.TXT")); }
    TickEnd tickAt(Scheduler& scheduler, const QDateTime& now)
    {
        t.clock.set(now);
        return scheduler.tick();
    }

    TestProgram t;
    SmtpSink sink;
    ReportMailer mailer{t.program.settings, t.clock, t.formats};
};

TEST_F(SchedulerRun, AMonthlyReportOnTheFirstIsWrittenAndMailedOnce)
{
    ASSERT_NO_FATAL_FAILURE(useSharedFixture());
    writeSchedule("; monthly matrix for the managers\r\nfi 0:00 monthly ALL qa@example.com\r\n");
    Scheduler scheduler(t.program, mailer, ProgramTasks(t.program), QTimeZone::utc());
    ASSERT_TRUE(scheduler.ReadAutoFile());

    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59))), TickEnd::Running);
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 4, 1), QTime(0, 0, 0))), TickEnd::Running);
    EXPECT_TRUE(sink.received().empty());
    EXPECT_FALSE(t.folder.exists(QStringLiteral("REPORT.TXT")));

    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 4, 1), QTime(0, 0, 1))), TickEnd::Running);
    EXPECT_EQ(t.program.report.ReportMonth, 3);
    ASSERT_TRUE(t.folder.exists(QStringLiteral("REPORT.TXT")));
    const QByteArray report = t.folder.read(QStringLiteral("REPORT.TXT"));
    EXPECT_TRUE(report.contains("Smith")) << report.toStdString();
    auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].subject,
              t.program.files.MonthlyCsvPath + QStringLiteral(" for 4/1/2026 is attached"));
    EXPECT_TRUE(received[0].body.contains(QStringLiteral("Smith")));
    ASSERT_EQ(received[0].files.size(), 1u);
    EXPECT_EQ(received[0].files[0].second, t.folder.read(QStringLiteral("REPORT.CSV")));
    EXPECT_EQ(schedule(), QByteArray("; monthly matrix for the managers\r\n"
                                     "Fi             00:00     Monthly          ALL qa@example.com 4/1/2026 00:00\r\n"));

    // Later the same day, and after the file has been read again, it does not run again.
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 4, 1), QTime(0, 5, 0))), TickEnd::Running);
    Scheduler restarted(t.program, mailer, ProgramTasks(t.program), QTimeZone::utc());
    ASSERT_TRUE(restarted.ReadAutoFile());
    EXPECT_EQ(tickAt(restarted, QDateTime(QDate(2026, 4, 1), QTime(9, 0, 0))), TickEnd::Running);
    EXPECT_EQ(sink.received().size(), 1u);
}

TEST_F(SchedulerRun, AFailedReportIsMailedAsOneLineNeverAsOldFiles)
{
    t.folder.write(QStringLiteral("REPORT.TXT"), "last month's report\r\n");
    t.folder.write(QStringLiteral("REPORT.CSV"), "last month's twin\r\n");
    writeSchedule("mo 7:00 monthly ALL qa@example.com\r\n");  // no LOG.TXT: the writer fails
    Scheduler scheduler(t.program, mailer, ProgramTasks(t.program), QTimeZone::utc());
    ASSERT_TRUE(scheduler.ReadAutoFile());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Running);
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].subject.startsWith(QStringLiteral("Monthly failed: Error opening Log file ")))
        << received[0].subject.toStdString();
    EXPECT_TRUE(received[0].files.empty());
    EXPECT_FALSE(received[0].body.contains(QStringLiteral("last month")));
    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_FALSE(scheduler.ScheduleStopFlag);
}

// The heading shows the period the run used, never a time-of-day window it did not use.
TEST_F(SchedulerRun, AScheduledExceptionReportHeadsThePeriodItUsed)
{
    ASSERT_NO_FATAL_FAILURE(useSharedFixture());
    writeSchedule("mo 7:00 ex ALL no\r\n");
    Scheduler scheduler(t.program, mailer, ProgramTasks(t.program), QTimeZone::utc());
    ASSERT_TRUE(scheduler.ReadAutoFile());

    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Running);

    const QList<QByteArray> lines = t.folder.read(QStringLiteral("EXCEPT.TXT")).split('\n');
    ASSERT_GT(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains(" from 3/15/2026 19:00 to 3/16/2026 07:00 ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "For Wrist strap, Left Heel, and Right Heel    \r");
}

// A mail that may go later (its server down, on either mail road) keeps the entry's old stamp
// and says so: the scheduler runs on and tries the entry again once the wait is over, until
// the mail goes and the entry is stamped. The operations log names the report and the
// addresses meanwhile.
TEST_F(SchedulerRun, AnUnreachableServerLeavesTheEntryUnstampedAndItIsTriedAgain)
{
    const struct {
        const char* what;
        std::function<void(TestProgram&, ReportMailer&)> serverDown;
        std::function<void(TestProgram&, ReportMailer&, SmtpSink&)> serverUp;
        const char* why;
    } cases[] = {
        {"SMTP to a closed port",
         [](TestProgram& down, ReportMailer&) { down.program.settings.SmtpPort = 1; },
         [](TestProgram& up, ReportMailer&, SmtpSink& server) {
             up.program.settings.SmtpPort = static_cast<qint16>(server.port());
         },
         "Couldn't connect to server"},
        // A mail transfer agent that could not reach its server for now exits with 75.
        {"a mail transfer agent whose server is down",
         [](TestProgram& down, ReportMailer& agent) {
             down.program.settings.EmailMethod = 0;
             agent.sendmailProgram = down.folder.filePath(QStringLiteral("sendmail"));
             down.folder.write(QStringLiteral("sendmail"), "#!/bin/sh\ncat > /dev/null\necho 'cannot connect' >&2\nexit 75\n");
             QFile::setPermissions(agent.sendmailProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         },
         [](TestProgram& up, ReportMailer&, SmtpSink&) {
             up.folder.write(QStringLiteral("sendmail"), "#!/bin/sh\ncat >> \"$(dirname \"$0\")/sent\"\n");
         },
         "cannot connect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram station;
        station.program.settings = t.program.settings;
        station.folder.write(QStringLiteral("LOG.TXT"), sharedFixture("LOG.TXT"));
        station.folder.write(QStringLiteral("GENREPORTS.TXT"), "mo 7:00 ex ALL boss@example.com;qa@example.com\r\n");
        ReportMailer stationMailer{station.program.settings, station.clock, station.formats};
        c.serverDown(station, stationMailer);
        Scheduler scheduler(station.program, stationMailer, ProgramTasks(station.program), QTimeZone::utc());
        ASSERT_TRUE(scheduler.Start());
        const auto tick = [&](QTime time) {
            station.clock.set(QDateTime(QDate(2026, 3, 16), time));
            return scheduler.tick();
        };
        const auto schedule = [&] { return station.folder.read(QStringLiteral("GENREPORTS.TXT")); };
        const auto notSent = [&] {
            return QString::fromLatin1(station.folder.read(QStringLiteral("OPERATION.TXT")))
                .count(QStringLiteral("Not sent: \"") + station.program.files.ExceptCsvPath
                       + QStringLiteral(" for 3/16/2026 is attached\" to boss@example.com;qa@example.com.  The entry "
                                        "keeps its last run and is tried again in 5 minutes"));
        };

        EXPECT_EQ(tick(QTime(7, 0, 1)), TickEnd::Running);
        EXPECT_FALSE(scheduler.ScheduleStopFlag);
        EXPECT_FALSE(schedule().contains("3/16/2026")) << schedule().constData();
        EXPECT_EQ(notSent(), 1) << station.folder.read(QStringLiteral("OPERATION.TXT")).constData();
        ASSERT_FALSE(station.ui.messages.empty());
        EXPECT_TRUE(station.ui.messages.back().text.contains(QLatin1StringView(c.why)))
            << station.ui.messages.back().text.toStdString();

        // Not before the wait is over.
        EXPECT_EQ(tick(QTime(7, 4, 59)), TickEnd::Running);
        EXPECT_EQ(notSent(), 1);

        // The server is back: the next try after the wait sends the mail and stamps the entry.
        c.serverUp(station, stationMailer, sink);
        EXPECT_EQ(tick(QTime(7, 5, 2)), TickEnd::Running);
        EXPECT_EQ(notSent(), 1);
        EXPECT_TRUE(schedule().contains("3/16/2026 07:05")) << schedule().constData();
        EXPECT_EQ(tick(QTime(7, 11)), TickEnd::Running);
        EXPECT_EQ(schedule().count("3/16/2026"), 1);
    }
    const auto received = sink.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].envelopeTo, QStringList({QStringLiteral("boss@example.com"), QStringLiteral("qa@example.com")}));
}

// Tasks given to the scheduler, counting their runs.
struct CountedTasks {
    std::map<ScheduledReportType, int> runs;
    std::function<void()> during;
    ScheduledTasks tasks()
    {
        ScheduledTasks table;
        for (ScheduledReportType type : {ScheduledReportType::LogSort, ScheduledReportType::GetNames}) {
            table[type] = [this, type](const ReportParameters&) {
                ++runs[type];
                if (during)
                    during();
                return TaskRun::said(ScheduledReportName(type) + QStringLiteral(" was run"));
            };
        }
        return table;
    }
};

// A mail that did not go stops the scheduler with its entry unstamped and the mail recorded as
// not sent; Start runs the entry again, and once the mail goes it is stamped.
TEST_F(SchedulerRun, AMailFailureStopsAtItsEntryUnstampedAndStartRunsItAgain)
{
    t.program.settings.EmailMethod = 0;
    mailer.sendmailProgram = t.folder.filePath(QStringLiteral("sendmail"));
    writeSchedule("mo 7:00 logsort ALL qa@example.com\r\nmo 7:00 getnames ALL qa@example.com\r\n");
    CountedTasks counted;
    Scheduler scheduler(t.program, mailer, counted.tasks(), QTimeZone::utc());
    ASSERT_TRUE(scheduler.Start());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Halted);
    EXPECT_EQ(counted.runs[ScheduledReportType::LogSort], 1);
    EXPECT_EQ(counted.runs[ScheduledReportType::GetNames], 0);
    ASSERT_FALSE(t.ui.messages.empty());
    // What is missing on this PC comes first, with its remedy.
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral(" The mail transfer agent ") + mailer.sendmailProgram
                                                 + QStringLiteral(" is missing: install a mail transfer program")))
        << t.ui.messages[0].text.toStdString();
    EXPECT_GT(t.ui.messages[0].ticks, 0);  // it closed by itself
    EXPECT_TRUE(scheduler.stopReason().startsWith(QStringLiteral("The mail transfer agent ")))
        << scheduler.stopReason().toStdString();
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT"))
                    .contains("Not sent: \"LogSort was run on 3/16/2026\" to qa@example.com"));
    EXPECT_FALSE(schedule().contains("3/16/2026")) << schedule().constData();

    // Started again without a mail transfer agent, it stops at the same entry.
    ASSERT_TRUE(scheduler.Start());
    EXPECT_TRUE(scheduler.stopReason().isEmpty());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 2))), TickEnd::Halted);
    EXPECT_EQ(counted.runs[ScheduledReportType::LogSort], 2);
    EXPECT_EQ(counted.runs[ScheduledReportType::GetNames], 0);

    // With one, both run and are stamped.
    t.folder.write(QStringLiteral("sendmail"), "#!/bin/sh\ncat > /dev/null\n");
    QFile::setPermissions(mailer.sendmailProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(scheduler.Start());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 3))), TickEnd::Running);
    EXPECT_EQ(counted.runs[ScheduledReportType::LogSort], 3);
    EXPECT_EQ(counted.runs[ScheduledReportType::GetNames], 1);
    EXPECT_EQ(schedule().count("3/16/2026 07:00"), 2) << schedule().constData();
}

// A run that the program's end cut short (a merge stopped half-way, its lines left aside) is
// neither stamped nor mailed: at the next start the entry is still due and runs again, and its
// merge finishes what the first left.
TEST_F(SchedulerRun, AnEntryCutShortByTheProgramsEndRunsAgainAtTheNextStart)
{
    writeSchedule("mo 7:00 logsort ALL qa@example.com\r\n");
    const QByteArray before = schedule();
    int runs = 0;
    ScheduledTasks tasks;
    tasks[ScheduledReportType::LogSort] = [&runs](const ReportParameters&) {
        return ++runs == 1 ? TaskRun::cutShortByEnd() : TaskRun::said(QStringLiteral("LogSort was run"));
    };
    {
        Scheduler scheduler(t.program, mailer, tasks, QTimeZone::utc());
        ASSERT_TRUE(scheduler.ReadAutoFile());
        EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Running);
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(schedule(), before);
    EXPECT_TRUE(sink.received().empty());

    Scheduler restarted(t.program, mailer, tasks, QTimeZone::utc());
    ASSERT_TRUE(restarted.ReadAutoFile());
    EXPECT_EQ(tickAt(restarted, QDateTime(QDate(2026, 3, 16), QTime(7, 5))), TickEnd::Running);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(schedule().contains("3/16/2026 07:05")) << schedule().constData();
    ASSERT_EQ(sink.received().size(), 1u);
}

TEST_F(SchedulerRun, AnEntryWithoutReportTypeHaltsWithItsStampUnsaved)
{
    writeSchedule("mo 07:00\r\n");
    const QByteArray before = schedule();
    Scheduler scheduler(t.program, mailer, {}, QTimeZone::utc());
    ASSERT_TRUE(scheduler.ReadAutoFile());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(0, 0, 1))), TickEnd::HaltedWithoutReportType);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("No such case of report"));
    EXPECT_EQ(schedule(), before);
}

TEST_F(SchedulerRun, NoTickInsideARunningTick)
{
    writeSchedule("mo 7:00 logsort ALL no\r\n");
    CountedTasks counted;
    Scheduler scheduler(t.program, mailer, counted.tasks(), QTimeZone::utc());
    TickEnd inner = TickEnd::Running;
    counted.during = [&] { inner = scheduler.tick(); };
    ASSERT_TRUE(scheduler.ReadAutoFile());
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Running);
    EXPECT_EQ(inner, TickEnd::Busy);
    EXPECT_EQ(counted.runs[ScheduledReportType::LogSort], 1);
    EXPECT_TRUE(sink.received().empty());  // "no " mails nothing
}

TEST_F(SchedulerRun, AFileChangedByAnotherStationIsReadAgain)
{
    writeSchedule("mo 7:00 logsort ALL no\r\n");
    CountedTasks counted;
    Scheduler scheduler(t.program, mailer, counted.tasks(), QTimeZone::utc());
    QString shown;
    scheduler.displayed = [&](const QString& text) { shown = text; };
    ASSERT_TRUE(scheduler.ReadAutoFile());
    writeSchedule("mo 7:00 getnames ALL no\r\n");
    QFile file(t.folder.filePath(QStringLiteral("GENREPORTS.TXT")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    file.close();
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(7, 0, 1))), TickEnd::Running);
    EXPECT_EQ(counted.runs[ScheduledReportType::GetNames], 1);
    EXPECT_EQ(counted.runs[ScheduledReportType::LogSort], 0);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Mo             07:00     GetNames")));
}

TEST_F(SchedulerRun, AnUnreadableScheduleIsNeverSavedShorter)
{
    const QByteArray text = "mo 7:00 logsort ALL no\r\nxx 7:00 ex\r\nmo 8:00 getnames ALL no\r\n";
    writeSchedule(text);
    CountedTasks counted;
    Scheduler scheduler(t.program, mailer, counted.tasks(), QTimeZone::utc());
    EXPECT_FALSE(scheduler.ReadAutoFile());
    EXPECT_TRUE(scheduler.ScheduleStopFlag);
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_EQ(t.ui.messages[0].text, QStringLiteral("Did not find a legitimate day in line  2"));
    // What the edit box gets, and so what a save writes, is the whole file.
    EXPECT_EQ(scheduler.DisplayVars(), QString::fromLatin1(text));
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(9, 0))), TickEnd::Halted);
    // Started again, the tick reads the file again and stops on the same line: the lines read
    // before it never run on their own.
    scheduler.ScheduleStopFlag = false;
    EXPECT_EQ(tickAt(scheduler, QDateTime(QDate(2026, 3, 16), QTime(9, 0, 1))), TickEnd::Halted);
    EXPECT_TRUE(counted.runs.empty());
    EXPECT_EQ(schedule(), text);
}

// A PC that has no schedule yet has an empty one; a file under its name that cannot be read is
// told, and the scheduler does not start on it.
TEST_F(SchedulerRun, AnAbsentScheduleIsEmptyAndOneThatCannotBeReadIsTold)
{
    const struct {
        const char* what;
        bool folderInItsPlace;
        bool read;
    } cases[] = {
        {"no file", false, true},
        {"a folder under its name", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestProgram station;
        if (c.folderInItsPlace) {
            ASSERT_TRUE(QDir(station.folder.path()).mkdir(QStringLiteral("GENREPORTS.TXT")));
        }
        ReportMailer stationMailer{station.program.settings, station.clock, station.formats};
        Scheduler scheduler(station.program, stationMailer, {}, QTimeZone::utc());
        EXPECT_EQ(scheduler.Start(), c.read);
        EXPECT_TRUE(scheduler.DisplayVars().isEmpty());
        if (c.read) {
            EXPECT_TRUE(station.ui.messages.empty()) << station.ui.messages[0].text.toStdString();
            EXPECT_FALSE(scheduler.ScheduleStopFlag);
            station.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
            EXPECT_EQ(scheduler.tick(), TickEnd::Running);
        } else {
            ASSERT_EQ(station.ui.messages.size(), 1u);
            EXPECT_TRUE(station.ui.messages[0].text.startsWith(QStringLiteral(" Error opening to read the file ")
                                                               + station.program.files.ScheduleFilePath
                                                               + QStringLiteral("  ")));
            EXPECT_TRUE(scheduler.ScheduleStopFlag);
            EXPECT_TRUE(scheduler.stopReason().startsWith(QStringLiteral("Error opening to read the file ")));
        }
    }
}

TEST(TaskBatch, StartsTheSiteFileDetachedInTheProgramFolder)
{
    TestProgram t;
    t.folder.write(QStringLiteral("m2task.BAT"), "pwd > ran.txt\n");
    EXPECT_FALSE(RunTaskBatch(t.folder.path(), 1));
    ASSERT_TRUE(RunTaskBatch(t.folder.path(), 2));
    ASSERT_TRUE(test::waitUntil([&] { return t.folder.read(QStringLiteral("ran.txt")).endsWith('\n'); },
                                std::chrono::seconds(60)));
    EXPECT_EQ(QString::fromLocal8Bit(t.folder.read(QStringLiteral("ran.txt"))).trimmed() + u'/', t.folder.path());
}

}  // namespace
}  // namespace korvale
