/*
 * Tests the entire-log view. PrepareFormattedLog takes a job from the program, and
 * WriteFormattedLog writes FormattedLog.TXT as a copy of LOG.TXT without the columns of disabled
 * straps, with times on a 12-hour clock when that is set. EntireLogShownFile names the file the
 * view then shows. LogColumnFilter, which rewrites one line, is also tested alone for masks, time
 * forms, short and long lines, and the column heading. Further cases cover unreadable times, large
 * logs with mixed line ends, UTF-16 input, a missing log and replacing an earlier copy.
 */
#include "reports/EntireLog.h"

#include "CaseFolders.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "Utf16Text.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QString Formatted = QStringLiteral("FormattedLog.TXT");

struct CopyCase {
    const char* folder;
    qint16 mask;
    bool twelveHour;
};

// Each case folder holds the filtered copy of the shared log, laid out by hand.
TEST(EntireLog, TheFilteredCopyOfTheSharedLogIsWrittenByteForByte)
{
    // Mask 4 leaves the wrist columns out, and mask 7 leaves out all three straps, as the filter
    // cases below show.
    const CopyCase cases[] = {{"wrist-disabled-12-hour", 4, true}, {"all-straps-disabled", 7, false}};
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString path = QStringLiteral(KORVALE_REPORTS_TEST_DATA "EntireLog/") + QLatin1StringView(c.folder);
        const test::FolderCase folder{QString::fromLatin1(c.folder), path + QLatin1Char('/')};
        test::TestProgram t;
        t.folder.write(QStringLiteral("LOG.TXT"), test::SharedFixtureLog());
        // An earlier copy much longer than the new one must vanish completely; if the writer only
        // overwrote its first bytes, the old tail would remain and the folder would not match.
        t.folder.write(Formatted, QByteArray("the copy of an earlier view, longer than the new one\r\n").repeated(100));
        t.program.settings.DisableStrapMask = c.mask;
        t.program.settings.Use12HourFormat = c.twelveHour ? 1 : 0;
        const FormattedLogJob job = PrepareFormattedLog(t.program);

        const ReportStatus status = WriteFormattedLog(job);

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_EQ(status.skippedLogLines, 0);
        // With a strap disabled the view shows the written copy, not the log.
        EXPECT_EQ(EntireLogShownFile(job), t.folder.path() + Formatted);
        EXPECT_TRUE(folder.matches(t.folder));
    }
}

TEST(EntireLog, WithNoStrapDisabledTheLogItselfIsShown)
{
    test::TestProgram t;
    t.program.settings.Use12HourFormat = 1;
    // The mask is not set here and nothing counts as disabled, so no copy is written and the view
    // shows LogFilePath itself.
    const FormattedLogJob job = PrepareFormattedLog(t.program);

    EXPECT_TRUE(WriteFormattedLog(job).ok());

    EXPECT_FALSE(t.folder.exists(Formatted));
    EXPECT_EQ(EntireLogShownFile(job), t.program.files.LogFilePath);
    // Not even the time changes to a 12-hour clock.
    const LogColumnFilter filter(0, true, t.formats.locale(), CodePage::Windows1252);
    const QByteArray line = "Ng, Al, A-1, 03-15-2026, 13:05:09, Wok, Lok, Rok, 1, 2, 3";
    EXPECT_EQ(filter.filter(line), line);
}

struct FilterCase {
    const char* what;
    qint16 mask;
    bool twelveHour;
    QByteArray line;
    QByteArray filtered;
};

