// The scheduled update of the employees from the remote employee database mails the list of
// removed employees only when this run wrote it.
#include "TestProgram.h"
#include "mail/ui/WindowTasks.h"
#include "reports/ui/RemoteDatabaseReports.h"

#include <QFile>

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
    ReportWork PrepareTrainingReport(const ReportParameters&) override { return {}; }

private:
    const test::ProgramFolder* m_folder;
};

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
