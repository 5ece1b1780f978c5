/*
 * Tests the exception report and its not-tested-twice form. ExceptionReportToRun or
 * PrepareExceptionReport takes a job holding a snapshot of the employees, settings and parameters.
 * WriteExceptionReport writes EXCEPT.TXT and EXCEPT.CSV from that job, and ReadExceptionFindings
 * is the log pass beneath it, giving each employee three marks and the first and last passing
 * moments. The cases cover golden folders, marks and selection, leave letters, the report-day
 * default, damaged lines, long reports, failure cleanup, unattended runs and the three-hour rule.
 * Others check that the job is isolated from later changes and that reading the log in parts
 * matches one pass.
 */
#include "reports/ExceptionReport.h"

#include "CaseFolders.h"
#include "EmployeeBuilder.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "common/NamesFile.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <thread>

namespace korvale {
namespace {

const QString ExceptTxt = QStringLiteral("EXCEPT.TXT");
const QString ExceptCsv = QStringLiteral("EXCEPT.CSV");

// Moments are built in UTC, so they do not shift with the time zone of the machine running the
// tests.
QDateTime at(int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
}

// One golden run: the expected folder, the report kind, the period, an optional report day, the
// work-group list, the failures-only setting and the time window given to the report.
struct GoldenCase {
    const char* folder;
    ExceptionReportKind kind;
    QDateTime start;
    QDateTime stop;
    QDate reportDate;
    const char* workGroups;
    bool showFailedOnly;
    QTime from;
    QTime to;
};

// Each case folder holds the pair a report must write from the shared names file and log,
// laid out by hand.
TEST(ExceptionReport, EachCaseFolderIsWrittenByteForByteFromTheSharedFixture)
{
    const QTime midnight(0, 0);
    const QTime endOfDay(23, 59, 59);
    // Both night cases cross midnight from the 14th to the 15th. The failed-only case gives a
    // report day before its period, and a window of 06:00 to 18:30.
    const GoldenCase cases[] = {
        // The night across midnight, every work group but the ignored one.
        {"ExceptionReport/night-shift-every-group", ExceptionReportKind::Exceptions, at(3, 14, 22, 0), at(3, 15, 6, 0),
         QDate(), "", false, midnight, endOfDay},
        // A whole day, failures only, two work groups (one the ignored group), a report day
        // of its own and a time window in the heading.
        {"ExceptionReport/failed-only-two-groups", ExceptionReportKind::Exceptions, at(3, 15, 0, 0),
         at(3, 15, 23, 59), QDate(2026, 3, 14), "A;!M!", true, QTime(6, 0), QTime(18, 30)},
        // The night again: who has not passed twice more than three hours apart.
        {"TwiceTestedReport/night-shift-every-group", ExceptionReportKind::NotTestedTwice, at(3, 14, 22, 0),
         at(3, 15, 6, 0), QDate(), "", false, midnight, endOfDay},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString path = QStringLiteral(KORVALE_REPORTS_TEST_DATA) + QLatin1StringView(c.folder);
        const test::FolderCase folder{QString::fromLatin1(c.folder), path + QLatin1Char('/')};
        test::TestProgram t;
        // The names file and log are copied in and the names read into the program's table before
        // the run, since the report lists employees from that table.
        ASSERT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt, test::LogTxt}));
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(7, 30, 15)));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        t.program.settings.CompanyName = QStringLiteral("Acme");
        t.program.settings.ShowFailedOnly = c.showFailedOnly ? FlagTrue : FlagFalse;
        ReportParameters parameters;
        parameters.ReportStart = c.start;
        parameters.ReportStop = c.stop;
        parameters.ReportDate = c.reportDate;
        parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);
        parameters.ExceptionFromTime = c.from;
        parameters.ExceptionToTime = c.to;

        const ReportStatus status = test::RunToEnd(t.program, ExceptionReportToRun(t.program, parameters, c.kind));

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_EQ(status.skippedLogLines, 1);  // the line cut short
        EXPECT_TRUE(folder.matches(t.folder));
        // A successful run shows no message box.
        EXPECT_TRUE(t.ui.boxes.empty());
        EXPECT_EQ(t.ui.busyDepth, 0);
    }
}

