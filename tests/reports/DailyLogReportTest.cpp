/*
 * Tests the daily and individual log listings. Golden folders are compared byte for byte against
 * every form of the shared test log. Other cases cover the two lines that one log line becomes,
 * how a log line is split and its work group taken, and whole runs for exit times, empty results,
 * name and day bounds, and failures. Each run builds a test::TestProgram with its own folder,
 * clock and settings and fills a ReportParameters. It then drives the listing to its end through
 * test::RunToEnd and checks the returned ReportStatus and the files left in the folder.
 */
#include "reports/DailyLogReport.h"

#include "CaseFolders.h"
#include "ListingTestLog.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "reports/ListingLines.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::LogTxt;

// The daily listing writes the DAILY pair and the individual listing writes the INDIV pair, each a
// text file with a comma-separated twin; the tests read them back from the program folder under
// these names.
const QString DailyTxt = QStringLiteral("DAILY.TXT");
const QString DailyCsv = QStringLiteral("DAILY.CSV");
const QString IndivTxt = QStringLiteral("INDIV.TXT");
const QString IndivCsv = QStringLiteral("INDIV.CSV");

// Each case folder holds the pair the listing must write from the shared test log, laid out
// by hand; every form the log may take gives the same pair.
TEST(DailyLogReport, EachCaseFolderIsWrittenByteForByte)
{
    // One golden run: the folder of the expected pair, which listing to run, the March days
    // bounding it, the work-group list and employee name typed, the strap mask, the clock setting,
    // and how many log lines the status must report as skipped.
    struct Case {
        const char* folder;
        bool daily;
        int firstDay;
        int lastDay;
        const char* workGroups;
        const char* employee;
        qint16 strapMask;
        bool twelveHour;
        int skippedLines;
    };
    // The daily cases give one day as both bounds; the individual ones span the 14th to the 15th
    // and differ only in whether the typed name belongs to anyone in the log.
    const Case cases[] = {
        // The line cut short is of this day: passed over and counted.
        {"daily-second-day", true, 15, 15, "", "", 0, false, 1},
        {"daily-work-groups-no-wrist-12-hour", true, 14, 14, "B;C", "", 4, true, 0},
        {"individual-one-employee", false, 14, 15, "", "Smith, John", 0, false, 0},
        {"individual-nobody", false, 14, 15, "", "Nobody, At All", 0, false, 0},
    };
    // Every folder case is repeated for each form of the shared log, so all forms must produce the
    // same pair; SCOPED_TRACE puts the form's name into any failure message.
    for (const test::LogForm& log : test::SharedFixtureLogForms()) {
        SCOPED_TRACE(log.name);
        test::ForEachCaseFolder("DailyLogReport", cases, [&](const Case& c, const test::FolderCase& folder) {
            test::TestProgram t;
            t.folder.write(LogTxt, log.bytes);
            // A fixed clock keeps any output that depends on the current time the same on every
            // run, so the golden files can match.
            t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
            t.program.settings.CompanyName = QStringLiteral("Acme");
            t.program.settings.TestStationId = QStringLiteral("A01");
            t.program.settings.DisableStrapMask = c.strapMask;
            t.program.settings.Use12HourFormat = c.twelveHour ? 1 : 0;
            ReportParameters parameters;
            // ReportDate is the first day, while Start and Stop come from test::MarchDay; a case
            // of 15 to 15 therefore asks for the single day of 15 March.
            parameters.ReportDate = QDate(2026, 3, c.firstDay);
            parameters.ReportStart = test::MarchDay(c.firstDay);
            parameters.ReportStop = test::MarchDay(c.lastDay);
            parameters.ReportWorkGroup = QString::fromUtf8(c.workGroups);
            parameters.ReportEmployeeName = QString::fromUtf8(c.employee);

            // The daily flag only chooses which factory builds the run; both factories get the
            // same program and parameters.
            const ReportStatus status = c.daily ? test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters))
                                                : test::RunToEnd(t.program, IndividualLogReportToRun(t.program, parameters));

            EXPECT_TRUE(status.ok()) << status.failure.toStdString();
            EXPECT_EQ(status.skippedLogLines, c.skippedLines);
            EXPECT_TRUE(folder.matches(t.folder));
            // A busy depth back at zero shows that each busy mark the run set was cleared again by
            // its end.
            EXPECT_EQ(t.ui.busyDepth, 0);
        });
    }
}

