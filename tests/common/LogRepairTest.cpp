#include "common/LogRepair.h"

#include "LockHoldingProcess.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace korvale {
namespace {

// A test line of Jane Doe at the given local time and GMT difference ("" for none).
QByteArray line(const char* time, const char* gmt = "-5", const char* name = "Doe, Jane")
{
    QByteArray text = QByteArray(name).leftJustified(20) + ", PRD-1234           , 03-15-2026, " + time
                      + ", Wok, Lok, Rok, 01.25, 00.95, 01.10";
    if (*gmt)
        text += QByteArray(", A01, ") + gmt;
    return text;
}

QByteArray logOf(std::initializer_list<QByteArray> lines)
{
    QByteArray log;
    for (const QByteArray& l : lines)
        log += l + "\r\n";
    return log;
}

struct RepairFixture {
    test::TestProgram t;

    QByteArray repair(const QByteArray& log)
    {
        t.folder.write(QStringLiteral("Log.txt"), log);
        RepairLogFile(t.program.testLog(), t.program.messages());
        EXPECT_EQ(t.ui.busyDepth, 0);
        return t.folder.read(QStringLiteral("Log.txt"));
    }
    QString path() const { return t.program.files.LogFilePath; }
};

TEST(LogRepair, AShuffledLogWithDuplicatesAndACutShortLineComesBackInOrder)
{
    RepairFixture f;
    const QByteArray cutShort = "Doe, Jane           , PRD-1234           , 03-15-2026, 08:";
    const QByteArray repaired = f.repair(line("08:05:00") + "\r\n" + line("08:01:00") + "\r\n" + line("08:04:00")
                                         + "\r\n" + line("08:01:00") + "\n" + line("08:03:00") + "\r\n\r\n"
                                         + line("08:02:00") + "\r\n" + line("08:04:00") + "\r\n" + cutShort);

    EXPECT_EQ(repaired, logOf({line("08:01:00"), line("08:02:00"), line("08:03:00"), line("08:04:00"),
                               line("08:05:00"), cutShort}));
    // Pairs out of order: 08:05 with the six records after it, the first 08:04 with the
    // 08:01, 08:03 and 08:02 after it, 08:03 with 08:02.
    EXPECT_EQ(f.t.ui.messageTexts(),
              (std::vector<QString>{
                  QStringLiteral("Found  2 illegitimate lines in ") + f.path()
                      + QStringLiteral(".  Those that are not blank were kept at the end of the file."),
                  QStringLiteral("10 records were out of order."),
                  QStringLiteral("Found  2 duplicate lines in ") + f.path(),
              }));
}

// A log of a few megabytes is read in stretches on several cores; the result must be the
// same as for a small one, whatever line a stretch starts with.
TEST(LogRepair, ALargeLogComesBackInOrder)
{
    constexpr int Lines = 30000;
    std::vector<QByteArray> sorted;
    for (int i = 0; i < Lines; ++i) {
        const QTime time = QTime(8, 0).addSecs(i);
        const QByteArray hhmmss = time.toString(QStringLiteral("hh:mm:ss")).toLatin1();
        // GMT difference 0 or none: local order is UTC order.
        sorted.push_back(line(hhmmss.constData(), i % 3 ? "0" : "", i % 2 ? "Doe, Jane" : "Roe, Jim"));
    }
    std::vector<QByteArray> shuffled = sorted;
    std::mt19937 random(15);
    std::shuffle(shuffled.begin(), shuffled.end(), random);

    QByteArray log;
    QByteArray odd;
    int duplicates = 0;
    for (int i = 0; i < Lines; ++i) {
        log += shuffled[size_t(i)] + "\r\n";
        if (i % 1000 == 0) {
            log += shuffled[size_t(i)] + "\r\n";
            ++duplicates;
        }
        if (i % 7777 == 0) {
            const QByteArray note = "# note " + QByteArray::number(i);
            log += note + "\r\n";
            odd += note + "\r\n";
        }
    }
    ASSERT_GT(log.size(), 2 << 20);

    RepairFixture f;
    QByteArray expected;
    for (const QByteArray& l : sorted)
        expected += l + "\r\n";
    EXPECT_EQ(f.repair(log), expected + odd);
    const std::vector<QString> messages = f.t.ui.messageTexts();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Found  4 illegitimate lines in ")));
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral(" records were out of order.")));
    EXPECT_EQ(messages[2], QStringLiteral("Found  %1 duplicate lines in ").arg(duplicates) + f.path());
}