// Shared setup: the clock stands at 20 March 14:05:09, the period is 06:00 to 18:00 UTC on 15
// March, and the exception window is the whole day; each test adds its own employees.
class ExceptionRun : public ::testing::Test {
protected:
    ExceptionRun()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        parameters.ReportStart = at(3, 15, 6, 0);
        parameters.ReportStop = at(3, 15, 18, 0);
        parameters.ExceptionFromTime = QTime(0, 0);
        parameters.ExceptionToTime = QTime(23, 59, 59);
    }

    // Every employee's first name is Al; the two flags say whether the wrist strap and the foot
    // straps must pass.
    void addEmployee(const char* last, const char* id, Flag wrist, Flag foot)
    {
        t.program.employees.append(
            test::EmployeeBuilder().names(last, "Al").id(id).required(wrist, foot).build());
    }

    // A test line of the employee of `last` at 03-15-2026 `time`.
    static QByteArray line(const char* last, const char* time, const char* statuses)
    {
        // Every line carries the id A-1 whatever the employee, so a line reaches its employee by
        // name alone; the B-2 row below gets nothing for that reason.
        return QByteArray(last) + ", Al, A-1, 03-15-2026, " + time + ", " + statuses + "\r\n";
    }

    ReportStatus run(ExceptionReportKind kind, const QByteArray& log)
    {
        t.folder.write(QStringLiteral("LOG.TXT"), log);
        return test::RunToEnd(t.program, ExceptionReportToRun(t.program, parameters, kind));
    }

    // The employee rows of EXCEPT.TXT from the first character after the running number and
    // the user column (the golden cases show those).
    QList<QByteArray> textRows()
    {
        QList<QByteArray> rows;
        const QList<QByteArray> lines = t.folder.read(ExceptTxt).split('\n');
        // Rows start after the column header line. The last piece, empty after the final line end,
        // is skipped, and each row loses its first 47 characters and its trailing '\r'.
        const int header = int(lines.indexOf("  #         USER                ID#           WLR\r"));
        for (int i = header + 1; i < lines.size() - 1; ++i)
            rows << lines[i].mid(6 + 41).chopped(1);
        return rows;
    }

    QList<QByteArray> csvRows()
    {
        QList<QByteArray> rows;
        const QList<QByteArray> lines = t.folder.read(ExceptCsv).split('\n');
        // The first line is the heading with the report day and the "as of" time; the last piece
        // is the empty one after the final line end.
        for (int i = 1; i < lines.size() - 1; ++i)
            rows << lines[i].chopped(1);
        return rows;
    }

    test::TestProgram t;
    ReportParameters parameters;
};

// A test in which every strap is within range.
const QByteArray Good = "Wok, Lok, Rok, 001.00, 002.00, 003.00";

struct MarksCase {
    const char* what;
    Flag wrist;
    Flag foot;
    QByteArray log;
    const char* textRow;  // "" when the text file lists nobody
    const char* csvRow;
};

// The marks follow the last line of the period in the file, and say who is listed where.
TEST_F(ExceptionRun, MarksFollowTheLastLineOfThePeriodInTheFile)
{
    // Marks are wrist, left and right. "g" is good, "L" low, "H" high, "x" untested though
    // required, "-" not required, and "*" a communication failure or exit. A low wrist that is not
    // required lists only in the CSV. A high wrist or a high foot that is not required lists
    // nowhere.
    const MarksCase cases[] = {
        {"a failing test, then a passing retest", FlagTrue, FlagTrue,
         line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0") + line("Ng", "07:05:00", Good), "", ""},
        {"a passing test, then a failing one", FlagTrue, FlagTrue,
         line("Ng", "07:00:00", Good) + line("Ng", "07:05:00", "Wok, Lhi, Rok, 0, 0, 0"),
         "gHg", " 1, Ng, Al, A-1, gHg"},
        {"a communication failure after a good test, then an exit", FlagTrue, FlagTrue,
         line("Ng", "07:00:00", Good) + line("Ng", "07:05:00", "ComFail, *, *,     *,     *,     *")
             + line("Ng", "07:06:00", "Out,  *,  *,     *,     *,     *"),
         "***", " 1, Ng, Al, A-1, ***"},
        {"not tested, both straps required", FlagTrue, FlagTrue, "", "xxx", " 1, Ng, Al, A-1, xxx"},
        {"not tested, no strap required", FlagFalse, FlagFalse, "", "---", " 1, Ng, Al, A-1, ---"},
        {"feet only, good feet, a high wrist: not assigned", FlagFalse, FlagTrue,
         line("Ng", "07:00:00", "Whi, Lok, Rok, 0, 0, 0"), "", ""},
        {"feet only, good feet, a low wrist: listed in the twin only", FlagFalse, FlagTrue,
         line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0"), "", " 1, Ng, Al, A-1, Lgg"},
        {"wrist only, a high foot: not assigned", FlagTrue, FlagFalse, line("Ng", "07:00:00", "Wok, Lhi, Rok, 0, 0, 0"),
         "", ""},
        {"a status of an unused strap changes no mark", FlagTrue, FlagTrue,
         line("Ng", "07:00:00", Good) + line("Ng", "07:05:00", "W- , Lok, Rok, 0, 0, 0"), "", ""},
        {"the name in other letters", FlagTrue, FlagTrue, "NG, aL, A-1, 03-15-2026, 07:00:00, Wlo, Lok, Rok, 0, 0, 0\r\n",
         "Lgg", " 1, Ng, Al, A-1, Lgg"},
        {"statuses in other letters are no result", FlagTrue, FlagTrue, line("Ng", "07:00:00", "WOK, LOK, ROK, 0, 0, 0"),
         "xxx", " 1, Ng, Al, A-1, xxx"},
        {"a test at the start and one just after the stop, within its minute", FlagTrue, FlagTrue,
         line("Ng", "06:00:00", "Wlo, Lok, Rok, 0, 0, 0") + line("Ng", "18:00:40", "Whi, Lok, Rok, 0, 0, 0"),
         "Hgg", " 1, Ng, Al, A-1, Hgg"},
        {"a test the minute before the start", FlagTrue, FlagTrue, line("Ng", "05:59:59", Good), "xxx",
         " 1, Ng, Al, A-1, xxx"},
    };
    for (const MarksCase& c : cases) {
        SCOPED_TRACE(c.what);
        t.program.employees.clear();
        addEmployee("Ng", "A-1", c.wrist, c.foot);

        ASSERT_TRUE(run(ExceptionReportKind::Exceptions, c.log).ok());

        // An empty expected row means the file must list nobody at all.
        EXPECT_EQ(textRows(), *c.textRow ? QList<QByteArray>{c.textRow} : QList<QByteArray>());
        EXPECT_EQ(csvRows(), *c.csvRow ? QList<QByteArray>{c.csvRow} : QList<QByteArray>());
    }
}

TEST_F(ExceptionRun, OnlyTheFirstOfTwoEmployeesOfOneNameTakesTheLog)
{
    addEmployee("Ng", "A-1", FlagTrue, FlagTrue);
    addEmployee("Ng", "B-2", FlagTrue, FlagTrue);

    // Both employees are named Ng, Al; the line goes only to the first, so A-1 shows Lgg and B-2
    // stays untested.
    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0")).ok());

    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, Lgg", " 2, Ng, Al, B-2, xxx"}));
}

TEST_F(ExceptionRun, APeriodThatStartsAfterItsStopSelectsNoLine)
{
    addEmployee("Ng", "A-1", FlagTrue, FlagFalse);
    // With the start after the stop no line falls in the period, so the wrist-only employee shows
    // untested wrist and unrequired feet.
    std::swap(parameters.ReportStart, parameters.ReportStop);

    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, line("Ng", "07:00:00", Good)).ok());

    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, x--"}));
}

