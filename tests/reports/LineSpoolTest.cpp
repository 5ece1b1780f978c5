#include "reports/LineSpool.h"

#include "ProgramFolder.h"
#include "reports/ReportFiles.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Lines beyond what the spool keeps in memory go through its temporary file and come out
// whole and in order, their line ends where they were.
TEST(LineSpool, CopiesLinesThatWentThroughItsFileInOrder)
{
    test::ProgramFolder folder;
    LineSpool spool(CodePage::Windows1252);
    QByteArray expected;
    for (int n = 0; n < 200000; ++n) {
        // Lines of changing length, so that the blocks read back end inside lines.
        const QString line = QStringLiteral("line %1 ").arg(n) + QString(60 + n % 37, QLatin1Char('x')) + QChar(0xE9);
        ASSERT_TRUE(spool.add(line));
        expected += EncodeReportText(line, CodePage::Windows1252) + "\r\n";
    }
    ASSERT_GT(expected.size(), 3 * (4 << 20));
    ReportFileWriter files({folder.filePath(QStringLiteral("A.TXT")), folder.filePath(QStringLiteral("A.CSV")), {}},
                           CodePage::Windows1252);
    ASSERT_TRUE(files.openText());
    ASSERT_TRUE(files.openCsv());
    ASSERT_TRUE(spool.copyTo(files));
    ASSERT_TRUE(files.commit());
    EXPECT_EQ(folder.read(QStringLiteral("A.CSV")), expected);
}

}  // namespace
}  // namespace korvale
