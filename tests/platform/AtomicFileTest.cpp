#include "platform/AtomicFile.h"

#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvale {
namespace {

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(AtomicFile, ReplacesContentsAndLeavesNoTemporaryFile)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Names.txt"), "old contents\r\n");
    ASSERT_TRUE(replaceFileAtomically(folder.filePath(QStringLiteral("Names.txt")), QByteArray("new\r\n")));
    EXPECT_EQ(folder.read(QStringLiteral("Names.txt")), QByteArray("new\r\n"));
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("Names.txt")});
}

TEST(AtomicFile, KeepsTheModeOfTheReplacedFileAndGivesNewFilesTheirOwn)
{
    test::ProgramFolder folder;
    const QString ini = folder.filePath(QStringLiteral("KORVALE.INI"));
    AtomicWriteOptions ownerOnly;
    ownerOnly.newFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(replaceFileAtomically(ini, QByteArray("a"), nullptr, ownerOnly));
    EXPECT_EQ(modeOf(ini), mode_t(0600));

    ::chmod(QFile::encodeName(ini).constData(), 0640);
    ASSERT_TRUE(replaceFileAtomically(ini, QByteArray("b"), nullptr, ownerOnly));
    EXPECT_EQ(modeOf(ini), mode_t(0640));
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFileWhole)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Log.txt"), "line 1\r\nline 2\r\n");
    QString error;
    const bool ok = replaceFileAtomically(
        folder.filePath(QStringLiteral("Log.txt")),
        [](QIODevice& out) {
            out.write("partial");
            return false;
        },
        &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("line 1\r\nline 2\r\n"));
    EXPECT_EQ(entries(folder.path()), QStringList{QStringLiteral("Log.txt")});
}

TEST(AtomicFile, AFolderThatCannotTakeTheNewFileIsReported)
{
    test::ProgramFolder folder;
    QString error;
    EXPECT_FALSE(replaceFileAtomically(folder.filePath(QStringLiteral("gone/Names.txt")), QByteArray("new"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Names.txt"))) << qPrintable(error);
}

}  // namespace
}  // namespace korvale