struct SelectionCase {
    const char* what;
    const char* workGroups;
    qint32 employeeIndex;
    bool showFailedOnly;
    QList<QByteArray> csv;
};

TEST_F(ExceptionRun, SelectionByGroupPositionAndFailuresOnly)
{
    addEmployee("Ab", "A-1", FlagTrue, FlagTrue);
    addEmployee("Ig", "!M!-2", FlagTrue, FlagTrue);
    addEmployee("Bo", "B-3", FlagTrue, FlagTrue);
    addEmployee("Ng", "C-4", FlagTrue, FlagTrue);
    const QByteArray log = line("Bo", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0");
    // Listed rows are numbered again from 1. An empty list leaves out the ignored group, and
    // naming it brings it in. Position 2 counts from 0, so it picks Bo. NoSuchEmployee lists
    // nobody, and failures-only drops those who did not test.
    const SelectionCase cases[] = {
        {"every group but the ignored one", "", ReportParameters::AllEmployees, false,
         {" 1, Ab, Al, A-1, xxx", " 2, Bo, Al, B-3, Lgg", " 3, Ng, Al, C-4, xxx"}},
        {"a list naming the ignored group", "!M!;B", ReportParameters::AllEmployees, false,
         {" 1, Ig, Al, !M!-2, xxx", " 2, Bo, Al, B-3, Lgg"}},
        {"one employee by position", "", 2, false, {" 1, Bo, Al, B-3, Lgg"}},
        {"a typed name that matches nobody", "", ReportParameters::NoSuchEmployee, false, {}},
        {"failures only leave out who did not test", "", ReportParameters::AllEmployees, true,
         {" 1, Bo, Al, B-3, Lgg"}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        parameters.ReportWorkGroup = QString::fromLatin1(c.workGroups);
        parameters.ReportEmployeeIndex = c.employeeIndex;
        t.program.settings.ShowFailedOnly = c.showFailedOnly ? FlagTrue : FlagFalse;

        ASSERT_TRUE(run(ExceptionReportKind::Exceptions, log).ok());

        EXPECT_EQ(csvRows(), c.csv);
        // The "S=Sick" legend appears in the text file only when failures-only is off.
        EXPECT_EQ(t.folder.read(ExceptTxt).contains("S=Sick"), !c.showFailedOnly);
    }
}

TEST_F(ExceptionRun, TheLeaveLetterOfTheReportDayStandsForTheMarks)
{
    // Leave V on 15 March matches the default report day, the day of the stop, so the leave letter
    // replaces all three marks with VVV.
    t.program.employees.append(test::EmployeeBuilder()
                                   .names("Ng", "Al")
                                   .id("A-1")
                                   .leave('V', QDate(2026, 3, 15), QDate(2026, 3, 15))
                                   .build());
    const QByteArray log = line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0");

    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, log).ok());
    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, VVV"}));
    // The CSV heading begins with the report day and the clock's time, "as of 3/20/2026 14:05:09".
    EXPECT_TRUE(t.folder.read(ExceptCsv).startsWith("3/15/2026 ,   as of 3/20/2026 14:05:09\r\n"));

    // A report day of its own; the day of the stop is only the default.
    parameters.ReportDate = QDate(2026, 3, 14);
    // With the 14th as report day the leave no longer applies, and the log's marks, Lgg, return.
    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, log).ok());
    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, Lgg"}));
}