// Two stations' logs one after the other, as a merge leaves them: the stations tested in
// turn, every second line of the day each.
TEST(LogRepair, TwoStationsLogsOneAfterTheOtherAreInterleaved)
{
    constexpr qint64 PerStation = 15000;
    const auto stationLine = [](qint64 second) {
        const QByteArray hhmmss = QTime(6, 0).addSecs(int(second)).toString(QStringLiteral("hh:mm:ss")).toLatin1();
        return line(hhmmss.constData(), second % 2 ? "0" : "", second % 2 ? "Roe, Jim" : "Doe, Jane");
    };
    QByteArray log;
    for (const int station : {0, 1}) {
        for (qint64 k = 0; k < PerStation; ++k)
            log += stationLine(2 * k + station) + "\r\n";
    }
    QByteArray expected;
    for (qint64 second = 0; second < 2 * PerStation; ++second)
        expected += stationLine(second) + "\r\n";

    RepairFixture f;
    EXPECT_EQ(f.repair(log), expected);
    // The line of second 2k of the first station comes before the k earlier lines of the second.
    EXPECT_EQ(f.t.ui.messageTexts(),
              std::vector<QString>{QString::number(PerStation * (PerStation - 1) / 2)
                                   + QStringLiteral(" records were out of order.")});
}

// The repaired log by the rules alone, the whole log in memory: the lines end at LF, records
// are written trimmed in a stable order of their moments with a repeat of the record kept
// before dropped, blank lines go, and the other lines follow without their final CR.
QByteArray repairedByTheRules(const QByteArray& log)
{
    std::vector<std::pair<qint64, QByteArray>> records;
    QByteArray others;
    QList<QByteArray> lines = log.split('\n');
    if (lines.back().isEmpty())
        lines.pop_back();
    for (QByteArray& l : lines) {
        const QByteArray record = l.trimmed();
        if (record.isEmpty())
            continue;
        if (const auto moment = LogRecordMoment(record, 2026)) {
            records.emplace_back(*moment, record);
        } else {
            if (l.endsWith('\r'))
                l.chop(1);
            others += l + "\r\n";
        }
    }
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QByteArray repaired;
    for (size_t i = 0; i < records.size(); ++i) {
        if (i == 0 || records[i].second != records[i - 1].second)
            repaired += records[i].second + "\r\n";
    }
    return repaired + others;
}

// Several megabytes of stations' logs one after the other, with every kind of line end and
// line the repair meets: LF without CR, CR CR LF, a CR inside a line (also where the log is
// read in two pieces), blanks around records, blank lines, lines that are no records, lines
// sent twice, and a last line without a line end.
TEST(LogRepair, AMixedLogIsRepairedByTheRules)
{
    constexpr qsizetype PieceBoundary = 8 << 20;  // where a read of the log in pieces ends
    std::mt19937 random(2026);
    QByteArray log;
    bool crAtBoundary = false;
    for (const char* gmt : {"-5", "0", "", "1"}) {
        int second = 0;
        for (int i = 0; i < 21000; ++i) {
            second += 1 + int(random() % 3);
            const QByteArray hhmmss = QTime(6, 0).addSecs(second).toString(QStringLiteral("hh:mm:ss")).toLatin1();
            QByteArray record = line(hhmmss.constData(), gmt, i % 2 ? "Doe, Jane" : "Roe, Jim");
            if (!crAtBoundary && log.size() > PieceBoundary - 600) {
                // A record whose CR is the last line end before the boundary.
                const qsizetype cr = record.indexOf(',') + 5;
                log += QByteArray(PieceBoundary - 5 - log.size() - cr, ' ');
                record.insert(cr, '\r');
                crAtBoundary = true;
            }
            const unsigned kind = random() % 100;
            if (kind < 2)
                record = "  " + record + " \t";
            else if (kind < 3)
                record.replace("PRD-1234", "PRD-1234\r");
            log += record;
            log += kind % 10 == 5 ? "\n" : kind % 10 == 6 ? "\r\r\n" : "\r\n";
            if (kind == 50)
                log += record + "\r\n";
            else if (kind == 51)
                log += "\r\n   \r\n";
            else if (kind == 52)
                log += "# moved to station " + QByteArray::number(i) + "\r\n";
            else if (kind == 53)
                log += "cut\rshort" + QByteArray::number(i) + "\r\r\n";
        }
    }
    log += line("05:00:00");
    ASSERT_TRUE(crAtBoundary);
    ASSERT_EQ(log.lastIndexOf('\r', PieceBoundary - 1), PieceBoundary - 5);
    ASSERT_LT(log.lastIndexOf('\n', PieceBoundary - 1), PieceBoundary - 5);

    RepairFixture f;
    EXPECT_EQ(f.repair(log), repairedByTheRules(log));
}

