// The scheduled tasks that run in windows of other subsystems: the log merge and the names
// combine run in their windows, which close by themselves; the update of the employees from
// the remote employee database mails the list of removed employees only when it wrote it.
#include "../../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "EventWait.h"
#include "TestProgram.h"
#include "mail/ui/WindowTasks.h"
#include "reports/ui/RemoteDatabaseReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

class ScrubThatWrites final : public RemoteDatabaseReports {
public:
    explicit ScrubThatWrites(const test::ProgramFolder* folder)
        : m_folder(folder)
    {
    }
    void ScrubEmployees() override
    {
        if (m_folder)
            m_folder->write(QStringLiteral("REMOVED_EMPLOYEES.TXT"), "Removed: Doe, John\r\n");
    }
    std::optional<ReportStatus> WriteTrainingReport(const ReportParameters&, const ReportRunner&) override
    {
        return std::nullopt;
    }

private:
    const test::ProgramFolder* m_folder;
};

QByteArray logLine(const char* who, const char* time)
{
    return QByteArray(who) + ", Al, G-1, 03-15-2026, " + time + ", Wok, Lok, Rok,   1.25,   0.95,   1.10, S1\r\n";
}

TEST(WindowTasks, LogSortMergesInItsWindowBeforeTheMessage)
{
    test::TestProgram t;
    QDir().mkpath(t.folder.filePath(QStringLiteral("st")));
    t.folder.write(QStringLiteral("NetList.txt"), t.folder.filePath(QStringLiteral("st")).toLatin1() + "\r\n");
    t.folder.write(QStringLiteral("st/Log.txt"), logLine("Run", "08:00:00"));
    const TaskRun run = WindowTasks(t.program, nullptr, nullptr)[ScheduledReportType::LogSort]({});
    EXPECT_EQ(run.message, QStringLiteral("LogSort was run"));
    EXPECT_EQ(t.folder.read(QStringLiteral("log.txt")), logLine("Run", "08:00:00"));
    EXPECT_FALSE(t.folder.exists(QStringLiteral("st/Log.txt")));
}

// The program's end closes the merge window before its run is done: the task says the merge
// was cut short, so that the entry is not stamped and runs again at the next start, and the
// station's log waits for that run.
TEST(WindowTasks, LogSortCutShortByTheProgramsEndSaysSo)
{
    test::TestProgram t;
    QDir().mkpath(t.folder.filePath(QStringLiteral("st")));
    t.folder.write(QStringLiteral("NetList.txt"), t.folder.filePath(QStringLiteral("st")).toLatin1() + "\r\n");
    t.folder.write(QStringLiteral("st/Log.txt"), logLine("Run", "08:00:00"));
    TaskRun run;
    QTimer::singleShot(0, [&] {
        // Before the window starts its run, half a second after it shows.
        QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        run = WindowTasks(t.program, nullptr, nullptr)[ScheduledReportType::LogSort]({});
    });
    QCoreApplication::exec();
    EXPECT_TRUE(run.cutShort);
    EXPECT_TRUE(run.message.isEmpty());
    EXPECT_EQ(t.folder.read(QStringLiteral("st/Log.txt")), logLine("Run", "08:00:00"));
}

// As the schedule has it, the message goes at once and the combine runs afterwards.
TEST(WindowTasks, GetNamesTellsAtOnceAndCombinesAfterwards)
{
    test::TestProgram t;
    t.folder.write(QStringLiteral("NAMES.TXT"),
                   test::namesFileBytes({test::EmployeeBuilder().names("Bond", "Bea").id("G-2").build(),
                                         test::EmployeeBuilder().names("Ames", "Al").id("G-1").build()}));
    const TaskRun run = WindowTasks(t.program, nullptr, nullptr)[ScheduledReportType::GetNames]({});
    EXPECT_EQ(run.message, QStringLiteral("GetNames was run"));
    EXPECT_EQ(t.program.employees.EmployeeCount(), 0);
    ASSERT_TRUE(test::waitUntil([&] { return t.program.employees.EmployeeCount() == 2; }, std::chrono::seconds(60)));
    EXPECT_EQ(t.program.employees[0].EmpLastName, QStringLiteral("Ames"));
}

TEST(WindowTasks, AnImportThatReplacedNothingIsAFailure)
{
    test::TestProgram t;  // no remote test-result database set up
    t.folder.write(QStringLiteral("LOG.TXT"), logLine("Kept", "08:00:00"));
    const TaskRun run = WindowTasks(t.program, nullptr, nullptr)[ScheduledReportType::DownloadLog]({});
    EXPECT_EQ(run.failure, QStringLiteral("The test log was not replaced"));
    EXPECT_TRUE(run.message.isEmpty());
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), logLine("Kept", "08:00:00"));
}

TEST(WindowTasks, UpdateMailsOnlyTheListItWrote)
{
    test::TestProgram t;
    t.folder.write(QStringLiteral("REMOVED_EMPLOYEES.TXT"), "an old list\r\n");
    QFile old(t.folder.filePath(QStringLiteral("REMOVED_EMPLOYEES.TXT")));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    old.close();
    ASSERT_TRUE(t.program.files.RemovedTxtPath.endsWith(QStringLiteral("REMOVED_EMPLOYEES.TXT"), Qt::CaseInsensitive));

    ScrubThatWrites failing(nullptr);
    TaskRun run = WindowTasks(t.program, nullptr, &failing)[ScheduledReportType::Update]({});
    EXPECT_FALSE(run.failure.isEmpty());
    EXPECT_TRUE(run.txtPath.isEmpty());

    ScrubThatWrites writing(&t.folder);
    run = WindowTasks(t.program, nullptr, &writing)[ScheduledReportType::Update]({});
    EXPECT_TRUE(run.failure.isEmpty());
    EXPECT_EQ(run.txtPath, t.program.files.RemovedTxtPath);
}

}  // namespace
}  // namespace korvale