TEST(EntireLog, TheFilterDropsTheColumnsOfDisabledStraps)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Mask 4 drops the wrist status and reading (Wok, 01.23), 2 drops the left ones (Llo, 02.34)
    // and 1 the right ones; masks combine, so 5 drops wrist and right together.
    const QByteArray test = "Ng, Al         , A-1  , 03-15-2026, 13:05:09, Wok, Llo, Rhi, 01.23, 02.34, 03.45, A01, -5";
    // Times with a colon are rewritten in full: "12:00:00" becomes "12:00:00 PM", "00:00:01"
    // becomes "12:00:01 AM", and " 7:5" becomes "07:05:00 AM". A field with no colon keeps its
    // text while columns are still dropped.
    const FilterCase cases[] = {
        {"the wrist, 12-hour", 4, true, test,
         "Ng, Al         , A-1  , 03-15-2026, 01:05:09 PM, Llo, Rhi, 02.34, 03.45, A01, -5"},
        {"the left foot", 2, false, test,
         "Ng, Al         , A-1  , 03-15-2026, 13:05:09, Wok, Rhi, 01.23, 03.45, A01, -5"},
        {"the right foot", 1, false, test,
         "Ng, Al         , A-1  , 03-15-2026, 13:05:09, Wok, Llo, 01.23, 02.34, A01, -5"},
        {"noon", 1, true, "Ng, Al, A-1, 03-15-2026, 12:00:00, Wok", "Ng, Al, A-1, 03-15-2026, 12:00:00 PM, Wok"},
        {"just after midnight", 1, true, "Ng, Al, A-1, 03-15-2026, 00:00:01", "Ng, Al, A-1, 03-15-2026, 12:00:01 AM"},
        {"a time without seconds", 4, true, "Ng, Al, A-1, 03-15-2026,  7:5", "Ng, Al, A-1, 03-15-2026, 07:05:00 AM"},
        {"a time field without a colon stays as written", 4, true, "Ng, Al, A-1, 03-15-2026,  0705, Wok",
         "Ng, Al, A-1, 03-15-2026,  0705"},
        {"an empty line", 7, true, "", ""},
        {"a line of one field", 7, true, "Ng", "Ng"},
        {"empty fields keep their places", 4, false, "a,,,,,,x,y", "a,,,,,x,y"},
        {"more commas than a search block holds", 4, false, QByteArray(20, ','), QByteArray(18, ',')},
        // A line longer than two blocks the commas are looked for in, its fields across them.
        {"a long line", 7, false,
         "Washington-Smythe8, Anne Marie-Louise Antoinette, MNT-138614         , 03-16-2026, 07:02:01, "
         "Whi, Lok, Rok, 014.38, 011.00, 011.01, A13, -5",
         "Washington-Smythe8, Anne Marie-Louise Antoinette, MNT-138614         , 03-16-2026, 07:02:01, A13, -5"},
        // The line's last field is the last one dropped, or the line ends before it.
        {"the last field dropped ends the line", 1, false, "a,b,c,d,e,f,g,h,i,j,k", "a,b,c,d,e,f,g,i,j"},
        {"a line that ends before the last field dropped", 5, true,
         "Ng, Al, A-1, 03-15-2026, 13:05:09, Wok, Llo, Rhi, 01.23, 02.34",
         "Ng, Al, A-1, 03-15-2026, 01:05:09 PM, Llo, 02.34"},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LogColumnFilter filter(c.mask, c.twelveHour, locale, CodePage::Windows1252);
        // timeUnread must stay false in every case, even for "0705": a time without a colon is not
        // counted as unread.
        bool timeUnread = false;
        EXPECT_EQ(filter.filter(c.line, &timeUnread), c.filtered);
        EXPECT_FALSE(timeUnread);
    }
}

// A time field that holds a colon but no time of day is kept as written and counted; the
// copy goes on.
TEST(EntireLog, AnUnreadableTimeIsKeptAndCounted)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 4;
    t.program.settings.Use12HourFormat = 1;
    // "25:61:00" has a colon but no time of day, so it is kept and counted while its wrist column
    // is still dropped. The next line is converted as usual.
    t.folder.write(QStringLiteral("LOG.TXT"), "Ng, Al, A-1, 03-15-2026, 25:61:00, Wok, Lok\r\n"
                                              "Ng, Al, A-1, 03-15-2026, 13:00:00, Wok, Lok\r\n");

    const ReportStatus status = WriteFormattedLog(PrepareFormattedLog(t.program));

    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.skippedLogLines, 1);
    EXPECT_EQ(t.folder.read(Formatted), "Ng, Al, A-1, 03-15-2026, 25:61:00, Lok\r\n"
                                        "Ng, Al, A-1, 03-15-2026, 01:00:00 PM, Lok\r\n");
}