TEST_F(ExceptionRun, TheReportDayDefaultsToTheDayOfTheStopInTheJobOnly)
{
    // The default day of the stop is filled in the job only; the job's copy of the parameters and
    // the program's report record keep an invalid date.
    const ExceptionReportJob job = PrepareExceptionReport(t.program, parameters, ExceptionReportKind::Exceptions);
    EXPECT_EQ(job.reportDate, QDate(2026, 3, 15));
    EXPECT_FALSE(job.parameters.ReportDate.isValid());
    EXPECT_FALSE(t.program.report.ReportDate.isValid());
}

// A line cut short, a damaged time or a blank line is passed over and counted; the lines
// around it still count.
TEST_F(ExceptionRun, DamagedLinesArePassedOverAndCounted)
{
    addEmployee("Ng", "A-1", FlagTrue, FlagTrue);
    // Only the first line yields a result, Lgg; damaged lines of the 15th and of other days lie
    // around it, and six lines must be reported as skipped.
    const QByteArray log = line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0") + "\r\n" + line("Ng", "0700", Good)
                           + "Ng, Al, A-1, 03-15-2026, 07:1\r\n" + "Ng, Al, A-1, ab-cd-efgh, 07:10:00, " + Good
                           + "\r\n" + "Ng, Al, A-1, 03-15-2026, 07:2\r\n"
                           // Lines of other days count alike when damaged, and not when whole.
                           + "Ng, Al, A-1, 03-10-2026, 07:10:00, Wok, Lok\r\n" + "Ng, Al, A-1, 03-20-2026, 0710, "
                           + Good + "\r\n" + "Ng, Al, A-1, 03-10-2026, 07:10:00, ComFail\r\n"
                           + "Ng, Al, A-1, 03-20-2026, 07:10:00, Whi, Lok, Rok, 1, 2,\r\n";

    const ReportStatus status = run(ExceptionReportKind::Exceptions, log);

    ASSERT_TRUE(status.ok()) << status.failure.toStdString();
    EXPECT_EQ(status.skippedLogLines, 6);
    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, Lgg"}));
    // The skip count also goes into the operations log under the report's name.
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("Exception report: 6 line(s)"));
}

TEST_F(ExceptionRun, AnEmptyTableWritesTheHeadingsOnly)
{
    // With no employees the text file ends at its column header line and the CSV holds its heading
    // alone.
    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, line("Ng", "07:00:00", Good)).ok());

    EXPECT_TRUE(t.folder.read(ExceptTxt).endsWith("\r\n  #         USER                ID#           WLR\r\n"));
    EXPECT_EQ(t.folder.read(ExceptCsv).count('\n'), 1);
}

// Rows are written a block at a time; every row of a long report arrives once, in order, in
// both files, with nothing after the last.
TEST_F(ExceptionRun, ALongReportListsEveryRowInOrder)
{
    // Three thousand untested employees with an empty log make every row xxx, spread over several
    // blocks of rows.
    constexpr int Employees = 3000;
    for (int n = 0; n < Employees; ++n) {
        const QByteArray name = "N" + QByteArray::number(n);
        addEmployee(name.constData(), ("A-" + QByteArray::number(n)).constData(), FlagTrue, FlagTrue);
    }

    ASSERT_TRUE(run(ExceptionReportKind::Exceptions, "").ok());

    const QList<QByteArray> text = textRows();
    const QList<QByteArray> csv = csvRows();
    ASSERT_EQ(text.size(), Employees);
    ASSERT_EQ(csv.size(), Employees);
    const QList<QByteArray> lines = t.folder.read(ExceptTxt).split('\n');
    for (const int n : {0, 1000, Employees - 1}) {
        SCOPED_TRACE(n);
        const QByteArray number = QByteArray::number(n + 1);
        EXPECT_EQ(text[n], "xxx");
        // The final piece of the split is empty, so row n sits at lines.size() - 1 - Employees +
        // n; its number is right-justified in five characters and followed by two blanks.
        EXPECT_TRUE(lines[lines.size() - 1 - Employees + n].startsWith(number.rightJustified(5, ' ') + "  N"));
        EXPECT_EQ(csv[n], " " + number + ", N" + QByteArray::number(n) + ", Al, A-" + QByteArray::number(n) + ", xxx");
    }
}

TEST_F(ExceptionRun, AFailedReadLeavesNoPairBehind)
{
    // There is no log, so the twice-tested read fails. The box, answered OK, shows the same
    // message, which carries an error number and the writer's name, and the previous pair is
    // removed.
    addEmployee("Ng", "A-1", FlagTrue, FlagTrue);
    t.folder.write(ExceptTxt, "the last report\r\n");
    t.folder.write(ExceptCsv, "its twin\r\n");
    t.ui.boxAnswers.push_back(BoxAnswer::Ok);

    const ReportStatus status = test::RunToEnd(t.program, ExceptionReportToRun(t.program, parameters, ExceptionReportKind::NotTestedTwice));

    EXPECT_FALSE(status.ok());
    const QString expected = QStringLiteral(" Error opening ") + t.folder.path()
                             + QStringLiteral("LOG.TXT to read: Error #  53 was generated by WriteTwiceTestedReport\r");
    EXPECT_TRUE(status.failure.startsWith(expected)) << status.failure.toStdString();
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, status.failure);
    EXPECT_FALSE(t.folder.exists(ExceptTxt));
    EXPECT_FALSE(t.folder.exists(ExceptCsv));
    EXPECT_EQ(t.ui.busyDepth, 0);
}

