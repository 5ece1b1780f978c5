// The case folders of file tests: what a case copies in, and what a failed comparison says.
#include "CaseFolders.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// The parent folders are made first because QFile cannot open a file in a folder that does not
// exist. A failed open stops only this helper, but it still marks the test as failed.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Cases "b-report" and "a-repair" with their input and expected files, made up here.
struct CaseRoot {
    QTemporaryDir dir;

    // "a-repair" has only expected files and no input folder, and the stray file lies beside the
    // folders, so the listing must count folders only.
    CaseRoot()
    {
        writeFile(dir.filePath(QStringLiteral("b-report/input/Log.txt")), "line 1\r\n");
        writeFile(dir.filePath(QStringLiteral("b-report/input/reports/week.txt")), "week\r\n");
        writeFile(dir.filePath(QStringLiteral("b-report/expected/Report.txt")), "head\r\nrow 1\r\nrow 2\r\n");
        writeFile(dir.filePath(QStringLiteral("a-repair/expected/Log.txt")), "a\r\n");
        writeFile(dir.filePath(QStringLiteral("stray file.txt")), "not a case");
    }
};

TEST(CaseFolders, EveryFolderIsACaseInNameOrderAndItsInputIsCopiedIn)
{
    const CaseRoot root;
    const std::vector<test::FolderCase> cases = test::CaseFolders(root.dir.path());
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_EQ(cases[0].name, QStringLiteral("a-repair"));
    EXPECT_EQ(cases[1].name, QStringLiteral("b-report"));

    const test::ProgramFolder folder;
    cases[1].copyInputTo(folder);
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), "line 1\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("reports/week.txt")), "week\r\n");
    EXPECT_FALSE(folder.exists(QStringLiteral("Report.txt")));

    // Writing exactly the expected bytes makes the case match.
    folder.write(QStringLiteral("Report.txt"), "head\r\nrow 1\r\nrow 2\r\n");
    EXPECT_TRUE(cases[1].matches(folder));
}

TEST(CaseFolders, AFailureNamesTheFileAndShowsTheFirstLineThatDiffers)
{
    const CaseRoot root;
    const test::FolderCase report = test::CaseFolders(root.dir.path())[1];
    const struct {
        const char* what;
        const char* written;  // null: no file
        const char* message;
    } cases[] = {
        {"a changed row", "head\r\nrow 1\r\nrow X\r\n",
         "case b-report\nReport.txt: line 3, column 5\n  expected: row 2\\r\\n\n  actual:   row X\\r\\n"},
        {"line ends that differ only in their kind", "head\nrow 1\r\nrow 2\r\n",
         "case b-report\nReport.txt: line 1, column 5\n  expected: head\\r\\n\n  actual:   head\\n"},
        {"a file cut short", "head\r\n",
         "case b-report\nReport.txt: line 2, column 1\n  expected: row 1\\r\\n\n  actual:   (end of file)"},
        {"a line too many", "head\r\nrow 1\r\nrow 2\r\n\x01\r\n",
         "case b-report\nReport.txt: line 4, column 1\n  expected: (end of file)\n  actual:   \\x01\\r\\n"},
        {"no file", nullptr, "case b-report\nReport.txt: not written"},
    };
    // Each row gets a fresh program folder so that a file written for one row cannot satisfy the
    // next.
    for (const auto& c : cases) {
        const test::ProgramFolder folder;
        if (c.written)
            folder.write(QStringLiteral("Report.txt"), c.written);
        const ::testing::AssertionResult result = report.matches(folder);
        EXPECT_FALSE(result) << c.what;
        EXPECT_STREQ(result.message(), c.message) << c.what;
    }
}

// The folder is misspelt "expectd", so the case has no expected files at all. It must fail instead
// of matching any folder.
TEST(CaseFolders, ACaseThatExpectsNoFileFails)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("misspelt/expectd/Log.txt")), "a\r\n");
    const test::ProgramFolder folder;
    const ::testing::AssertionResult result = test::CaseFolders(dir.path())[0].matches(folder);
    EXPECT_FALSE(result);
    EXPECT_STREQ(result.message(), "case misspelt expects no file");
}

}  // namespace
}  // namespace korvale
