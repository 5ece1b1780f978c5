#include "platform/FileLock.h"

#include "ProgramFolder.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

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

TEST(FileLock, AFailedOpenIsReported)
{
    test::ProgramFolder folder;
    QString error;
    EXPECT_EQ(appendToFile(folder.filePath(QStringLiteral("missing/Log.txt")), QByteArray("x"), true, &error),
              AppendResult::NotOpened);
    EXPECT_TRUE(error.contains(QStringLiteral("Log.txt")));
}

// A rewriter holds the lock, replaces the file and lets go; an appender that waited for the
// lock meanwhile must append to the new file, not to the one that was replaced.
TEST(FileLock, AnAppenderWaitingForARewriteAppendsToTheNewFile)
{
    test::ProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("Log.txt"));
    folder.write(QStringLiteral("Log.txt"), "b\r\na\r\n");

    std::optional<FileWriteLock> rewrite(std::in_place, path);
    ASSERT_TRUE(rewrite->isLocked());

    std::atomic<bool> appended{false};
    std::thread appender([&] {
        appendToFile(path, QByteArray("c\r\n"), true);
        appended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(appended) << "the append did not wait for the lock";

    ASSERT_TRUE(replaceFileAtomically(path, QByteArray("a\r\nb\r\n")));
    rewrite.reset();
    appender.join();

    EXPECT_EQ(folder.read(QStringLiteral("Log.txt")), QByteArray("a\r\nb\r\nc\r\n"));
}

}  // namespace
}  // namespace korvale
