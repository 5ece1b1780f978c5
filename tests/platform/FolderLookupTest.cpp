#include "platform/FolderLookup.h"

#include "ProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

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

// A file looked up before every meter's answer, whose folder is read again only once it changed:
// the look finds the file in the spelling the folder has whenever a name came or went, also when
// a change left the folder's time as it was (a file system that keeps times coarsely). The folder
// counts as settled at once here, so the looks that follow a read trust it as far as they may.
TEST(FolderLookup, ARepeatedLookFollowsEveryChangeOfTheFolder)
{
    test::ProgramFolder folder;
    const QString asked = folder.filePath(QStringLiteral("PENDINGLOG.TXT"));
    const QString spelled = folder.filePath(QStringLiteral("pendinglog.txt"));
    const QByteArray folderName = QFile::encodeName(folder.path());
    RepeatedFileLookup look(std::chrono::nanoseconds(0));
    // `absent`: what the look says, asked again, of whether nothing at all is there.
    const struct {
        const char* what;
        std::function<void()> change;
        QString found;
        bool absent;
    } steps[] = {
        {"nothing there", [] {}, asked, true},
        {"another spelling made", [&] { folder.write(QStringLiteral("pendinglog.txt"), "x"); }, spelled, false},
        {"still there, the folder unchanged", [] {}, spelled, false},
        {"gone", [&] { QFile::remove(spelled); }, asked, true},
        {"made again, the folder's modification time put back",
         [&] {
             struct stat before {};
             ASSERT_EQ(::stat(folderName.constData(), &before), 0);
             folder.write(QStringLiteral("pendinglog.txt"), "x");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, folderName.constData(), times, 0), 0);
         },
         spelled, false},
        {"the name as asked made", [&] { folder.write(QStringLiteral("PENDINGLOG.TXT"), "x"); }, asked, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        bool absent = true;
        EXPECT_EQ(look.resolve(asked, absent), step.found);
        EXPECT_TRUE(!absent || step.absent) << "nothing is said to be absent that a read may have found";
        EXPECT_EQ(look.resolve(asked, absent), step.found) << "asked again";
        EXPECT_EQ(absent, step.absent) << "asked again";
    }
}

}  // namespace
}  // namespace korvale
