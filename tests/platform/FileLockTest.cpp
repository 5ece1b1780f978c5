#include "platform/FileLock.h"

#include "FailingDevice.h"
#include "FakeClock.h"
#include "LockHoldingProcess.h"
#include "ProgramFolder.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>

using namespace std::chrono_literals;

namespace korvale {
namespace {

TEST(FileLock, AppendsWholeBytesAndCreatesTheFile)
{
    test::ProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    ASSERT_EQ(appendToFile(path, QByteArray("one\r\n"), true), AppendResult::Appended);
    ASSERT_EQ(appendToFile(path, QByteArray("two\r\n"), false), AppendResult::Appended);
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("one\r\ntwo\r\n"));
}

// A station that died mid-write, or a copy cut short, leaves a last line without its end.
TEST(FileLock, ALineStartsOnALineOfItsOwn)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "new\r\n"},
        {"old\r\n", "old\r\nnew\r\n"},
        {"old\n", "old\nnew\r\n"},
        {"old, cut sh", "old, cut sh\r\nnew\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        test::ProgramFolder folder;
        folder.write(QStringLiteral("Log.txt"), c.before);
        for (const bool lock : {true, false}) {
            folder.write(QStringLiteral("Log.txt"), c.before);
            ASSERT_EQ(appendLineToFile(folder.filePath(QStringLiteral("Log.txt")), QByteArray("new\r\n"), lock),
                      AppendResult::Appended);
            EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray(c.after)) << "lock " << lock;
        }
    }
    // Entries of OPERATION.TXT carry their line break in front: a plain append adds nothing.
    test::ProgramFolder folder;
    folder.write(QStringLiteral("OPERATION.TXT"), "\r\nfirst");
    ASSERT_EQ(appendToFile(folder.filePath(QStringLiteral("OPERATION.TXT")), QByteArray("\r\nsecond"), false),
              AppendResult::Appended);
    EXPECT_EQ(folder.read(QStringLiteral("OPERATION.TXT")), QByteArray("\r\nfirst\r\nsecond"));
}

TEST(FileLock, AFailedOpenIsReported)
{
    test::ProgramFolder folder;
    QString error;
    EXPECT_EQ(appendToFile(folder.filePath(QStringLiteral("missing/Log.txt")), QByteArray("x"), true, &error),
              AppendResult::NotOpened);
    EXPECT_TRUE(error.contains(QStringLiteral("Log.txt")));
}

// A rewriter holds the lock and replaces the file. An append meanwhile is refused at once
// (the caller tries again); once the lock is free the line goes to the new file, not to the
// one that was replaced.
TEST(FileLock, AnAppendDuringARewriteWaitsForItAndGoesToTheNewFile)
{
    test::ProgramFolder folder;
    test::FakeClock clock;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    folder.write(QStringLiteral("Log.txt"), "b\r\na\r\n");

    std::optional<FileWriteLock> rewrite(std::in_place, path, clock);
    ASSERT_TRUE(rewrite->isLocked());
    EXPECT_EQ(appendLineToFile(path, QByteArray("c\r\n"), true), AppendResult::LockHeld);

    ASSERT_TRUE(replaceFileAtomically(path, QByteArray("a\r\nb\r\n")));
    rewrite.reset();
    EXPECT_EQ(appendLineToFile(path, QByteArray("c\r\n"), true), AppendResult::Appended);
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("a\r\nb\r\nc\r\n"));
    EXPECT_EQ(clock.waited, 0ms);
}

// A hung station or a backup tool keeps the lock: nothing waits for it without end.
TEST(FileLock, ALockThatAnotherProcessKeepsIsTriedABoundedNumberOfTimes)
{
    test::ProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    folder.write(QStringLiteral("Log.txt"), "a\r\n");
    test::LockHoldingProcess holder(path);
    ASSERT_TRUE(holder.holdsLock());

    QString error;
    EXPECT_EQ(appendLineToFile(path, QByteArray("b\r\n"), true, &error), AppendResult::LockHeld);
    EXPECT_TRUE(error.contains(QStringLiteral("Log.txt"))) << qPrintable(error);
    {
        test::FakeClock clock;
        const FileWriteLock lock(path, clock);
        EXPECT_FALSE(lock.isLocked());
        EXPECT_TRUE(lock.heldElsewhere());
        EXPECT_TRUE(lock.error().contains(QStringLiteral("Log.txt"))) << qPrintable(lock.error());
        EXPECT_EQ(clock.waited, 12 * 250ms);
    }
    {
        test::FakeClock clock;
        const FileWriteLock lock(path, clock, 3);
        EXPECT_EQ(clock.waited, 2 * 250ms);
    }
    // Without the lock the append goes through, as a station without the lock setting writes.
    EXPECT_EQ(appendLineToFile(path, QByteArray("b\r\n"), false), AppendResult::Appended);

    holder.release();
    test::FakeClock clock;
    const FileWriteLock lock(path, clock);
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(clock.waited, 0ms);
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("a\r\nb\r\n"));
}

// A full disk or a quota lets part of a line through; the part must not stay for the next
// station's line to merge with.
TEST(FileLock, AnAppendThatCannotWriteItsWholeLineLeavesTheFileAsItWas)
{
    test::ProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    for (const qint64 capacity : {0, 1, 5, 11}) {
        SCOPED_TRACE(capacity);
        folder.write(QStringLiteral("Log.txt"), "a\r\n");
        test::FailingDevice device(path, capacity);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        QString error;
        EXPECT_EQ(appendWhole(device, QByteArray("0123456789\r\n"), &error), AppendResult::NotWritten);
        EXPECT_FALSE(error.isEmpty());
        device.close();
        EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("a\r\n"));
    }
    folder.write(QStringLiteral("Log.txt"), "a\r\n");
    test::FailingDevice roomy(path, 12);
    ASSERT_TRUE(roomy.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
    EXPECT_EQ(appendWhole(roomy, QByteArray("0123456789\r\n")), AppendResult::Appended);
    roomy.close();
    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("a\r\n0123456789\r\n"));
}

// Run in a child process, which alone gets the file size limit. 0 when the append failed
// cleanly and the program lived on.
int appendPastTheFileSizeLimit()
{
    int failures = 0;
    const auto expect = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what);
            ++failures;
        }
    };
    {
        test::ProgramFolder folder;
        const QString path = folder.filePath(QStringLiteral("Log.txt"));
        folder.write(QStringLiteral("Log.txt"), "a\r\n");
        ignoreFileSizeLimitSignal();
        const rlimit limit{8, 8};
        expect(::setrlimit(RLIMIT_FSIZE, &limit) == 0, "no limit set");
        QString error;
        expect(appendLineToFile(path, QByteArray("0123456789\r\n"), true, &error) == AppendResult::NotWritten,
               "the append past the limit was not refused");
        expect(!error.isEmpty(), "no error text");
        expect(appendLineToFile(path, QByteArray("b\r\n"), true) == AppendResult::Appended,
               "an append within the limit failed");
        expect(folder.read(QStringLiteral("Log.txt")) == QByteArray("a\r\nb\r\n"), "the file was not cut back");
    }
    return failures;
}

TEST(FileLockDeathTest, AnAppendPastTheFileSizeLimitFailsWithoutEndingTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(appendPastTheFileSizeLimit()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace korvale