TEST_F(ExceptionRun, AMissingReportFolderFailsWithTheTextFileMessage)
{
    // The text file's folder does not exist, so opening it fails first, and the earlier CSV twin
    // is removed too.
    t.program.files.ExceptTxtPath = t.folder.path() + QStringLiteral("missing/EXCEPT.TXT");
    t.folder.write(ExceptCsv, "the last twin\r\n");

    const ReportStatus status = run(ExceptionReportKind::Exceptions, "");

    EXPECT_TRUE(status.failure.startsWith(QStringLiteral(" Error opening exception report file to write: Error # ")))
        << status.failure.toStdString();
    EXPECT_FALSE(t.folder.exists(ExceptCsv));
}

// An unattended run has nobody to press OK: its failure goes to the operations log.
TEST_F(ExceptionRun, AnUnattendedRunNeverWaitsForAKey)
{
    // With no log the run fails, yet no box is shown; the message is found in the operations log
    // instead.
    test::RunToEnd(t.program, ExceptionReportToRun(t.program, parameters, ExceptionReportKind::Exceptions), ReportAudience::Unattended);

    EXPECT_TRUE(t.ui.boxes.empty());
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains(" Error opening "));
}

struct TwiceCase {
    const char* what;
    Flag wrist;
    Flag foot;
    QByteArray log;
    const char* textRow;  // "" when not listed
    const char* csvRow;
};

// Two passing tests must lie more than three hours apart, their times read to the minute.
TEST_F(ExceptionRun, NotTestedTwiceAsksForTwoPassesMoreThanThreeHoursApart)
{
    // Pass times are cut to the minute before they are compared. 06:10:00 and 09:10:01 become
    // 06:10 and 09:10, exactly three hours, so that employee is listed. 06:10:59 and 09:11:00
    // become three hours and one minute apart and pass. File order does not matter.
    const TwiceCase cases[] = {
        {"exactly three hours apart", FlagTrue, FlagTrue, line("Ng", "06:10:00", Good) + line("Ng", "09:10:00", Good),
         "ggg  06:10  09:10", " 1, Ng, Al, A-1, ggg,  06:10,  09:10"},
        {"2:59:59 apart", FlagTrue, FlagTrue, line("Ng", "06:10:00", Good) + line("Ng", "09:09:59", Good),
         "ggg  06:10  09:09", " 1, Ng, Al, A-1, ggg,  06:10,  09:09"},
        {"3:00:01 apart within the same minutes: three hours", FlagTrue, FlagTrue,
         line("Ng", "06:10:00", Good) + line("Ng", "09:10:01", Good), "ggg  06:10  09:10",
         " 1, Ng, Al, A-1, ggg,  06:10,  09:10"},
        {"3:00:01 apart across a minute: three hours and one minute", FlagTrue, FlagTrue,
         line("Ng", "06:10:59", Good) + line("Ng", "09:11:00", Good), "", ""},
        {"the later one first in the file", FlagTrue, FlagTrue,
         line("Ng", "09:11:00", Good) + line("Ng", "06:10:00", Good), "", ""},
        {"one pass", FlagTrue, FlagTrue, line("Ng", "06:10:00", Good), "ggg  06:10       ",
         " 1, Ng, Al, A-1, ggg,  06:10"},
        {"twice, then a failure: the marks list", FlagTrue, FlagTrue,
         line("Ng", "06:10:00", Good) + line("Ng", "09:11:00", Good) + line("Ng", "10:00:00", "Wok, Lok, Rhi, 0, 0, 0"),
         "ggH  06:10  09:11", " 1, Ng, Al, A-1, ggH,  06:10,  09:11"},
        {"not tested", FlagTrue, FlagTrue, "", "xxx              ", " 1, Ng, Al, A-1, xxx"},
        {"tests at the very start and stop do not count", FlagTrue, FlagTrue,
         line("Ng", "06:00:00", Good) + line("Ng", "18:00:00", Good), "xxx              ", " 1, Ng, Al, A-1, xxx"},
        {"a test within the start's minute is at the start", FlagTrue, FlagTrue,
         line("Ng", "06:00:30", Good) + line("Ng", "17:59:59", Good), "ggg  17:59       ",
         " 1, Ng, Al, A-1, ggg,  17:59"},
        {"the minute after the start counts", FlagTrue, FlagTrue,
         line("Ng", "06:01:00", Good) + line("Ng", "17:59:59", Good), "", ""},
        {"wrist only: a good wrist passes whatever the feet", FlagTrue, FlagFalse,
         line("Ng", "06:10:00", "Wok, Llo, Rhi, 0, 0, 0") + line("Ng", "09:11:00", "Wok, L- , R- , 0, 0, 0"), "", ""},
        {"wrist only: good feet do not pass", FlagTrue, FlagFalse,
         line("Ng", "06:10:00", "Wlo, Lok, Rok, 0, 0, 0") + line("Ng", "09:11:00", "Wlo, Lok, Rok, 0, 0, 0"),
         "Lgg              ", " 1, Ng, Al, A-1, Lgg"},
        {"nothing required: good feet pass", FlagFalse, FlagFalse,
         line("Ng", "06:10:00", "W- , Lok, Rok, 0, 0, 0") + line("Ng", "09:11:00", "Wok, Llo, Rok, 0, 0, 0"), "", ""},
        {"nothing required: one good foot does not", FlagFalse, FlagFalse,
         line("Ng", "06:10:00", "W- , Lok, Rok, 0, 0, 0") + line("Ng", "09:11:00", "W- , Llo, Rok, 0, 0, 0"),
         "-Lg  06:10       ", " 1, Ng, Al, A-1, -Lg,  06:10"},
        {"a low strap not required lists in neither file", FlagFalse, FlagTrue,
         line("Ng", "06:10:00", "Wlo, Lok, Rok, 0, 0, 0") + line("Ng", "09:11:00", "Wlo, Lok, Rok, 0, 0, 0"), "", ""},
    };
    for (const TwiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        t.program.employees.clear();
        addEmployee("Ng", "A-1", c.wrist, c.foot);

        ASSERT_TRUE(run(ExceptionReportKind::NotTestedTwice, c.log).ok());

        EXPECT_EQ(textRows(), *c.textRow ? QList<QByteArray>{c.textRow} : QList<QByteArray>());
        EXPECT_EQ(csvRows(), *c.csvRow ? QList<QByteArray>{c.csvRow} : QList<QByteArray>());
    }
}

