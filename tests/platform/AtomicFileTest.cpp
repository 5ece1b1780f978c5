/*
 * Tests replaceFileAtomically, which swaps a file's contents by way of a fresh sibling file. The
 * tests check the new contents, that no temporary file is left behind, the mode of created and
 * rewritten files under different umasks, the removal of fresh files left by killed rewrites while
 * a locked one is spared, and the afterReplace hook that runs while the new file is locked and
 * open at its end. They also check that failures leave the old file whole and name the file in the
 * error. modeOf and entries read back permission bits and folder listings.
 */
#include "platform/AtomicFile.h"

#include "LockHoldingProcess.h"
#include "ProgramFolder.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvale {
namespace {

// Masking with 0777 keeps only the permission bits and drops the file-type bits. A failed stat
// leaves st zeroed, so it gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

QStringList entries(const QString& folder)
{
    // Hidden files are listed too, so leftover fresh files, whose names start with a dot, are
    // counted.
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
    // The first write creates the file with newFilePermissions, giving 0600; after a chmod to
    // 0640, a rewrite keeps 0640 instead of falling back to the option.
    ASSERT_TRUE(replaceFileAtomically(ini, QByteArray("a"), nullptr, ownerOnly));
    EXPECT_EQ(modeOf(ini), mode_t(0600));

    ::chmod(QFile::encodeName(ini).constData(), 0640);
    ASSERT_TRUE(replaceFileAtomically(ini, QByteArray("b"), nullptr, ownerOnly));
    EXPECT_EQ(modeOf(ini), mode_t(0640));
}

// Names.txt holds the employees' test passwords: a strict umask keeps it private.
TEST(AtomicFile, ANewFileFollowsTheUmaskAndARewriteKeepsTheModeItFinds)
{
    test::ProgramFolder folder;
    const QString names = folder.filePath(QStringLiteral("Names.txt"));
    const mode_t previous = ::umask(077);
    const bool created = replaceFileAtomically(names, QByteArray("a"));
    ::umask(previous);
    ASSERT_TRUE(created);
    EXPECT_EQ(modeOf(names), mode_t(0600));

    // Never wider than asked, whatever the umask lets through.
    const QString ini = folder.filePath(QStringLiteral("KORVALE.INI"));
    AtomicWriteOptions ownerOnly;
    ownerOnly.newFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A umask of 0 lets every requested bit through, so a result of 0600 shows that
    // newFilePermissions caps the mode.
    const mode_t open = ::umask(0);
    ASSERT_TRUE(replaceFileAtomically(ini, QByteArray("a"), nullptr, ownerOnly));
    ::umask(open);
    EXPECT_EQ(modeOf(ini), mode_t(0600));

    // Each existing mode, even read-only 0444 or the wider 0664, survives a rewrite under umask
    // 077 instead of becoming 0600.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664), mode_t(0444)}) {
        ::chmod(QFile::encodeName(names).constData(), mode);
        const mode_t strict = ::umask(077);
        const bool rewritten = replaceFileAtomically(names, QByteArray("b"));
        ::umask(strict);
        ASSERT_TRUE(rewritten);
        EXPECT_EQ(modeOf(names), mode) << std::oct << mode;
    }
}

