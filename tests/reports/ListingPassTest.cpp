#include "reports/ListingPass.h"

#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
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
        LogReader reader(folder.filePath(QStringLiteral("LOG.TXT")), CodePage::Windows1252);
        reader.setMinimumPartBytes(1024);
        QList<QByteArray> taken;
        qint64 skipped = 0;
        const auto take = [&](QByteArray& line) { taken.append(line); };
        const EvenLines examiner;
        ASSERT_TRUE((ReadListing<EvenLines, QByteArray>(reader, examiner, take, skipped, room, {})));
        EXPECT_GT(*examiner.partsSeen, 1);
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(skipped, 52);
    }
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