TEST_F(ExceptionRun, APeriodLongerThanADayShowsTimesOfDay)
{
    addEmployee("Ng", "A-1", FlagTrue, FlagTrue);
    // The period now runs to the 17th. The pass is shown as its time of day, 08:00 on the 16th,
    // and the marks come from the last line, Lgg on the 17th.
    parameters.ReportStop = at(3, 17, 18, 0);
    const QByteArray log = line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0")
                           + "Ng, Al, A-1, 03-16-2026, 08:00:00, " + Good + "\r\n"
                           + "Ng, Al, A-1, 03-17-2026, 07:30:00, Wlo, Lok, Rok, 0, 0, 0\r\n";

    ASSERT_TRUE(run(ExceptionReportKind::NotTestedTwice, log).ok());

    EXPECT_EQ(textRows(), QList<QByteArray>({"Lgg  08:00       "}));
}

// The writer works on what was taken when the run was prepared, on any thread.
TEST_F(ExceptionRun, TheReportIsWrittenFromTheSnapshotTakenBeforeIt)
{
    addEmployee("Ng", "A-1", FlagTrue, FlagTrue);
    t.folder.write(QStringLiteral("LOG.TXT"), line("Ng", "07:00:00", "Wlo, Lok, Rok, 0, 0, 0"));
    // After the job is taken, the name and failures-only setting change. Written on another
    // thread, the report still shows Ng and the "S=Sick" legend, so the writer uses only the
    // snapshot.
    const ExceptionReportJob job = PrepareExceptionReport(t.program, parameters, ExceptionReportKind::Exceptions);
    t.program.employees[0].EmpLastName = QStringLiteral("Changed");
    t.program.settings.ShowFailedOnly = FlagTrue;

    ReportStatus status;
    std::thread worker([&] { status = WriteExceptionReport(job); });
    worker.join();

    ASSERT_TRUE(status.ok()) << status.failure.toStdString();
    EXPECT_EQ(csvRows(), QList<QByteArray>({" 1, Ng, Al, A-1, Lgg"}));
    EXPECT_TRUE(t.folder.read(ExceptTxt).contains("S=Sick"));
}

