#include "platform/SharedFile.h"

#include "ProgramFolder.h"
#include "platform/FileDescriptor.h"
#include "platform/PrivateCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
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

// A whole read stops at the bound of its kind of file, a streamed one at a line that outgrows
// the reader's cap: a sparse file of any size is refused at once, without its size in memory.
TEST(SharedFile, AReadTakesTheFileWholeWithinItsBoundOrSaysWhyNot)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("regular.txt"), "one\r\ntwo\r\n");
    folder.write(QStringLiteral("sparse.txt"), "one\r\n");
    folder.extend(QStringLiteral("sparse.txt"), qint64(64) << 30);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(folder.filePath(QStringLiteral("zero.txt"))).constData()), 0);

    const struct {
        const char* name;
        std::optional<QByteArray> whole;  // read whole within 16 bytes
        int wholeError;
        std::optional<QByteArray> streamed;  // read as a log
        int streamedError;
    } cases[] = {
        {"regular.txt", "one\r\ntwo\r\n", 0, "one\r\ntwo\r\n", 0},
        {"sparse.txt", std::nullopt, FileTooLarge, std::nullopt, LineTooLong},
        {"zero.txt", std::nullopt, NotRegularFile, std::nullopt, NotRegularFile},
        {"missing.txt", std::nullopt, ENOENT, std::nullopt, ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        const SharedFileRead whole = readSharedFile(path, {16, 16});
        EXPECT_EQ(whole.bytes, c.whole);
        EXPECT_EQ(whole.errorNumber, c.wholeError);
        EXPECT_EQ(whole.error, c.wholeError == 0 ? QString() : sharedFileError(c.wholeError));
        EXPECT_EQ(whole.refused(), c.wholeError < 0);
        const SharedFileRead streamed = readSharedLog(path);
        EXPECT_EQ(streamed.bytes, c.streamed);
        EXPECT_EQ(streamed.errorNumber, c.streamedError);
    }
    EXPECT_TRUE(readSharedFile(folder.filePath(QStringLiteral("missing.txt")), {16, 16}).missing());
    EXPECT_EQ(sharedFileError(FileTooLarge), QStringLiteral("too large to be read"));
    EXPECT_EQ(sharedFileError(LineTooLong), QStringLiteral("a line too long to be read"));
}

// Each part of a log read side by side opens the very file opened first, with an offset of its
// own, even once a rewrite has put another file under the name.
TEST(SharedFile, AReopenedFileIsTheFileOpenedFirst)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("log.txt"), "first\r\n");
    FileDescriptor first;
    first.fd = openSharedFile(folder.filePath(QStringLiteral("log.txt")), O_RDONLY).fd;
    ASSERT_GE(first.fd, 0);
    char byte = 0;
    ASSERT_EQ(::read(first.fd, &byte, 1), 1);
    folder.write(QStringLiteral("new.txt"), "second\r\n");
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("log.txt"))));
    ASSERT_TRUE(QFile::rename(folder.filePath(QStringLiteral("new.txt")), folder.filePath(QStringLiteral("log.txt"))));

    FileDescriptor again;
    const SharedFileOpen opened = reopenSharedFile(first.fd, folder.filePath(QStringLiteral("log.txt")));
    again.fd = opened.fd;
    ASSERT_GE(again.fd, 0) << opened.errorNumber;
    char bytes[8] = {};
    EXPECT_EQ(::read(again.fd, bytes, 5), 5);
    EXPECT_EQ(QByteArray(bytes, 5), "first");
}

