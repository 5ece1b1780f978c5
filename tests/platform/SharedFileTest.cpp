#include "platform/SharedFile.h"

#include "ProgramFolder.h"
#include "platform/FileDescriptor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {
namespace {

// Only a regular file under the name itself is opened, for reading and for appending alike;
// whatever else stands there is left as it is and nothing is created through it.
TEST(SharedFile, OnlyARegularFileUnderTheNameItselfIsOpened)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("regular.txt"), "text\r\n");
    folder.write(QStringLiteral("target.txt"), "private\r\n");
    ASSERT_EQ(::symlink("target.txt", QFile::encodeName(folder.filePath(QStringLiteral("link.txt"))).constData()), 0);
    ASSERT_EQ(::symlink("absent.txt", QFile::encodeName(folder.filePath(QStringLiteral("dangling.txt"))).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.txt"))).constData(), 0666), 0);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.txt")));

    const struct {
        QString path;
        int errorNumber;  // 0: opened
    } cases[] = {
        {folder.filePath(QStringLiteral("regular.txt")), 0},
        {folder.filePath(QStringLiteral("new.txt")), 0},
        {folder.filePath(QStringLiteral("link.txt")), NotRegularFile},
        {folder.filePath(QStringLiteral("dangling.txt")), NotRegularFile},
        {folder.filePath(QStringLiteral("pipe.txt")), NotRegularFile},
        {folder.filePath(QStringLiteral("folder.txt")), NotRegularFile},
        {QStringLiteral("/dev/zero"), NotRegularFile},
    };
    for (const auto& c : cases) {
        for (const int flags : {O_RDONLY, O_RDWR | O_APPEND | O_CREAT}) {
            SCOPED_TRACE(c.path.toStdString() + (flags == O_RDONLY ? " to read" : " to append"));
            const bool created = c.path.endsWith(QStringLiteral("new.txt"));
            FileDescriptor file;
            const SharedFileOpen opened = openSharedFile(c.path, flags);
            file.fd = opened.fd;
            const int expected = created && flags == O_RDONLY ? ENOENT : c.errorNumber;
            // A folder opened to write is refused by the system itself.
            if (c.path.endsWith(QStringLiteral("folder.txt")) && flags != O_RDONLY) {
                EXPECT_TRUE(opened.errorNumber == EISDIR || opened.notRegular()) << opened.errorNumber;
            } else {
                EXPECT_EQ(opened.errorNumber, expected);
            }
            EXPECT_EQ(opened.fd >= 0, expected == 0);
            if (opened.fd >= 0) {
                EXPECT_EQ(::fcntl(opened.fd, F_GETFL) & O_NONBLOCK, 0) << "reads and writes wait as usual";
            }
        }
    }
    EXPECT_EQ(folder.read(QStringLiteral("target.txt")), "private\r\n");
    EXPECT_FALSE(folder.exists(QStringLiteral("absent.txt")));
    EXPECT_EQ(sharedFileError(NotRegularFile), QStringLiteral("not a regular file"));
}

TEST(SharedFile, AReadTakesTheFileWholeOrSaysWhyNot)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("regular.txt"), "one\r\ntwo\r\n");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder.filePath(QStringLiteral("zero.txt"))).constData()), 0);

    const SharedFileRead read = readSharedFile(folder.filePath(QStringLiteral("regular.txt")));
    EXPECT_EQ(read.bytes, QByteArray("one\r\ntwo\r\n"));

    const SharedFileRead zero = readSharedFile(folder.filePath(QStringLiteral("zero.txt")));
    EXPECT_FALSE(zero.bytes);
    EXPECT_FALSE(zero.missing());
    EXPECT_EQ(zero.error, QStringLiteral("not a regular file"));

    const SharedFileRead missing = readSharedFile(folder.filePath(QStringLiteral("missing.txt")));
    EXPECT_TRUE(missing.missing());
    EXPECT_FALSE(missing.error.isEmpty());
}

}  // namespace
}  // namespace korvale
