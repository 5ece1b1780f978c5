/*
 * Tests the occupancy report, which lists the people whose last log line in reach is an entry
 * within the period. The first test compares the written text and CSV pair, byte for byte, with
 * hand-made case folders built from the shared fixture log. The second builds small logs line by
 * line with ListingLogLine and checks only the last names in the first column of the rows. The
 * remaining tests cover three failures: a refusal when exits are not logged, an unattended run
 * that sends its message to the operations file, and a missing log. Each test builds a fresh
 * TestProgram with its own folder and runs the report either through test::RunToEnd or by calling
 * PrepareLogListing and WriteOccupancyReport directly.
 */
#include "reports/OccupancyReport.h"

#include "CaseFolders.h"
#include "ListingTestLog.h"
#include "ReportFixture.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::LogTxt;
using test::ListingLogLine;

// These are the names the report writes in the program folder; the refusal test writes them
// beforehand to prove a refused run leaves them untouched.
const QString OccupancyTxt = QStringLiteral("OCCUPANCY.TXT");
const QString OccupancyCsv = QStringLiteral("OCCUPANCY.CSV");

// Every time in these tests is a day of March 2026 in UTC, so the period bounds and the log times
// share one zone.
QDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second), Qt::UTC);
}

// Each case folder holds the pair the report must write from the shared test log, laid out by
// hand.
TEST(OccupancyReport, EachCaseFolderIsWrittenByteForByte)
{
    // A workGroups value of "" sets no filter; "A;B" keeps only IDs of the A and B work groups.
    struct Case {
        const char* folder;
        QDateTime start;
        QDateTime stop;
        const char* workGroups;
    };
    const Case cases[] = {
        {"evening-to-morning", at(14, 20), at(15, 4), ""},
        {"work-group-a", at(14, 18), at(15, 6), "A"},
        // Everyone of the evening went out, or came again after the end, within the next day.
        {"nobody-present", at(14, 22), at(14, 23, 59), ""},
    };
    test::ForEachCaseFolder("OccupancyReport", cases, [&](const Case& c, const test::FolderCase& folder) {
        test::TestProgram t;
        t.folder.write(LogTxt, test::SharedFixtureLog());
        // The clock is fixed so that the run's date and time come out the same as those in the
        // expected folder bytes.
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(9, 15, 40)));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        // Without FlagTrue the report shows only its message and writes nothing, as
        // WithoutLoggedExitsOnlyTheMessageIsShown checks.
        t.program.settings.LogExitTime = FlagTrue;
        ReportParameters parameters;
        parameters.ReportStart = c.start;
        parameters.ReportStop = c.stop;
        parameters.ReportWorkGroup = QString::fromUtf8(c.workGroups);

        const ReportStatus status = test::RunToEnd(t.program, OccupancyReportToRun(t.program, parameters));

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        // The shared log holds one truncated line; it is counted as skipped instead of failing the
        // run.
        EXPECT_EQ(status.skippedLogLines, 1);  // the line cut short
        EXPECT_TRUE(folder.matches(t.folder));
        EXPECT_TRUE(t.ui.boxes.empty());
        // A depth of zero means every busy indication the report opened was closed again.
        EXPECT_EQ(t.ui.busyDepth, 0);
    });
}