// A large log is read in parts side by side; the findings must be those of one pass in file
// order: the last line of an employee decides the marks wherever the parts are cut.
TEST(ExceptionFindings, ALogReadInPartsGivesWhatOnePassGives)
{
    test::TestProgram t;
    std::vector<EmployeeRecord> employees;
    // Forty employees with differing requirements. The log names Last0 to Last41, so two names
    // match nobody, and dates run from the 14th to the 16th.
    for (int n = 0; n < 40; ++n) {
        employees.push_back(test::EmployeeBuilder()
                                .names(QStringLiteral("Last") + QString::number(n), "First")
                                .id(QStringLiteral("A-") + QString::number(n))
                                .required(toFlag(n % 2), toFlag(n % 3 != 0))
                                .build());
    }
    // A fixed seed makes the random log the same on every run.
    QRandomGenerator random(20260315);
    const char* const wrist[] = {"Wok", "Wlo", "Whi", "W- ", "ComFail", "Out"};
    const char* const left[] = {"Lok", "Llo", "Lhi", "L- "};
    const char* const right[] = {"Rok", "Rlo", "Rhi", "R- "};
    QByteArray log;
    for (int line = 0; line < 60000; ++line) {
        const int hour = random.bounded(24);
        QByteArray text = "Last" + QByteArray::number(random.bounded(42)) + ", First, A-1, 03-"
                          + QByteArray::number(14 + random.bounded(3)) + "-2026, " + QByteArray::number(hour).rightJustified(2, '0')
                          + ":" + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + ":"
                          + QByteArray::number(random.bounded(60)).rightJustified(2, '0') + ", ";
        const int w = random.bounded(6);
        if (w >= 4)
            text += QByteArray(wrist[w]) + ", *, *,     *,     *,     *";
        else
            text += QByteArray(wrist[w]) + ", " + left[random.bounded(4)] + ", " + right[random.bounded(4)] + ", 1, 2, 3";
        // About one line in 500 is cut at a random length, so damaged lines fall at random places
        // in the parts.
        if (random.bounded(500) == 0)
            text.truncate(random.bounded(int(text.size())));
        log += text + "\r\n";
    }
    t.folder.write(QStringLiteral("LOG.TXT"), log);
    const QString path = t.folder.path() + QStringLiteral("LOG.TXT");
    for (const ExceptionReportKind kind : {ExceptionReportKind::Exceptions, ExceptionReportKind::NotTestedTwice}) {
        ExceptionLogRequest request;
        request.kind = kind;
        request.start = ToWallSeconds(at(3, 14, 20, 0));
        request.stop = ToWallSeconds(at(3, 16, 4, 0));
        request.currentYear = 2026;
        ExceptionLogResult whole;
        ExceptionLogResult parts;
        int error = 0;
        // A minimum part larger than the log forces one pass; 4096 bytes forces many parts, whose
        // merged results must match it exactly, skip count included.
        request.minimumPartBytes = log.size() + 1;
        ASSERT_TRUE(ReadExceptionFindings(path, CodePage::Windows1252, employees, request, whole, {}, error));
        request.minimumPartBytes = 4096;
        ASSERT_TRUE(ReadExceptionFindings(path, CodePage::Windows1252, employees, request, parts, {}, error));

        // This check makes sure some lines really were damaged, so the equal skip counts mean
        // something.
        EXPECT_GT(whole.skippedLines, 0);
        EXPECT_EQ(parts.skippedLines, whole.skippedLines);
        ASSERT_EQ(parts.employees.size(), employees.size());
        int testedTwice = 0;
        for (size_t e = 0; e < employees.size(); ++e) {
            SCOPED_TRACE(e);
            EXPECT_EQ(parts.employees[e].marks, whole.employees[e].marks);
            EXPECT_EQ(parts.employees[e].firstPass, whole.employees[e].firstPass);
            EXPECT_EQ(parts.employees[e].lastPass, whole.employees[e].lastPass);
            testedTwice += whole.employees[e].testedTwice();
        }
        if (kind == ExceptionReportKind::NotTestedTwice) {
            // At least one employee must be tested twice, so the pass times compared above include
            // real values.
            EXPECT_GT(testedTwice, 0);
        }
    }
}

// The findings of the log in `t`'s folder, in the code page, from 05:00 to 18:00 on 15 March.
ExceptionLogResult findingsOnMarch15(const test::TestProgram& t, const std::vector<EmployeeRecord>& employees,
                                     ExceptionReportKind kind)
{
    ExceptionLogRequest request;
    request.kind = kind;
    request.start = ToWallSeconds(at(3, 15, 5, 0));
    request.stop = ToWallSeconds(at(3, 15, 18, 0));
    request.currentYear = 2026;
    ExceptionLogResult found;
    int error = 0;
    EXPECT_TRUE(ReadExceptionFindings(t.folder.path() + QStringLiteral("LOG.TXT"), CodePage::Windows1252, employees,
                                      request, found, {}, error));
    return found;
}

// Lines of the period wait for their employee in groups; the last of many lines still decides
// the marks, the passes span all of them, and lines of no employee in between change nothing.
TEST(ExceptionFindings, TheLastOfManyLinesDecidesWhateverLinesAreFoundTogether)
{
    test::TestProgram t;
    const std::vector<EmployeeRecord> employees = {
        test::EmployeeBuilder().names("Ng", "Al").id("A-1").required(FlagTrue, FlagTrue).build()};
    const char* const statuses[] = {"Wok, Lok, Rok", "Wlo, Lok, Rok", "Wok, Llo, Rhi"};
    QByteArray log;
    for (int n = 0; n < 75; ++n) {
        const QByteArray time = QByteArray::number(6 + n / 60).rightJustified(2, '0') + ":"
                                + QByteArray::number(n % 60).rightJustified(2, '0') + ":00";
        log += "Ng, Al, A-1, 03-15-2026, " + time + ", " + statuses[n % 3] + ", 1, 2, 3\r\n";
        if (n % 3 == 0)
            log += "Nobody, Al, A-9, 03-15-2026, " + time + ", Wlo, Llo, Rlo, 1, 2, 3\r\n";
    }
    t.folder.write(QStringLiteral("LOG.TXT"), log);
    const ExceptionLogResult found = findingsOnMarch15(t, employees, ExceptionReportKind::NotTestedTwice);

    ASSERT_EQ(found.employees.size(), 1u);
    EXPECT_EQ(found.employees[0].marks, (std::array<char, 3>{'g', 'L', 'H'}));
    EXPECT_EQ(found.employees[0].firstPass, ToWallSeconds(at(3, 15, 6, 0)));
    EXPECT_EQ(found.employees[0].lastPass, ToWallSeconds(at(3, 15, 7, 12)));
}


