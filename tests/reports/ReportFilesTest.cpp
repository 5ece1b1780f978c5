/*
 * Tests how report kinds map to their text and CSV paths and viewer batch files, and how
 * ReportFileWriter writes and replaces a report's pair of files. The mapping test points the
 * program's settings at two subfolders of a temporary folder and checks each kind against them.
 * The writing tests share a fixture whose pair sits in a fresh folder. They cover code-page output
 * with CRLF line ends, replacing an earlier pair on commit, removing everything when a writer goes
 * without committing, and reporting the error number when a folder is missing.
 */
#include "reports/ReportFiles.h"

#include "TestProgram.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(ReportFiles, EveryReportHasItsPairInTheReportFoldersAndItsBatchFile)
{
    test::TestProgram t;
    // The folder settings end in a slash because each expected path is the folder joined straight
    // to the file name.
    t.program.settings.ReportTxtDir = t.folder.path() + QStringLiteral("text/");
    t.program.settings.ReportCsvDir = t.folder.path() + QStringLiteral("csv/");
    // reportFilePair reads program.files, not the settings, so the folder paths are rebuilt after
    // the settings change.
    BuildFolderPaths(t.program.files, t.program.settings);
    const struct {
        ReportKind kind;
        const char* txt;
        const char* csv;
        const char* batch;
    } cases[] = {
        {ReportKind::Monthly, "REPORT.TXT", "REPORT.CSV", "Report.bat"},
        {ReportKind::Vacation, "VACATION.TXT", "VACATION.CSV", "Vacation.bat"},
        {ReportKind::Exceptions, "EXCEPT.TXT", "EXCEPT.CSV", "Except.bat"},
        {ReportKind::Certification, "CERTIF.TXT", "CERTIF.CSV", "Certif.bat"},
        {ReportKind::DailyLog, "DAILY.TXT", "DAILY.CSV", "LogRep.bat"},
        {ReportKind::IndividualLog, "INDIV.TXT", "INDIV.CSV", "Indiv.bat"},
        {ReportKind::Attendance, "ATTEND.TXT", "ATTEND.CSV", "Attend.bat"},
        {ReportKind::Training, "TRAINING.TXT", "TRAINING.CSV", "Report.bat"},
        {ReportKind::RemovedEmployees, "REMOVED_EMPLOYEES.TXT", "REMOVED_EMPLOYEES.CSV", "Report.bat"},
        {ReportKind::Occupancy, "OCCUPANCY.TXT", "OCCUPANCY.CSV", "Occupancy.bat"},
    };
    // Training and RemovedEmployees have no batch file of their own and share Report.bat with the
    // monthly report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.txt);
        const ReportFilePair pair = reportFilePair(t.program.files, c.kind);
        EXPECT_EQ(pair.txtPath, t.program.settings.ReportTxtDir + QLatin1StringView(c.txt));
        EXPECT_EQ(pair.csvPath, t.program.settings.ReportCsvDir + QLatin1StringView(c.csv));
        EXPECT_EQ(pair.viewerBatchFile, QLatin1StringView(c.batch));
    }
}

// Each test gets a new empty folder, and the pair's two paths point into it.
class ReportFileWriting : public ::testing::Test {
protected:
    test::ProgramFolder folder;
    ReportFilePair pair{folder.filePath(QStringLiteral("REPORT.TXT")), folder.filePath(QStringLiteral("REPORT.CSV")),
                        QStringLiteral("Report.bat")};

    // QDir sorts by name by default, so the CSV file is listed before the TXT file; hidden entries
    // count too, so no file of any kind may be left behind unseen.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(ReportFileWriting, LinesAreInTheCodePageEachEndedWithCrLf)
{
    {
        ReportFileWriter writer(pair, CodePage::Windows1252);
        ASSERT_TRUE(writer.openText());
        EXPECT_TRUE(writer.writeLine(QStringLiteral("Müller €")));
        // An empty line still writes its CRLF, which gives the doubled line end in the expected
        // text.
        EXPECT_TRUE(writer.writeLine(QString()));
        // Characters the code page cannot hold come out as '?', one per character.
        EXPECT_TRUE(writer.writeLine(QStringLiteral("Łukasz 中")));
        // openCsv moves writing to the CSV file, so every later line goes there and none to the
        // text file.
        ASSERT_TRUE(writer.openCsv());
        // Leading and trailing blanks are written as given, not trimmed.
        EXPECT_TRUE(writer.writeLine(QStringLiteral(" 1, x, ")));
        ASSERT_TRUE(writer.commit());
    }
    // The files are read only after the block ends, once the writer has been destroyed.
    EXPECT_EQ(folder.read(QStringLiteral("REPORT.TXT")), "M\xfcller \x80\r\n\r\n?ukasz ?\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("REPORT.CSV")), " 1, x, \r\n");
    EXPECT_EQ(filesInFolder(), (QStringList{QStringLiteral("REPORT.CSV"), QStringLiteral("REPORT.TXT")}));
}

// Another program may have left the files in another letter case: they are the ones replaced.
TEST_F(ReportFileWriting, ACommittedReportReplacesThePreviousPair)
{
    folder.write(QStringLiteral("report.txt"), "old\r\n");
    folder.write(QStringLiteral("REPORT.CSV"), "old\r\n");
    {
        ReportFileWriter writer(pair, CodePage::Windows1252);
        ASSERT_TRUE(writer.openText() && writer.writeLine(QStringLiteral("new")));
        ASSERT_TRUE(writer.openCsv() && writer.writeLine(QStringLiteral("new")));
        ASSERT_TRUE(writer.commit());
    }
    // The count of two shows that the lower-case file already there was replaced, not joined by a
    // second upper-case one.
    EXPECT_EQ(folder.read(QStringLiteral("report.txt")), "new\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("REPORT.CSV")), "new\r\n");
    EXPECT_EQ(filesInFolder().size(), 2);
}

TEST_F(ReportFileWriting, AReportLeftUncommittedTakesThePreviousPairAwayAndLeavesNothing)
{
    folder.write(QStringLiteral("REPORT.TXT"), "old\r\n");
    folder.write(QStringLiteral("REPORT.CSV"), "old\r\n");
    {
        ReportFileWriter writer(pair, CodePage::Windows1252);
        // The writer is destroyed at the closing brace without commit, and that removes both the
        // half-written file and the earlier pair.
        ASSERT_TRUE(writer.openText() && writer.writeLine(QStringLiteral("half a report")));
    }
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
}

TEST_F(ReportFileWriting, AMissingFolderFailsToOpenWithItsErrorNumber)
{
    // Only the text path points into a folder that does not exist, so openText fails before
    // anything is written.
    pair.txtPath = folder.filePath(QStringLiteral("missing/REPORT.TXT"));
    ReportFileWriter writer(pair, CodePage::Windows1252);
    EXPECT_FALSE(writer.openText());
    EXPECT_EQ(writer.errorNumber(), ENOENT);
    // Once opening has failed, later writes fail as well instead of going to some other file.
    EXPECT_FALSE(writer.writeLine(QStringLiteral("nowhere")));
}

}  // namespace
}  // namespace korvale