// The two lines of one log line, before any strap is left out.
TEST(DailyLogReport, LaysOutStatusesAndReadingsInTheirColumns)
{
    // One layout case: the log text after the date, and the expected text and comma-separated
    // lines from the time onward.
    struct Case {
        const char* what;
        const char* afterDate;
        const char* textTail;  // the text line from the time on
        const char* csvTail;   // the comma-separated line from the time on
    };
    // In the text line each status becomes three characters ("ComFail" is cut to "Com", "*"
    // becomes "*  "). Each reading is right-aligned in seven characters after its comma, so "1.2"
    // becomes "    1.2". The comma-separated line keeps the logged fields and changes only the
    // date and the blanks inside the time.
    const Case cases[] = {
        {"a test with two-digit readings", " 08:00:00, Wok, Lok, Rhi, 01.23, 02.34, 99.99",
         "08:00:00,  Wok, Lok, Rhi,  01.23,  02.34,  99.99", "08:00:00,  Wok, Lok, Rhi, 01.23, 02.34, 99.99"},
        {"a communication failure reads Com", " 08:00:00, ComFail, *, *,     *,     *,     *",
         "08:00:00,  Com, *  , *  ,      *,      *,      *", "08:00:00,  ComFail, *, *,     *,     *,     *"},
        {"an exit gets a blank after each star", " 08:00:00, Out,  *,  *,     *,     *,     *",
         "08:00:00,  Out,  * ,  * ,      *,      *,      *", "08:00:00,  Out,  *,  *,     *,     *,     *"},
        {"station fields follow as logged", " 13:05:09, Wok, Lok, Rok, 01.23, 02.34, 03.45, A01, -5",
         "13:05:09,  Wok, Lok, Rok,  01.23,  02.34,  03.45, A01, -5",
         "13:05:09,  Wok, Lok, Rok, 01.23, 02.34, 03.45, A01, -5"},
        {"blanks inside the time go", " 8: 00:00 , Wok, Lok, Rok, 1.2, 2.3, 3.4",
         "8:00:00,  Wok, Lok, Rok,    1.2,    2.3,    3.4", "8:00:00,  Wok, Lok, Rok, 1.2, 2.3, 3.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DailyLogLine line;
        const QString logLine = QStringLiteral("Smith, John         , A-1234             , 03-15-2026,")
                                + QString::fromLatin1(c.afterDate);
        // The splitter must accept every case's line before the layout is checked; the second
        // argument is the year handed to it.
        ASSERT_EQ(line.split(logLine, 2026), DailyLogLine::Split::Line);
        QString text;
        QString csv;
        // The date is passed in already in the form the listing shows, so "03-15-2026" in the log
        // comes out as "3/15/2026" in both lines.
        BuildDailyListingLines(line, QStringLiteral("3/15/2026"), text, csv);
        EXPECT_EQ(text, QStringLiteral(" Smith, John,                     A-1234 , 3/15/2026, ")
                            + QString::fromLatin1(c.textTail));
        EXPECT_EQ(csv, QStringLiteral("Smith, John         , A-1234             , 3/15/2026, ")
                           + QString::fromLatin1(c.csvTail));
    }
}

TEST(DailyLogReport, SplitsOnlyLinesWithNamesIdAndADate)
{
    struct Case {
        const char* line;
        DailyLogLine::Split expected;
    };
    // An empty line and a line whose names and id are stars are no record at all. A line without a
    // time, with an empty last name or with an unreadable date is malformed. A slashed date with a
    // two-digit year still splits.
    const Case cases[] = {
        {"", DailyLogLine::Split::NoRecord},
        {"*, *, *, 03-15-2026, 08:00:00", DailyLogLine::Split::NoRecord},
        {"Smith, John, A-1, 03-15-2026", DailyLogLine::Split::Malformed},
        {", John, A-1, 03-15-2026, 08:00:00", DailyLogLine::Split::Malformed},
        {"Smith, John, A-1, 03-xx-2026, 08:00:00", DailyLogLine::Split::Malformed},
        {"Smith, John, A-1, 3/15/26, 08:00:00", DailyLogLine::Split::Line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DailyLogLine line;
        EXPECT_EQ(line.split(QString::fromLatin1(c.line), 2026), c.expected);
    }
}

TEST(DailyLogReport, TheWorkGroupIsTheIdBeforeItsFirstDash)
{
    DailyLogLine line;
    // Worked examples: "A-12-3" gives "A", and "AB-3" gives "AB". An id that starts with a dash or
    // has none gives an empty group.
    for (const auto& [id, group] : {std::pair{"A-12-3", "A"}, {"-12", ""}, {"12", ""}, {"AB-3", "AB"}}) {
        line.id = QString::fromLatin1(id);
        EXPECT_EQ(line.workGroup(), QLatin1StringView(group)) << id;
    }
}

// Shared setup for the listing runs: the clock stands at 16 March 14:05:09, the report day is the
// 15th and the span runs from the 14th to the 15th; each test writes its own log.
class LogListingRun : public ::testing::Test {
protected:
    LogListingRun()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
        parameters.ReportDate = QDate(2026, 3, 15);
        parameters.ReportStart = test::MarchDay(14);
        parameters.ReportStop = test::MarchDay(15);
    }

    test::TestProgram t;
    ReportParameters parameters;
};

// With exits logged, the daily report lists the whole day, every employee, with exit times.
TEST_F(LogListingRun, WithExitsLoggedTheDailyReportListsTheDayWithExitTimes)
{
    // The name typed here is not Ames, yet Ames's line is listed, and the line of the 14th is not.
    // The handed parameters checked below explain both.
    t.program.settings.LogExitTime = FlagTrue;
    parameters.ReportEmployeeName = QStringLiteral("Smith, John");
    t.folder.write(LogTxt, test::ListingLogLine("Ames", "Al", "A-1", "03-14-2026", "08:00:00")
                               + test::ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "08:00:00")
                               + test::ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "12:00:00", "Out"));

    ASSERT_TRUE(test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters)).ok());

    const QByteArray text = t.folder.read(DailyTxt);
    EXPECT_EQ(text.count("\r\n"), 1);  // no heading
    EXPECT_TRUE(text.startsWith("Ames, Al,")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" 3/15/2026, 12:00:00\r\n")) << text.toStdString();
    EXPECT_EQ(t.program.report.ReportEmployeeName, QString());  // the caller's record is left alone

    // For exit times the span shrinks to the report day alone (the 15th, though the fixture starts
    // on the 14th) and the employee name is cleared.
    const ReportParameters handed = DailyExitTimesParameters(parameters);
    EXPECT_EQ(handed.ReportStart, test::MarchDay(15));
    EXPECT_EQ(handed.ReportStop, test::MarchDay(15));
    EXPECT_TRUE(handed.ReportEmployeeName.isEmpty());
}