TEST(LogRepair, LinesAreOrderedByTheirMomentInUtc)
{
    RepairFixture f;
    const QByteArray east = line("09:00:00", "-5");    // 14:00 UTC
    const QByteArray greenwich = line("13:30:00", "0");  // 13:30 UTC
    const QByteArray local = line("13:45:00", "");     // no GMT field: its own time
    EXPECT_EQ(f.repair(logOf({east, local, greenwich})), logOf({greenwich, local, east}));
    EXPECT_EQ(f.t.ui.messageTexts(), std::vector<QString>{QStringLiteral("3 records were out of order.")});
}

TEST(LogRepair, OnlyNeighboursInOrderAreDuplicatesAndLinesAreWrittenTrimmed)
{
    RepairFixture f;
    const QByteArray notUsed = line("08:00:00", "").replace("01.10", "    - ").replace("Rok", "R- ");
    const QByteArray other = line("08:00:00", "-5", "Roe, Jim");
    const QByteArray repaired =
        f.repair(logOf({"   " + notUsed, line("08:00:00"), other, line("08:00:00"), line("08:00:00")}));
    EXPECT_EQ(repaired, logOf({notUsed.trimmed(), line("08:00:00"), other, line("08:00:00")}));
    EXPECT_TRUE(repaired.startsWith(notUsed.trimmed() + "\r\n")) << "the final blank of \"    - \" goes";
    EXPECT_EQ(f.t.ui.messageTexts(), std::vector<QString>{QStringLiteral("Found  1 duplicate lines in ") + f.path()});
}

TEST(LogRepair, LinesThatAreNoRecordsAreKeptAtTheEndAndBlankLinesGo)
{
    RepairFixture f;
    const QByteArray odd[] = {
        "short",
        "0" + line("08:00:00"),
        "# comment, a, b, c, d, e",
        line("08:00:00").replace("Jane", "    "),                // empty first name
        line("08:00:00").replace("03-15-2026", "12-31-1999"),   // before 2000
        line("08:00:00").replace("03-15-2026", "someday"),
        line("08:00:00").replace("08:00:00", "8 o'clock"),
    };
    QByteArray log = logOf({line("08:02:00"), "", "   "});
    for (const QByteArray& o : odd)
        log += o + "\r\n";
    log += logOf({line("08:01:00")});

    QByteArray expected = logOf({line("08:01:00"), line("08:02:00")});
    for (const QByteArray& o : odd)
        expected += o + "\r\n";
    EXPECT_EQ(f.repair(log), expected);
    EXPECT_EQ(f.t.ui.messageTexts(),
              (std::vector<QString>{QStringLiteral("Found  9 illegitimate lines in ") + f.path()
                                        + QStringLiteral(".  Those that are not blank were kept at the end of the file."),
                                    QStringLiteral("1 records were out of order.")}));
}