// A large log is filtered in blocks side by side; the copy keeps every line in its place,
// whatever ends the lines of the log, the last one too when nothing ends it.
TEST(EntireLog, ALargeLogIsCopiedLineForLineInOrder)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 2;
    t.program.settings.Use12HourFormat = 1;
    // Expected lines come from a filter with the run's own mask and clock, so this test checks
    // splitting, ordering and line ends rather than the filter itself.
    const LogColumnFilter filter(2, true, t.formats.locale(), CodePage::Windows1252);
    QByteArray log;
    QByteArray expected;
    // Every thousandth line is empty, and the line ends cycle through CRLF, LF and CR; the copy
    // always ends lines with CRLF.
    for (int n = 0; n < 120000; ++n) {
        const QByteArray line = n % 1000 == 999 ? QByteArray()
                                                : "Last" + QByteArray::number(n) + ", First, A-" + QByteArray::number(n)
                                                      + ", 03-15-2026, " + QByteArray::number(n % 24) + ":"
                                                      + QByteArray::number(n % 60) + ":07, Wok, Llo, Rok, 1, 2, 3";
        const char* const ends[] = {"\r\n", "\n", "\r"};
        log += line + ends[n % 3];
        expected += filter.filter(line) + "\r\n";
    }
    // The log's last line has no line end, yet the copy must still end it with CRLF.
    log += "Last, First, A-0, 03-15-2026, 23:59:59, Wok, Llo, Rok, 1, 2, 3";
    expected += "Last, First, A-0, 03-15-2026, 11:59:59 PM, Wok, Rok, 1, 3\r\n";
    t.folder.write(QStringLiteral("LOG.TXT"), log);
    // 8 << 20 bytes is 8 MiB; the check makes sure the generated log really reaches that size.
    ASSERT_GT(log.size(), 8 << 20);

    const ReportStatus status = WriteFormattedLog(PrepareFormattedLog(t.program));

    ASSERT_TRUE(status.ok()) << status.failure.toStdString();
    const QByteArray copy = t.folder.read(Formatted);
    EXPECT_EQ(copy.size(), expected.size());
    // Comparing with == inside EXPECT_TRUE reports only true or false, so a mismatch prints no
    // megabytes.
    EXPECT_TRUE(copy == expected);
    EXPECT_TRUE(copy.startsWith("Last0, First, A-0, 03-15-2026, 12:00:07 AM, Wok, Rok, 1, 3\r\n"));
}

// Short lines with a time on a 12-hour clock and bare LF line ends make a copy almost twice
// as long as the log.
TEST(EntireLog, ACopyLongerThanTheLogIsWrittenWhole)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 4;
    t.program.settings.Use12HourFormat = 1;
    // Worked size: each 12-byte line "a,b,c,d,1:2\n" becomes the 22-byte "a,b,c,d, 01:02:00
    // AM\r\n"; mask 4 drops nothing because the line has no fields at indexes 5 or 8.
    t.folder.write(QStringLiteral("LOG.TXT"), QByteArray("a,b,c,d,1:2\n").repeated(200000));

    const ReportStatus status = WriteFormattedLog(PrepareFormattedLog(t.program));

    ASSERT_TRUE(status.ok()) << status.failure.toStdString();
    EXPECT_TRUE(t.folder.read(Formatted) == QByteArray("a,b,c,d, 01:02:00 AM\r\n").repeated(200000));
}