// Who is listed, by the text of the first column of the rows.
TEST(OccupancyReport, ListsWhoseLastLineIsAnEntryOfThePeriod)
{
    struct Case {
        const char* what;
        QByteArray log;
        const char* workGroups;
        const char* employee;
        QList<QByteArray> listed;
    };
    // Both ends of this period count: an entry at 20:00:00 or 08:00:00 is listed, one at 07:59:59
    // is not. Exits are still read up to 20:00:00 on 16 March, a day past the stop.
    const QDateTime start = at(15, 8);
    const QDateTime stop = at(15, 20);
    const Case cases[] = {
        {"an entry with nothing after it",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00"), "", "", {"Ames"}},
        {"an entry and an exit",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "10:00:00", "Out"),
         "", "", {}},
        {"a communication failure is an entry",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00", "ComFail"), "", "", {"Ames"}},
        {"two entries list the later one once, where it stands in the log",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Bell", "Bo", "A-2", "03-15-2026", "09:30:00")
             + ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "10:00:00"),
         "", "", {"Bell", "Ames"}},
        {"an exit a day after the end is still read",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Ames", "Al", "A-1", "03-16-2026", "20:00:00", "Out"),
         "", "", {}},
        {"an exit a second later than that is not",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Ames", "Al", "A-1", "03-16-2026", "20:00:01", "Out"),
         "", "", {"Ames"}},
        {"an entry after the end takes the earlier one off and is not listed",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "20:00:01"),
         "", "", {}},
        {"an entry at the very end and one at the very start are listed",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "20:00:00")
             + ListingLogLine("Bell", "Bo", "A-2", "03-15-2026", "08:00:00")
             + ListingLogLine("Cole", "Cy", "A-3", "03-15-2026", "07:59:59"),
         "", "", {"Ames", "Bell"}},
        {"an exit of another work group with the same number leaves the employee in",
         ListingLogLine("Ames", "Al", "A-123", "03-15-2026", "09:00:00")
             + ListingLogLine("Bell", "Bo", "B-123", "03-15-2026", "10:00:00", "Out"),
         "", "", {"Ames"}},
        {"two work groups of a list; an ID without a work group belongs to none",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("Bell", "Bo", "B-2", "03-15-2026", "09:00:00")
             + ListingLogLine("Cole", "Cy", "C-3", "03-15-2026", "09:00:00")
             + ListingLogLine("Dunn", "Di", "4", "03-15-2026", "09:00:00"),
         "A;B", "", {"Ames", "Bell"}},
        {"an ID without a work group is listed when no list is given",
         ListingLogLine("Dunn", "Di", "4", "03-15-2026", "09:00:00"), "", "", {"Dunn"}},
        {"one employee, by the exact name",
         ListingLogLine("Ames", "Al", "A-1", "03-15-2026", "09:00:00")
             + ListingLogLine("AMES", "Al", "A-2", "03-15-2026", "09:00:00"),
         "", "Ames, Al", {"Ames"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        t.program.settings.LogExitTime = FlagTrue;
        t.folder.write(LogTxt, c.log);
        ReportParameters parameters;
        parameters.ReportStart = start;
        parameters.ReportStop = stop;
        parameters.ReportWorkGroup = QString::fromUtf8(c.workGroups);
        parameters.ReportEmployeeName = QString::fromUtf8(c.employee);

        ASSERT_TRUE(test::RunToEnd(t.program, OccupancyReportToRun(t.program, parameters)).ok());

        // mid(2) drops the two heading lines, and removeLast drops the empty piece after the final
        // newline. Lines of " \r" are spacer lines. Every other row gives its text before the
        // first comma, so "Ames, Al, ..." yields "Ames"; a row with no comma would come out whole,
        // since left(-1) returns everything.
        QList<QByteArray> rows = t.folder.read(OccupancyTxt).split('\n').mid(2);
        rows.removeLast();
        QList<QByteArray> listed;
        for (const QByteArray& row : std::as_const(rows)) {
            if (row != " \r")
                listed.append(row.left(row.indexOf(',')));
        }
        EXPECT_EQ(listed, c.listed);
    }
}

TEST(OccupancyReport, WithoutLoggedExitsOnlyTheMessageIsShown)
{
    test::TestProgram t;
    // Old contents are written first so the test can show that a refused run leaves the previous
    // pair in place.
    t.folder.write(OccupancyTxt, "the last report\r\n");
    t.folder.write(OccupancyCsv, "its twin\r\n");
    // This queued answer dismisses the one message box, so the run does not wait for a key.
    t.ui.boxAnswers.push_back(BoxAnswer::Ok);
    ReportParameters parameters;
    parameters.ReportStart = at(15, 8);
    parameters.ReportStop = at(15, 20);

    const ReportStatus status = test::RunToEnd(t.program, OccupancyReportToRun(t.program, parameters));

    EXPECT_FALSE(status.ok());
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("The Exit feature is not enabled in the General Configuration Setup "
                                                 "Window.  Please refer to the online manual"));
    EXPECT_EQ(t.folder.read(OccupancyTxt), "the last report\r\n");
    EXPECT_EQ(t.folder.read(OccupancyCsv), "its twin\r\n");
}

// A scheduled run has nobody to press OK: the message goes to the operations log.
TEST(OccupancyReport, AnUnattendedRunNeverWaitsForAKey)
{
    // LogExitTime is left at its default, which makes the report refuse. Unattended, it must show
    // no box and must append the message to OPERATION.TXT instead.
    test::TestProgram t;
    ReportParameters parameters;
    parameters.ReportStop = at(15, 20);

    EXPECT_FALSE(test::RunToEnd(t.program, OccupancyReportToRun(t.program, parameters), ReportAudience::Unattended).ok());

    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("The Exit feature is not enabled"));
}

TEST(OccupancyReport, AMissingLogFailsWithItsMessage)
{
    test::TestProgram t;
    t.program.settings.LogExitTime = FlagTrue;
    ReportParameters parameters;
    parameters.ReportStop = at(15, 20);

    // This test calls preparation and writing directly, so only the failure text is checked, not
    // any message box.
    const ReportStatus status = WriteOccupancyReport(PrepareLogListing(t.program, parameters, ReportKind::Occupancy));

    EXPECT_TRUE(status.failure.startsWith(QStringLiteral(" Error opening Log file to read for Occupancy report. ")))
        << status.failure.toStdString();
    // The fixed prefix is 54 characters, so a length above 55 requires at least two more
    // characters of description after it.
    EXPECT_GT(status.failure.size(), 55);  // the description follows
    // No text report may appear when the log cannot be opened.
    EXPECT_FALSE(t.folder.exists(OccupancyTxt));
}

}  // namespace
}  // namespace korvale