TEST(LogRepair, TooLittleToRepairLeavesTheLogAlone)
{
    const struct {
        QByteArray log;
        const char* message;
    } cases[] = {
        {"", "Error - no legitamate data found in "},
        {"\r\nnot a record\r\n", "Error - no legitamate data found in "},
        {logOf({line("08:00:00"), "odd"}), "Only one legitimate line found in "},
    };
    for (const auto& c : cases) {
        RepairFixture f;
        EXPECT_EQ(f.repair(c.log), c.log);
        EXPECT_EQ(f.t.ui.messageTexts(), std::vector<QString>{QString::fromLatin1(c.message) + f.path()});
    }
}

TEST(LogRepair, AMissingLogIsReported)
{
    test::TestProgram t;
    RepairLogFile(t.program.testLog(), t.program.messages());
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral(" Error opening ") + t.program.files.LogFilePath
                                                  + QStringLiteral(" while trying to repair it, due to Error #  53 ")))
        << qPrintable(t.ui.messages[0].text);
    EXPECT_FALSE(t.folder.exists(QStringLiteral("LOG.TXT")));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

// A hung station or a backup tool keeps the lock: the repair gives up after its attempts,
// says why, and leaves the log as it was.
TEST(LogRepair, ALockThatAnotherProgramKeepsIsWaitedForABoundedTime)
{
    test::TestProgram t;
    const QByteArray log = logOf({line("08:00:01"), line("08:00:00")});
    t.folder.write(QStringLiteral("LOG.TXT"), log);
    test::LockHoldingProcess holder(t.folder.filePath(QStringLiteral("LOG.TXT")));
    ASSERT_TRUE(holder.holdsLock());
    RepairLogFile(t.program.testLog(), t.program.messages());
    EXPECT_EQ(t.clock.waited, std::chrono::milliseconds(12 * 250));
    ASSERT_EQ(t.ui.messages.size(), 1u);
    EXPECT_TRUE(t.ui.messages[0].text.startsWith(QStringLiteral(" Error opening ") + t.program.files.LogFilePath
                                                  + QStringLiteral(" while trying to repair it")))
        << qPrintable(t.ui.messages[0].text);
    EXPECT_TRUE(t.ui.messages[0].text.contains(QStringLiteral("locked by another program")))
        << qPrintable(t.ui.messages[0].text);
    EXPECT_EQ(t.folder.read(QStringLiteral("LOG.TXT")), log);
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST(LogRecordMoment, TheLegitimacyTests)
{
    const qint64 day = 86400;
    const qint64 march15 = (QDate(2026, 3, 15).toJulianDay() - QDate(2000, 1, 1).toJulianDay()) * day;
    const struct {
        const char* line;
        std::optional<qint64> moment;
    } cases[] = {
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3, A01, -5", march15 + 13 * 3600},
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3, A01, 4.5", march15 + 4 * 3600},
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3, A01", march15 + 8 * 3600},
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3, A01, 2, junk, , ,", march15 + 6 * 3600},
        {"  Doe, Jane, PRD-1, 3/15/26, 8:00, x  ", march15 + 8 * 3600},
        {"D, J, P, 1/1/2000, 00:00:01, x", 1},
        {"D, J, P, 1/1/2000, 00:00:00, x", std::nullopt},
        {"D, J, P, 1/1/2000, 00:00:00, x, y, z, 1, 2, 3, A, -1", 3600},
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00", std::nullopt},          // four commas
        {"Doe, Jane, PRD-1, 03-15-2026, , Wok", std::nullopt},             // empty time
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, ", march15 + 8 * 3600},  // the last piece may be empty
        {"0oe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok", std::nullopt},
        {"/oe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok", std::nullopt},
        {"\xe9oe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok", march15 + 8 * 3600},
        {"D,J,P,1/1", std::nullopt},
        {"Doe, Jane, PRD-1, 03-15-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3, A01, 1e300", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogRecordMoment(c.line, 2026), c.moment) << c.line;
}

}  // namespace
}  // namespace korvale