// A file set aside takes the first free name beside it, in an instant whatever its size, and
// keeps what it holds; nothing that stood under a name is replaced.
TEST(SharedFile, AFileSetAsideTakesTheFirstFreeNameUnread)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Aside.txt"), "taken\r\n");
    folder.write(QStringLiteral("Aside2.txt"), "taken too\r\n");
    folder.write(QStringLiteral("giant.txt"), "first\r\n");
    folder.extend(QStringLiteral("giant.txt"), qint64(64) << 30);
    folder.write(QStringLiteral("small.txt"), "small\r\n");

    int error = 0;
    EXPECT_EQ(setFileAside(folder.filePath(QStringLiteral("giant.txt")), QStringLiteral("Aside.txt"), error),
              folder.filePath(QStringLiteral("Aside3.txt")));
    EXPECT_EQ(QFileInfo(folder.filePath(QStringLiteral("Aside3.txt"))).size(), qint64(64) << 30);
    EXPECT_EQ(setFileAside(folder.filePath(QStringLiteral("small.txt")), QStringLiteral("Other.txt"), error),
              folder.filePath(QStringLiteral("Other.txt")));
    EXPECT_EQ(folder.read(QStringLiteral("Other.txt")), "small\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Aside.txt")), "taken\r\n");
    EXPECT_EQ(folder.read(QStringLiteral("Aside2.txt")), "taken too\r\n");
    EXPECT_FALSE(folder.exists(QStringLiteral("giant.txt")));

    EXPECT_TRUE(setFileAside(folder.filePath(QStringLiteral("gone.txt")), QStringLiteral("Other.txt"), error).isEmpty());
    EXPECT_EQ(error, ENOENT);
}

// A program handed a file gets a copy of it that only the program's user can read, made through
// the gate within the file's bound: what the shared name holds afterwards is not what it shows.
TEST(SharedFile, APrivateCopyIsTheFileAsItWasAndOnlyItsUserReadsIt)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("REPORT.TXT"), "report\r\n");
    folder.write(QStringLiteral("outside.txt"), "private\r\n");
    int error = 0;
    const QString copy = privateCopy(folder.filePath(QStringLiteral("REPORT.TXT")), {1024, 1024}, error);
    ASSERT_FALSE(copy.isEmpty()) << error;
    EXPECT_EQ(QFileInfo(copy).fileName(), QStringLiteral("REPORT.TXT"));
    EXPECT_NE(QFileInfo(copy).absolutePath(), QFileInfo(folder.filePath(QStringLiteral("REPORT.TXT"))).absolutePath());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(copy).absolutePath()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // The shared name swapped for a link after the copy was made.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("REPORT.TXT"))));
    ASSERT_EQ(::symlink("outside.txt", QFile::encodeName(folder.filePath(QStringLiteral("REPORT.TXT"))).constData()), 0);
    QFile copied(copy);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "report\r\n");

    // A link is no file to copy, nor one past the bound.
    EXPECT_TRUE(privateCopy(folder.filePath(QStringLiteral("REPORT.TXT")), {1024, 1024}, error).isEmpty());
    EXPECT_EQ(error, NotRegularFile);
    EXPECT_TRUE(privateCopy(folder.filePath(QStringLiteral("outside.txt")), {4, 4}, error).isEmpty());
    EXPECT_EQ(error, FileTooLarge);
}

// The copies go when the program shown one ends, and all of them with their folder at the
// program's end; a file outside their folder is never removed in a copy's place.
TEST(SharedFile, PrivateCopiesGoOneByOneAndAllAtTheEnd)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("REPORT.TXT"), "report\r\n");
    folder.write(QStringLiteral("LOG.TXT"), "log\r\n");
    int error = 0;
    const QString report = privateCopy(folder.filePath(QStringLiteral("REPORT.TXT")), {1024, 1024}, error);
    const QString log = privateCopy(folder.filePath(QStringLiteral("LOG.TXT")), {1024, 1024}, error);
    ASSERT_FALSE(report.isEmpty() || log.isEmpty()) << error;

    removePrivateCopy(folder.filePath(QStringLiteral("LOG.TXT")));
    EXPECT_TRUE(folder.exists(QStringLiteral("LOG.TXT")));
    removePrivateCopy(report);
    EXPECT_FALSE(QFileInfo::exists(report));
    EXPECT_TRUE(QFileInfo::exists(log));

    const QString copies = QFileInfo(log).absolutePath();
    removePrivateCopies();
    EXPECT_FALSE(QFileInfo::exists(copies));
    EXPECT_TRUE(folder.exists(QStringLiteral("REPORT.TXT")) && folder.exists(QStringLiteral("LOG.TXT")));

    // A copy made afterwards has a folder again.
    const QString again = privateCopy(folder.filePath(QStringLiteral("REPORT.TXT")), {1024, 1024}, error);
    ASSERT_FALSE(again.isEmpty()) << error;
    EXPECT_TRUE(QFileInfo::exists(again));
    removePrivateCopies();
}

}  // namespace
}  // namespace korvale