// A line finds its employee in any letter case, also by a name in other letters than ASCII or
// one the code page cannot write, among ASCII lines looked up in the same group.
TEST(ExceptionFindings, ALineFindsItsEmployeeByANameInOtherLettersAsByAPlainOne)
{
    test::TestProgram t;
    std::vector<EmployeeRecord> employees;
    // All four employees share the id A-1, so only the names can tell their lines apart.
    const char* const names[][2] = {{"Müller", "Zoë"}, {"Łoś", "Jan"}, {"Smith", "John"}, {"Ng", "Li"}};
    for (const auto& [last, first] : names)
        employees.push_back(test::EmployeeBuilder().names(last, first).id("A-1").required(FlagTrue, FlagTrue).build());
    const QString lines[] = {
        QStringLiteral("MÜLLER, ZOË, A-1, 03-15-2026, 06:00:00, Wlo, Lok, Rhi, 1, 2, 3"),
        // The stations write a letter their code page lacks as "?", in the letter case they met.
        QStringLiteral("?o?, Jan, A-1, 03-15-2026, 06:01:00, Wok, Llo, Rok, 1, 2, 3"),
        QStringLiteral("?O?, JAN, A-1, 03-15-2026, 06:02:00, Whi, Lhi, Rhi, 1, 2, 3"),
        QStringLiteral("sMITH, jOHN, A-1, 03-15-2026, 06:03:00, ComFail, *, *,     *,     *,     *"),
    };
    QString log;
    for (const QString& line : lines)
        log += line + QStringLiteral("\r\n");
    // Writing in the code page turns the letters it lacks into "?"; "?o?, Jan" finds Łoś, Jan,
    // while "?O?, JAN" finds nobody, so employee 1 keeps gLg and Ng, with no line, stays xxx.
    t.folder.write(QStringLiteral("LOG.TXT"), encodeText(log, CodePage::Windows1252));
    const ExceptionLogResult found = findingsOnMarch15(t, employees, ExceptionReportKind::Exceptions);

    ASSERT_EQ(found.employees.size(), employees.size());
    EXPECT_EQ(found.employees[0].marks, (std::array<char, 3>{'L', 'g', 'H'}));
    EXPECT_EQ(found.employees[1].marks, (std::array<char, 3>{'g', 'L', 'g'}));
    EXPECT_EQ(found.employees[2].marks, (std::array<char, 3>{'*', '*', '*'}));
    EXPECT_EQ(found.employees[3].marks, (std::array<char, 3>{'x', 'x', 'x'}));
}


// The moment a line's date and time stand for, in the stations' form and in the other forms a
// log may hold, and a line whose time has no ":" passed over.
TEST(ExceptionFindings, TheMomentOfALineIsReadFromEachFormOfDateAndTime)
{
    struct Case {
        const char* what;
        const char* dateAndTime;
        QDateTime moment;  // invalid: the line is passed over and counted
    };
    // An invalid moment means the line must give no pass and one skipped line. An hour and minute
    // out of range become 00:00, which still falls in the period from the 14th at noon to the 16th
    // at noon.
    const Case cases[] = {
        {"the stations' form", "03-15-2026, 07:05:00", at(3, 15, 7, 5)},
        {"an hour of one digit", "03-15-2026, 7:05:00", at(3, 15, 7, 5)},
        {"a minute of one digit", "03-15-2026, 07:5", at(3, 15, 7, 5)},
        {"an hour and a minute out of range count as 0", "03-15-2026, 25:70:00", at(3, 15, 0, 0)},
        {"a time without a colon", "03-15-2026, 0705", QDateTime()},
        {"a month of one digit", "3-15-2026, 07:05:00", at(3, 15, 7, 5)},
        {"a two-digit year", "03-15-26, 07:05:00", at(3, 15, 7, 5)},
        {"slashes", "03/15/2026, 07:05:00", at(3, 15, 7, 5)},
        {"the next day, after a line of this day", "03-16-2026, 07:05:00", at(3, 16, 7, 5)},
    };
    test::TestProgram t;
    const std::vector<EmployeeRecord> employees = {
        test::EmployeeBuilder().names("Ng", "Al").id("A-1").required(FlagTrue, FlagTrue).build()};
    ExceptionLogRequest request;
    request.kind = ExceptionReportKind::NotTestedTwice;
    request.start = ToWallSeconds(at(3, 14, 12, 0));
    request.stop = ToWallSeconds(at(3, 16, 12, 0));
    request.currentYear = 2026;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A line of another day first, so that the date read before differs.
        t.folder.write(QStringLiteral("LOG.TXT"), QByteArray("Ng, Al, A-1, 01-02-2026, 07:00:00, Wok, Lok, Rok, 1, 2, 3\r\n")
                                                      + "Ng, Al, A-1, " + c.dateAndTime + ", Wok, Lok, Rok, 1, 2, 3\r\n");
        ExceptionLogResult found;
        int error = 0;
        ASSERT_TRUE(ReadExceptionFindings(t.folder.path() + QStringLiteral("LOG.TXT"), CodePage::Windows1252,
                                          employees, request, found, {}, error));
        // NoPass stands in the result when no line passed.
        const WallSeconds expected = c.moment.isValid() ? ToWallSeconds(c.moment) : ExceptionFindings::NoPass;
        EXPECT_EQ(found.employees[0].lastPass, expected);
        EXPECT_EQ(found.skippedLines, c.moment.isValid() ? 0 : 1);
    }
}

}  // namespace
}  // namespace korvale