// A log in UTF-16 is copied in the code page, as the reports write.
TEST(EntireLog, ALogInUtf16IsCopiedInTheCodePage)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 4;
    // The bytes FF FE mark the log as UTF-16 little-endian; the é is written to the copy as the
    // single code-page byte E9, and the unended last line gains CRLF.
    QByteArray log("\xFF\xFE", 2);
    log += test::encodeUtf16Le(QStringLiteral("N\u00e9, Al, A-1, 03-15-2026, 13:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
                                              "Ng, Al, A-1, 03-15-2026, 14:00:00, Wok, Llo, Rok, 1, 2, 3"));
    t.folder.write(QStringLiteral("LOG.TXT"), log);

    ASSERT_TRUE(WriteFormattedLog(PrepareFormattedLog(t.program)).ok());

    EXPECT_EQ(t.folder.read(Formatted), "N\xE9, Al, A-1, 03-15-2026, 13:00:00, Lok, Rok, 2, 3\r\n"
                                        "Ng, Al, A-1, 03-15-2026, 14:00:00, Llo, Rok, 2, 3\r\n");
}

TEST(EntireLog, AMissingLogLeavesThePreviousCopyAndSaysSo)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 1;
    // A missing log must leave the earlier copy untouched, with the failure naming the copy's
    // path.
    t.folder.write(Formatted, "the copy of an earlier view\r\n");

    const ReportStatus status = WriteFormattedLog(PrepareFormattedLog(t.program));

    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.failure, QStringLiteral(" Error opening ") + t.folder.path() + Formatted);
    EXPECT_EQ(t.folder.read(Formatted), "the copy of an earlier view\r\n");
}

TEST(EntireLog, ANewCopyTakesThePlaceOfThePreviousOneAndLeavesNothingElse)
{
    test::TestProgram t;
    t.program.settings.DisableStrapMask = 4;
    // The filter takes the program's own clock setting, so the expected last line matches what the
    // writer makes.
    const LogColumnFilter filter(4, t.program.settings.Use12HourFormat != 0, t.formats.locale(), CodePage::Windows1252);
    const QStringList expectedFiles{Formatted, QStringLiteral("LOG.TXT")};

    // The first view makes the copy, the second one makes it again from a longer log.
    QByteArray log;
    // The second pass rewrites the copy from a longer log. After each pass the folder, hidden
    // files included, must hold only the copy and the log, so nothing temporary is left behind.
    for (const char* time : {"08:00:00", "09:30:00"}) {
        SCOPED_TRACE(time);
        const QByteArray line = "Ames, Al, A-1, 03-15-2026, " + QByteArray(time) + ", Wok, Lok, Rok, 1, 2, 3";
        log += line + "\r\n";
        t.folder.write(QStringLiteral("LOG.TXT"), log);
        const ReportStatus status = WriteFormattedLog(PrepareFormattedLog(t.program));
        ASSERT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_TRUE(t.folder.read(Formatted).endsWith(filter.filter(line) + "\r\n"));
        EXPECT_EQ(QDir(t.folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expectedFiles);
    }
}

TEST(EntireLog, TheHeadingsColumnLineLosesTheColumnsOfDisabledStraps)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString rest = QStringLiteral("\r\n          Stat key: ok=in range, hi=resistance too high, lo=resistance too "
                                        "low, -=not used\r\n                    Date is in mm-dd-yyyy format\r\n\r\n");
    // Mask 4 removes WristStat and WristMegs from the column line, and mask 7 removes all six
    // strap columns; the key and date-format lines after it never change.
    EXPECT_EQ(EntireLogHeading(LogColumnFilter(0, true, locale, CodePage::Windows1252)),
              QStringLiteral("LastName, FirstName,  ID#,                 Date, Time, WristStat, LeftStat, RightStat, "
                             "WristMegs, LeftMegs, RightMegs, Station, GMTdif")
                  + rest);
    EXPECT_EQ(EntireLogHeading(LogColumnFilter(4, true, locale, CodePage::Windows1252)),
              QStringLiteral("LastName, FirstName,  ID#,                 Date, Time, LeftStat, RightStat, LeftMegs, "
                             "RightMegs, Station, GMTdif")
                  + rest);
    EXPECT_EQ(EntireLogHeading(LogColumnFilter(7, false, locale, CodePage::Windows1252)),
              QStringLiteral("LastName, FirstName,  ID#,                 Date, Time, Station, GMTdif") + rest);
}

}  // namespace
}  // namespace korvale
