#include "reports/ListingPass.h"

#include "reports/ListingLines.h"
#include "reports/ReportRun.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace korvale {
namespace {

// Keeps the lines that end in an even number and counts the lines marked "bad", and the
// parts (each has a copy of its own) that saw lines.
struct EvenLines {
    qint64 skipped = 0;
    std::shared_ptr<std::atomic<int>> partsSeen = std::make_shared<std::atomic<int>>(0);
    bool seen = false;

    static qint64 bytes(const QByteArray& line) { return line.size(); }

    bool examine(QByteArrayView line, QByteArray& record)
    {
        if (!std::exchange(seen, true))
            ++*partsSeen;
        if (line.startsWith("bad"))
            ++skipped;
        if (line.isEmpty() || (line.back() - '0') % 2 != 0)
            return false;
        record = line.toByteArray();
        return true;
    }
};

// The records taken from the folder's log, read in parts of `partBytes` at least.
template <typename Examiner>
QList<QByteArray> readListing(const test::ProgramFolder& folder, const Examiner& examiner, qint64 partBytes,
                              qint64 room, qint64& skipped)
{
    LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
    reader.setMinimumPartBytes(partBytes);
    QList<QByteArray> taken;
    const auto take = [&](QByteArray& line) { taken.append(line); };
    EXPECT_TRUE((ReadListing<Examiner, QByteArray>(reader, examiner, take, skipped, room, {})));
    return taken;
}

TEST(ListingPass, TakesTheRecordsInFileOrderAlsoWhenTheyOutgrowTheirRoom)
{
    test::ProgramFolder folder;
    QByteArray log;
    QList<QByteArray> expected;
    for (int n = 0; n < 5000; ++n) {
        const QByteArray line = (n % 97 == 0 ? "bad line " : "line ") + QByteArray::number(n);
        log += line + "\r\n";
        if (n % 2 == 0)
            expected.append(line);
    }
    folder.write(QStringLiteral("LOG.TXT"), log);
    // Room for all the records, and for a tenth of them: then the parts read ahead wait.
    for (const qint64 room : {qint64(1) << 30, qint64(4000)}) {
        SCOPED_TRACE(room);
        const EvenLines examiner;
        qint64 skipped = 0;
        EXPECT_EQ(readListing(folder, examiner, 1024, room, skipped), expected);
        EXPECT_GT(*examiner.partsSeen, 1);
        EXPECT_EQ(skipped, 52);
    }
}

// Takes every line it is shown, and has days.
struct DatedLines {
    qint64 skipped = 0;
    StationsDateRange days{QDate(2026, 3, 10), QDate(2026, 3, 16)};

    static qint64 bytes(const QByteArray& line) { return line.size(); }

    bool examine(QByteArrayView line, QByteArray& record)
    {
        record = line.toByteArray();
        return true;
    }
};

// The lines of other days are passed over while the log is read, in parts or (UTF-16) whole;
// any line whose date only a full reading can tell is still shown, in its place.
TEST(ListingPass, AnExaminerWithDaysIsNotShownTheLinesOfOtherDays)
{
    QByteArray log;
    QList<QByteArray> expected;
    for (int n = 0; n < 3000; ++n) {
        const char* const dates[] = {"03-09-2026", "03-10-2026", "03-16-2026", "03-17-2026", "3/9/2026", "02-30-2026"};
        const char* const date = dates[n % 6];
        const QByteArray line = "Smith" + QByteArray::number(n) + ", John, A-1, " + date + ", 08:00:00, Wok";
        log += line + "\r\n";
        if (n % 6 != 0 && n % 6 != 3)
            expected.append(line);
    }
    QByteArray utf16("\xFF\xFE");
    for (const char byte : log)
        utf16.append(byte).append('\0');
    for (const QByteArray& bytes : {log, utf16}) {
        SCOPED_TRACE(bytes.startsWith("\xFF\xFE") ? "UTF-16" : "code page");
        test::ProgramFolder folder;
        folder.write(QStringLiteral("LOG.TXT"), bytes);
        qint64 skipped = 0;
        EXPECT_EQ(readListing(folder, DatedLines(), 4096, qint64(1) << 30, skipped), expected);
    }
}

// Keeps every line, and runs out of memory at the line "line 3000", on whichever thread reads it.
struct MemoryShortLines {
    qint64 skipped = 0;

    static qint64 bytes(const QByteArray& line) { return line.size(); }

    bool examine(QByteArrayView line, QByteArray& record)
    {
        if (line == "line 3000")
            throw std::bad_alloc();
        record = line.toByteArray();
        return true;
    }
};

// Memory that runs out while a listing reads its parts or takes their records ends the
// listing, on the thread that asked for it, and nothing waits for good: not the parts waiting
// for room, not the taking of the parts in order. The report's job turns it into its message.
TEST(ListingPass, MemoryThatRunsOutEndsTheListingOnItsCaller)
{
    test::ProgramFolder folder;
    QByteArray log;
    for (int n = 0; n < 5000; ++n)
        log += "line " + QByteArray::number(n) + "\r\n";
    folder.write(QStringLiteral("LOG.TXT"), log);
    for (const qint64 room : {qint64(1) << 30, qint64(4000)}) {
        SCOPED_TRACE(room);
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        reader.setMinimumPartBytes(1024);
        qint64 skipped = 0;
        // In a part's examiner.
        EXPECT_THROW((ReadListing<MemoryShortLines, QByteArray>(reader, MemoryShortLines(), [](QByteArray&) {}, skipped,
                                                               room, {})),
                     std::bad_alloc);
        // In the taking, on the caller.
        const auto take = [](QByteArray& line) {
            if (line == "line 1000")
                throw std::bad_alloc();
        };
        EXPECT_THROW((ReadListing<EvenLines, QByteArray>(reader, EvenLines(), take, skipped, room, {})), std::bad_alloc);
    }

    const std::optional<ReportStatus> status = RunReportJob([](const ReportProgress&) -> ReportStatus {
        WorkerThreads workers(2);
        workers.add([] { throw std::bad_alloc(); });
        workers.waitUntilAtMost(0);
        return {};
    });
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->ok());
    EXPECT_EQ(status->failure, QStringLiteral("There was not enough memory to write the report, so it was not written."));
}

TEST(ListingPass, AMissingLogIsToldBeforeReading)
{
    test::ProgramFolder folder;
    EXPECT_EQ(LogOpenError(folder.filePath(QStringLiteral("LOG.TXT"))), ENOENT);
    folder.write(QStringLiteral("LOG.TXT"), "");
    EXPECT_EQ(LogOpenError(folder.filePath(QStringLiteral("LOG.TXT"))), 0);
}

}  // namespace
}  // namespace korvale
