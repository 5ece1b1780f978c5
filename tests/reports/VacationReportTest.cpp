/*
 * Tests the vacation report, which RunToEnd drives to completion and which writes a TXT and CSV
 * pair into the program folder. The golden cases compare the whole folder with hand-laid folders
 * built from the shared names file. The fixture cases use one employee and a fixed clock to check
 * an empty listing, month validation, cleanup after a failed write, and where the previous-year
 * notice goes when nobody is there to see it. A month later than the clock's month makes the
 * report use the previous year, and the box that says so needs an OK answer queued beforehand.
 */
#include "reports/VacationReport.h"

#include "CaseFolders.h"
#include "EmployeeBuilder.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

const QString VacationTxt = QStringLiteral("VACATION.TXT");
const QString VacationCsv = QStringLiteral("VACATION.CSV");
const QString PreviousYear =
    QStringLiteral("The month specified is greater than this month, so will use the previous year data.");

struct GoldenCase {
    const char* folder;
    QDateTime now;
    qint16 month;
    const char* workGroups;
    qint32 employee;
    bool previousYear;
};

// Each case folder holds the pair the report must write from the shared names file, laid out
// by hand.
TEST(VacationReport, EachCaseFolderIsWrittenByteForByteFromTheSharedNames)
{
    // Worked: a clock of 10 February 2026 with month 3 gives March 2025. A clock of 20 January
    // 2025 with month 2 gives February 2024, a leap year, whose 29th is the year's 60th day (31 +
    // 29).
    const GoldenCase cases[] = {
        {"march-every-group", QDateTime(QDate(2026, 3, 16), QTime(7, 30, 15)), 3, "", -1, false},
        // March asked in February: last year's March, two work groups.
        {"march-previous-year-groups-a-and-c", QDateTime(QDate(2026, 2, 10), QTime(9, 5, 7)), 3, "A;C", -1, true},
        // February of a leap year: its 29th reads the calendar's 60th day.
        {"leap-february-one-employee", QDateTime(QDate(2025, 1, 20), QTime(18, 0, 0)), 2, "", 0, true},
    };
    test::ForEachCaseFolder("VacationReport", cases, [&](const GoldenCase& c, const test::FolderCase& folder) {
        test::TestProgram t;
        ASSERT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt}));
        t.clock.set(c.now);
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        t.program.settings.Use12HourFormat = 1;  // not for this report's heading
        ReportParameters parameters;
        parameters.ReportMonth = c.month;
        parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);
        parameters.ReportEmployeeIndex = c.employee;
        // The previous-year box waits for an answer, so one OK is queued only when that box is
        // expected.
        if (c.previousYear)
            t.ui.boxAnswers.push_back(BoxAnswer::Ok);

        const ReportStatus status = test::RunToEnd(t.program, VacationReportToRun(t.program, parameters));

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_TRUE(folder.matches(t.folder));
        ASSERT_EQ(t.ui.boxes.size(), c.previousYear ? 1u : 0u);
        if (c.previousYear) {
            EXPECT_EQ(t.ui.boxes[0].text, PreviousYear);
        }
        // A busy depth of zero after the run means every busy indicator it raised was lowered
        // again.
        EXPECT_EQ(t.ui.busyDepth, 0);
    });
}

class VacationRun : public ::testing::Test {
protected:
    VacationRun()
    {
        // Month 3 on 20 March is the current month, so the fixture's runs show no previous-year
        // notice.
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        t.program.employees.append(test::EmployeeBuilder().names("Smith", "John").id("A-1").build());
        parameters.ReportMonth = 3;
    }

    test::TestProgram t;
    ReportParameters parameters;
};

TEST_F(VacationRun, NoSelectedEmployeeLeavesTheHeadingAndTheKeyLine)
{
    parameters.ReportWorkGroup = QStringLiteral("B");

    ASSERT_TRUE(test::RunToEnd(t.program, VacationReportToRun(t.program, parameters)).ok());

    // Four line ends, from the heading and the key line, with no employee line. The CSV holds only
    // its heading line with month, year and the moment in 24-hour time.
    EXPECT_EQ(t.folder.read(VacationTxt).count("\r\n"), 4);
    EXPECT_EQ(t.folder.read(VacationCsv), " 3, =Month,  2026, =Year, as of 3/20/2026 14:05:09\r\n");
}

TEST_F(VacationRun, AMonthOutsideTheYearIsRefusedAndWritesNothing)
{
    struct Case {
        qint16 month;
        bool previousYearNotice;
    } cases[] = {{13, true}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        t.ui.boxes.clear();
        parameters.ReportMonth = c.month;
        // 13 is later than March, so the previous-year notice comes before the refusal, while 0
        // and -1 are refused without it. Two OK answers cover the longer case.
        t.ui.boxAnswers = {BoxAnswer::Ok, BoxAnswer::Ok};

        EXPECT_FALSE(test::RunToEnd(t.program, VacationReportToRun(t.program, parameters)).ok());

        ASSERT_EQ(t.ui.boxes.size(), c.previousYearNotice ? 2u : 1u);
        EXPECT_EQ(t.ui.boxes[0].text == PreviousYear, c.previousYearNotice);
        EXPECT_EQ(t.ui.boxes.back().text,
                  QStringLiteral("The month %1 is not a month from 1 to 12.").arg(c.month));
        EXPECT_FALSE(t.folder.exists(VacationTxt));
        EXPECT_FALSE(t.folder.exists(VacationCsv));
    }
}

TEST_F(VacationRun, AFailedRunLeavesNoPairBehind)
{
    t.folder.write(VacationTxt, "last run's report\r\n");
    // A CSV path in a folder that does not exist makes opening the CSV fail.
    t.program.files.VacationCsvPath = t.folder.path() + QStringLiteral("missing/VACATION.CSV");
    t.ui.boxAnswers.push_back(BoxAnswer::Ok);

    EXPECT_FALSE(test::RunToEnd(t.program, VacationReportToRun(t.program, parameters)).ok());

    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_TRUE(t.ui.boxes[0].text.startsWith(QStringLiteral(" Error opening vacation report .CSV file to write: ")));
    // The TXT left by an earlier run is removed, so a failed run leaves neither file of the pair.
    EXPECT_FALSE(t.folder.exists(VacationTxt));
}

// A scheduled run has nobody to press OK.
TEST_F(VacationRun, AnUnattendedRunTellsThePreviousYearInTheOperationsLog)
{
    // December is later than March, so December 2025 is reported. With no one watching, the notice
    // goes to OPERATION.TXT instead of a box.
    parameters.ReportMonth = 12;

    ASSERT_TRUE(test::RunToEnd(t.program, VacationReportToRun(t.program, parameters), ReportAudience::Unattended).ok());

    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains(PreviousYear.toLatin1()));
    EXPECT_TRUE(t.folder.read(VacationTxt).contains("December  2025"));
}

}  // namespace
}  // namespace korvale