TEST_F(LogListingRun, NothingFoundLeavesTheHeadingAndABlankLineOrEmptyFiles)
{
    // The log's only line is dated the 10th, outside the span, so nothing is found.
    t.folder.write(LogTxt, test::ListingLogLine("Ames", "Al", "A-1", "03-10-2026", "08:00:00"));

    ASSERT_TRUE(test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters)).ok());
    // The daily text file still gets its heading, four line ends in all, and the daily CSV gets a
    // single blank line, while the individual pair is written empty.
    EXPECT_EQ(t.folder.read(DailyTxt).count("\r\n"), 4);
    EXPECT_EQ(t.folder.read(DailyCsv), " \r\n");

    ASSERT_TRUE(test::RunToEnd(t.program, IndividualLogReportToRun(t.program, parameters)).ok());
    EXPECT_EQ(t.folder.read(IndivTxt), "");
    EXPECT_EQ(t.folder.read(IndivCsv), "");
}

TEST_F(LogListingRun, TheIndividualReportTakesTheExactNameAndBothEndDays)
{
    // The 13th at 23:59:59 and the 16th at 00:00:00 lie outside the span. "AMES" differs from the
    // typed name only in letter case and is left out. The B-2 line is kept although the work group
    // is A.
    t.folder.write(LogTxt, test::ListingLogLine("Ames", "Al", "A-1", "03-13-2026", "23:59:59")
                               + test::ListingLogLine("Ames", "Al", "A-1", "03-14-2026", "00:00:00")
                               + test::ListingLogLine("AMES", "Al", "A-1", "03-14-2026", "09:00:00")
                               + test::ListingLogLine("Ames", "Al", "B-2", "03-15-2026", "23:59:59")
                               + test::ListingLogLine("Ames", "Al", "A-1", "03-16-2026", "00:00:00"));
    parameters.ReportEmployeeName = QStringLiteral("Ames, Al");
    parameters.ReportWorkGroup = QStringLiteral("A");  // the individual report takes every work group

    ASSERT_TRUE(test::RunToEnd(t.program, IndividualLogReportToRun(t.program, parameters)).ok());

    const QList<QByteArray> lines = t.folder.read(IndivCsv).split('\n');
    // Splitting on '\n' leaves an empty piece after the last line end, so three pieces mean
    // exactly two listed lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("3/14/2026, 00:00:00")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("3/15/2026, 23:59:59")) << lines[1].toStdString();
}

TEST_F(LogListingRun, FailuresNameTheirStepTheDailyOneWithTheErrorDetail)
{
    // No LOG.TXT has been written yet, so both reads fail to open. Each failure shows a box
    // answered from this queue, hence two boxes. Only the daily message carries an error number.
    t.ui.boxAnswers = {BoxAnswer::Ok, BoxAnswer::Ok};
    ReportStatus status = test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters));
    EXPECT_TRUE(status.failure.startsWith(QStringLiteral(" Error opening Log file to read for daily report: Error # ")))
        << status.failure.toStdString();
    status = test::RunToEnd(t.program, IndividualLogReportToRun(t.program, parameters));
    EXPECT_EQ(status.failure, QStringLiteral(" Error opening Log file to read for daily report"));
    ASSERT_EQ(t.ui.boxes.size(), 2u);

    t.folder.write(LogTxt, "");
    // The log now exists but DAILY.TXT points into a folder that is not there, so opening it to
    // write fails, and the comma-separated twin must not be left behind.
    t.program.files.DailyTxtPath = t.folder.path() + QStringLiteral("missing/DAILY.TXT");
    t.ui.boxAnswers = {BoxAnswer::Ok};
    status = test::RunToEnd(t.program, DailyLogReportToRun(t.program, parameters));
    EXPECT_TRUE(status.failure.startsWith(QStringLiteral(" Error opening daily log file to write: Error # ")))
        << status.failure.toStdString();
    EXPECT_FALSE(t.folder.exists(DailyCsv));
}

}  // namespace
}  // namespace korvale