// A rewrite killed half-way leaves its fresh file, a full copy of the old names with their
// passwords. The next rewrite removes it, but not the fresh file of a rewrite that still runs
// (it holds a lock on it), nor files that only look alike.
TEST(AtomicFile, ARewriteRemovesTheFreshFilesOfKilledRewrites)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Names.txt"), "old\r\n");
    // These match the shape of a fresh file: a dot, the target's name, a dot and six letters or
    // digits.
    const QStringList abandoned = {QStringLiteral(".Names.txt.a1B2c3"), QStringLiteral(".Names.txt.ZZZZZZ")};
    for (const QString& name : abandoned)
        folder.write(name, "old\r\n");
    // Each of these misses that shape in one way: seven characters, two characters, no leading
    // dot, another base name, or a hyphen.
    const QStringList kept = {QStringLiteral(".Names.txt.toolong1"), QStringLiteral(".Names.txt.sh"),
                              QStringLiteral("Names.txt.abcdef"), QStringLiteral(".Log.txt.abcdef"),
                              QStringLiteral(".Names.txt.ab-def")};
    for (const QString& name : kept)
        folder.write(name, "other");
    folder.write(QStringLiteral(".Names.txt.Live00"), "being written");
    // A separate process holds a lock on this file, standing for a rewrite still running, so the
    // cleanup must leave it in place.
    test::LockHoldingProcess liveRewrite(folder.filePath(QStringLiteral(".Names.txt.Live00")));
    ASSERT_TRUE(liveRewrite.holdsLock());

    ASSERT_TRUE(replaceFileAtomically(folder.filePath(QStringLiteral("Names.txt")), QByteArray("new\r\n")));

    QStringList expected = kept;
    expected << QStringLiteral(".Names.txt.Live00") << QStringLiteral("Names.txt");
    expected.sort();
    QStringList found = entries(folder.path());
    found.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(folder.read(QStringLiteral("Names.txt")), QByteArray("new\r\n"));
}

// A rewriter of a file that others append to copies, once the new file is in place, what the
// old one gained since it was read; local appenders wait for it meanwhile.
TEST(AtomicFile, AfterTheReplacementTheNewFileIsLockedAndOpenAtItsEnd)
{
    test::ProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    folder.write(QStringLiteral("Log.txt"), "old\r\n");
    // The old file is read to its end before the replacement, so a later readAll returns only what
    // was appended to it afterwards.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    ASSERT_EQ(old.readAll(), QByteArray("old\r\n"));
    // A station that opened the old file before the rename writes to it afterwards.
    QFile lateWriter(path);
    ASSERT_TRUE(lateWriter.open(QIODevice::WriteOnly | QIODevice::Append));

    AtomicWriteOptions options;
    AppendResult duringCopy = AppendResult::Appended;
    // The late writer appends to the old, renamed-over file. appendLineToFile then reports
    // LockHeld because the new file is locked, and old.readAll gets just "late\r\n", which is
    // copied into out. The hook succeeds only if every byte is written.
    options.afterReplace = [&](QIODevice& out) {
        lateWriter.write("late\r\n");
        lateWriter.close();
        duringCopy = appendLineToFile(path, QByteArray("waits\r\n"), true);
        const QByteArray gained = old.readAll();
        return out.write(gained) == gained.size();
    };
    ASSERT_TRUE(replaceFileAtomically(path, QByteArray("new\r\n"), nullptr, options));
    EXPECT_EQ(duringCopy, AppendResult::LockHeld);
    // "waits" is absent because that append reported LockHeld and wrote nothing.
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("new\r\nlate\r\n"));

    QString error;
    // A hook that returns false makes the whole replacement fail, and the error names the file.
    options.afterReplace = [](QIODevice&) { return false; };
    EXPECT_FALSE(replaceFileAtomically(path, QByteArray("newer\r\n"), &error, options));
    EXPECT_TRUE(error.contains(QStringLiteral("Log.txt"))) << qPrintable(error);
}

TEST(AtomicFile, AnAbandonedWriteLeavesTheOldFileWhole)
{
    test::ProgramFolder folder;
    folder.write(QStringLiteral("Log.txt"), "line 1\r\nline 2\r\n");
    QString error;
    // The writer callback writes part of the contents and then returns false; the old contents
    // stay as they were, and no fresh file is left in the listing.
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
    // The folder "gone" does not exist, so no fresh file can be created next to the target; the
    // error still names the target file.
    EXPECT_FALSE(replaceFileAtomically(folder.filePath(QStringLiteral("gone/Names.txt")), QByteArray("new"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Names.txt"))) << qPrintable(error);
}

}  // namespace
}  // namespace korvale
