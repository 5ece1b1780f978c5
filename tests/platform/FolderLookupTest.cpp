#include "platform/FolderLookup.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(FolderLookup, FindsAFileInAnyLetterCase)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Names.txt"), "x");
    EXPECT_EQ(resolveFileName(folder.path(), QStringLiteral("NAMES.TXT")), folder.filePath(QStringLiteral("Names.txt")));
    EXPECT_EQ(resolveFilePath(folder.filePath(QStringLiteral("names.TXT"))), folder.filePath(QStringLiteral("Names.txt")));
    EXPECT_EQ(resolveFilePath(QStringLiteral("NAMES.txt")), QStringLiteral("Names.txt"));  // relative to the current folder
}

TEST(FolderLookup, AnExactNameWinsAndAMissingFileKeepsTheGivenSpelling)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("LOG.TXT"), "x");
    folder.write(QStringLiteral("Log.txt"), "y");
    EXPECT_EQ(resolveFilePath(folder.filePath(QStringLiteral("Log.txt"))), folder.filePath(QStringLiteral("Log.txt")));
    // Without an exact match, always the same one of them: the first in the order of its characters.
    folder.write(QStringLiteral("log.TXT"), "z");
    EXPECT_EQ(resolveFilePath(folder.filePath(QStringLiteral("log.txt"))), folder.filePath(QStringLiteral("LOG.TXT")));
    EXPECT_EQ(caseVariants(folder.path(), QStringLiteral("Log.txt")),
              (QStringList{QStringLiteral("Log.txt"), QStringLiteral("LOG.TXT"), QStringLiteral("log.TXT")}));
    EXPECT_EQ(caseVariants(folder.path(), QStringLiteral("log.txt")),
              (QStringList{QStringLiteral("LOG.TXT"), QStringLiteral("Log.txt"), QStringLiteral("log.TXT")}));
    EXPECT_EQ(resolveFilePath(folder.filePath(QStringLiteral("OPERATION.TXT"))),
              folder.filePath(QStringLiteral("OPERATION.TXT")));
    EXPECT_EQ(resolveFileName(folder.path() + QStringLiteral("missing/"), QStringLiteral("A.TXT")),
              folder.path() + QStringLiteral("missing/A.TXT"));
}

}  // namespace
}  // namespace korvale
