/*
 * Tests the attendance report, which asks for a year, reads the log for one employee from the
 * names table and writes ATTEND.TXT and ATTEND.CSV. The golden cases compare both files byte for
 * byte with hand-made folders. The AttendanceRun fixture builds a two-employee table and feeds
 * each run a log and a year answer through the test UI. Its month() helper reads back one month's
 * row of letters from ATTEND.TXT. A report is also prepared and written in two steps, the second
 * on a worker thread, to show the writer works only from the prepared job.
 */
#include "reports/AttendanceReport.h"

#include "CaseFolders.h"
#include "EmployeeBuilder.h"
#include "ReportFixture.h"
#include "TestProgram.h"
#include "Utf16Text.h"
#include "common/NamesFile.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvale {
namespace {

const QString AttendTxt = QStringLiteral("ATTEND.TXT");
const QString AttendCsv = QStringLiteral("ATTEND.CSV");
using test::LogTxt;

// The year field is the raw answer text given to the "Year?" prompt, so it can carry blanks, as "
// 2026" does.
struct GoldenCase {
    const char* folder;
    qint32 employee;
    const char* year;
};

// Each case folder holds the pair the report must write from the shared names file and log,
// laid out by hand: this year's tests over leave letters, and a year without tests.
TEST(AttendanceReport, EachCaseFolderIsWrittenByteForByteFromTheSharedFixture)
{
    const GoldenCase cases[] = {
        {"smith-this-year", 0, " 2026"},
        {"vance-last-year", 6, "2025"},
    };
    test::ForEachCaseFolder("AttendanceReport", cases, [&](const GoldenCase& c, const test::FolderCase& folder) {
        test::TestProgram t;
        ASSERT_TRUE(test::CopySharedFixture(t.folder, {test::NamesTxt, LogTxt}));
        // The clock falls in March, and ReportMonth is expected to come back as 3. It follows
        // today's month, not the chosen year.
        t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(7, 30, 15)));
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        ReportParameters parameters;
        parameters.ReportEmployeeIndex = c.employee;
        // This is the one queued answer, taken by the single "Year?" prompt that the test expects
        // below.
        t.ui.inputAnswers.push_back(QString::fromLatin1(c.year));

        const ReportStatus status = RunAttendanceReport(t.program, parameters);

        EXPECT_TRUE(status.ok()) << status.failure.toStdString();
        EXPECT_EQ(status.skippedLogLines, 0);
        EXPECT_EQ(parameters.ReportMonth, 3);
        EXPECT_TRUE(folder.matches(t.folder));
        EXPECT_EQ(t.ui.inputPrompts, std::vector<QString>{QStringLiteral("Year?")});
        EXPECT_TRUE(t.ui.boxes.empty());
        // Zero means every busy indication the report opened was closed again.
        EXPECT_EQ(t.ui.busyDepth, 0);
    });
}

// Halves round to the even neighbour: 2025.5 gives 2026 and 2024.5 gives 2024. Values outside
// -32768..32767 are refused, and so is zero, including 0.4, which rounds to it. Text after the
// leading number is ignored, as "2027abc" shows.
TEST(AttendanceReport, TheYearIsTheAnswersLeadingNumberRoundedToEven)
{
    const struct {
        const char* answer;
        std::optional<int> year;
    } cases[] = {
        {"2026", 2026},       {" 2025 ", 2025},    {"2025.5", 2026},     {"2024.5", 2024},
        {"2027abc", 2027},    {"-32768", -32768},  {"32767", 32767},     {"32768", std::nullopt},
        {"-32769", std::nullopt}, {"0", std::nullopt}, {"0.4", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"1e9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(AttendanceYearFromAnswer(QString::fromLatin1(c.answer)), c.year);
    }
}

// Index 0 is a second employee whose lines must never mark Smith's rows. Index 1 is Smith, on
// leave 'S' on 2 and 3 March 2026.
class AttendanceRun : public ::testing::Test {
protected:
    AttendanceRun()
    {
        t.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        t.program.employees.append(test::EmployeeBuilder().names("Other", "Olga").id("A-2").build());
        t.program.employees.append(test::EmployeeBuilder()
                                       .names("Smith", "John")
                                       .id("A-1")
                                       .leave('S', QDate(2026, 3, 2), QDate(2026, 3, 3))
                                       .build());
        parameters.ReportEmployeeIndex = 1;
        // The value is set to something other than the expected result, so each test sees the
        // report overwrite it.
        parameters.ReportMonth = 7;  // whatever it held before
    }

    // Each call writes a fresh LOG and queues one year answer. It then runs the whole report,
    // prompt included.
    ReportStatus run(const QByteArray& log, const char* year)
    {
        t.folder.write(LogTxt, log);
        t.ui.inputAnswers.push_back(QString::fromLatin1(year));
        return RunAttendanceReport(t.program, parameters);
    }

    // The letters of a month's row in ATTEND.TXT.
    QByteArray month(int number)
    {
        const QList<QByteArray> lines = t.folder.read(AttendTxt).split('\n');
        QByteArray letters;
        for (qsizetype i = 4; i < lines[5 + number].size() - 1; i += 3)
            letters += lines[5 + number][i];
        return letters;
    }

    test::TestProgram t;
    ReportParameters parameters;
};

// Marks go by month and day, also when the chosen year and this one differ in February's length.
TEST_F(AttendanceRun, TestsMarkTheirMonthAndDayOfTheChosenYearOnly)
{
    // 'A' is the plain letter, 'S' a leave day and '*' a day with a log line. For example, the
    // first case gives "A*SA**": 1 March plain, 2 March a test over the leave, 3 March leave only,
    // 5 and 6 March a ComFail and an Out line.
    const struct {
        QDate today;
        const char* year;
        QByteArray log;
        int markedMonth;
        QByteArray letters;  // of that month
    } cases[] = {
        // Any line of the employee marks its day over the leave letter: a test, a failed
        // communication, an exit.
        {QDate(2026, 3, 20), "2026",
         "Smith, John, A-1, 03-02-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Smith, John, A-1, 03-05-2026, 08:00:00, ComFail, *, *, *, *, *\r\n"
         "Smith, John, A-1, 03-06-2026, 17:00:00, Out, *, *, *, *, *\r\n",
         3, "A*SA**AAAAAAAAAAAAAAAAAAAAAAAAA"},
        // A leap year's 1 March shown in a common year stays on 1 March; its 29 February has
        // no day to mark.
        {QDate(2026, 3, 20), "2024",
         "Smith, John, A-1, 02-29-2024, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Smith, John, A-1, 03-01-2024, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n",
         3, "*SSAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {QDate(2026, 3, 20), "2024",
         "Smith, John, A-1, 02-28-2024, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n",
         2, "AAAAAAAAAAAAAAAAAAAAAAAAAAA*"},
        // A common year's 1 March shown in a leap year, where the calendar's letters (which
        // hold no year) have moved a day on.
        {QDate(2028, 5, 1), "2027",
         "Smith, John, A-1, 03-01-2027, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n",
         3, "*SAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        // Lines of other years, other letter case or another ID mark nothing.
        {QDate(2026, 3, 20), "2026",
         "Smith, John, A-1, 03-01-2025, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "SMITH, John, A-1, 03-04-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Smith, john, A-1, 03-04-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Smith, John, a-1, 03-04-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Smith, John, B-1, 03-04-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
         "Other, Olga, A-2, 03-04-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n",
         3, "ASSAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log.toStdString());
        // The clock is reset for each case because the rows and ReportMonth follow today's date.
        t.clock.set(QDateTime(c.today, QTime(9, 0)));

        ASSERT_TRUE(run(c.log, c.year).ok());

        EXPECT_EQ(month(c.markedMonth), c.letters);
        // ReportMonth takes today's month even when the marked month differs, as in the February
        // case.
        EXPECT_EQ(parameters.ReportMonth, c.today.month());
    }
}

// The chosen year is 2027 but today is in 2028, a leap year. The heading names 2028 and February
// has 29 letters.
TEST_F(AttendanceRun, TheMonthRowsAreThoseOfThisYear)
{
    t.clock.set(QDateTime(QDate(2028, 1, 5), QTime(9, 0)));
    ASSERT_TRUE(run("", "2027").ok());

    EXPECT_TRUE(t.folder.read(AttendTxt).startsWith(QByteArray(28, ' ') + "Leave Status in 2028 for John Smith ID# A-1\r\n"));
    const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(month(m).size(), lengths[m - 1]) << m;
    // The CSV has a first-name line and one line per month with a comma per day, ending in a
    // newline, so the split gives 14 pieces. February has 29 commas and December 31.
    const QList<QByteArray> csv = t.folder.read(AttendCsv).split('\n');
    ASSERT_EQ(csv.size(), 14);
    EXPECT_EQ(csv[0], "John\r");
    EXPECT_EQ(csv[2].count(','), 29);
    EXPECT_EQ(csv[12].count(','), 31);
}

// Only the chosen employee's undated lines are counted. Smith's two broken lines make 2, while
// Olga's line and the blank line are not counted. The dated line still marks 9 March.
TEST_F(AttendanceRun, AnEmployeeLineWithoutADateIsPassedOverAndCounted)
{
    const ReportStatus status = run("Smith, John, A-1, 03-0\r\n"
                                    "Smith, John, A-1\r\n"
                                    "Other, Olga, A-2, not a date\r\n"
                                    "\r\n"
                                    "Smith, John, A-1, 03-09-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n",
                                    "2026");

    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.skippedLogLines, 2);
    EXPECT_EQ(month(3), "ASSAAAAA*AAAAAAAAAAAAAAAAAAAAAA");
    EXPECT_TRUE(t.folder.read(QStringLiteral("OPERATION.TXT")).contains("2 line(s) of the test log"));
}

// The names are compared as the log holds them, in the code page or in UTF-16.
TEST_F(AttendanceRun, NamesBeyondAsciiAreFoundInEitherEncodingOfTheLog)
{
    // The log names Müller, Zoë on 9 March and Muller, Zoe on 10 March. Only the 9th is marked, so
    // the letters beyond ASCII must match exactly.
    t.program.employees[1].EmpLastName = QStringLiteral("Müller");
    t.program.employees[1].EmpFirstName = QStringLiteral("Zoë");
    const QString log = QStringLiteral("Müller, Zoë, A-1, 03-09-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n"
                                       "Muller, Zoe, A-1, 03-10-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"code page", encodeText(log, CodePage::Windows1252)},
        {"UTF-16", utf16LeMark() + test::encodeUtf16Le(log)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        t.folder.write(LogTxt, f.bytes);
        t.ui.inputAnswers.push_back(QStringLiteral("2026"));

        ASSERT_TRUE(RunAttendanceReport(t.program, parameters).ok());

        EXPECT_EQ(month(3), "ASSAAAAA*AAAAAAAAAAAAAAAAAAAAAA");
        // The heading is written in the Windows-1252 code page whichever encoding the log used.
        EXPECT_TRUE(t.folder.read(AttendTxt).contains(encodeText(QStringLiteral("for Zoë Müller ID# A-1"),
                                                                  CodePage::Windows1252)));
    }
}

// Nothing is written and ReportMonth says so, so that the caller shows no report.
TEST_F(AttendanceRun, NoYearNoEmployeeOrAFailureLeavesTheMonthAtZeroAndNoFiles)
{
    // The first three cases end quietly with no box. An out-of-range year, a missing employee
    // index (2 is past the two-entry table) and a missing log each show one box.
    const struct {
        const char* what;
        std::optional<QString> answer;
        qint32 employee;
        bool logThere;
        const char* box;  // the start of the one message box shown; none when empty
    } cases[] = {
        {"cancelled", std::nullopt, 1, true, ""},
        {"empty answer", QString(), 1, true, ""},
        {"no number", QStringLiteral("last year"), 1, true, ""},
        {"too large", QStringLiteral("40000"), 1, true, "The year 40000 is not a year"},
        {"no such employee", QStringLiteral("2026"), ReportParameters::NoSuchEmployee, true,
         "The employee chosen is not in the names file"},
        {"past the table", QStringLiteral("2026"), 2, true, "The employee chosen is not in the names file"},
        {"no log", QStringLiteral("2026"), 1, false, " Error opening Log file "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own program and folder, so no file from one case is seen by the next.
        test::TestProgram fresh;
        fresh.clock.set(QDateTime(QDate(2026, 3, 20), QTime(14, 5, 9)));
        fresh.program.employees = t.program.employees;
        if (c.logThere)
            fresh.folder.write(LogTxt, "Smith, John, A-1, 03-09-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n");
        // A leftover ATTEND.TXT is written first, to see whether a run removes it.
        fresh.folder.write(AttendTxt, "another employee's report\r\n");
        fresh.ui.inputAnswers.push_back(c.answer);
        // The Ok answer is there for the one box a failing case shows. Quiet cases leave it
        // unused.
        fresh.ui.boxAnswers.push_back(BoxAnswer::Ok);
        parameters.ReportEmployeeIndex = c.employee;
        parameters.ReportMonth = 7;

        EXPECT_FALSE(RunAttendanceReport(fresh.program, parameters).ok());

        EXPECT_EQ(parameters.ReportMonth, 0);
        ASSERT_EQ(fresh.ui.boxes.size(), *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_TRUE(fresh.ui.boxes[0].text.startsWith(QString::fromLatin1(c.box)))
                << fresh.ui.boxes[0].text.toStdString();
        }
        // A run that makes no report leaves the files alone; one that fails takes them away.
        EXPECT_EQ(fresh.folder.exists(AttendTxt), c.logThere);
        EXPECT_FALSE(fresh.folder.exists(AttendCsv));
        EXPECT_EQ(fresh.ui.busyDepth, 0);
    }
}

// The log is read on a worker from the job prepared before it.
TEST_F(AttendanceRun, TheReportIsWrittenFromTheSnapshotTakenBeforeIt)
{
    t.folder.write(LogTxt, "Smith, John, A-1, 03-09-2026, 08:00:00, Wok, Lok, Rok, 1, 2, 3\r\n");
    // 2026 is passed directly as the year, so no prompt is involved. The optional job is empty
    // when there is nothing to write.
    const std::optional<AttendanceReportJob> job = PrepareAttendanceReport(t.program, parameters, 2026);
    ASSERT_TRUE(job);
    // After preparing, Smith's name is changed, so it would no longer match the log. The 9 March
    // mark below shows the job kept the old name.
    t.program.employees[1].EmpLastName = QStringLiteral("Changed");

    ReportStatus status;
    std::thread worker([&] { status = WriteAttendanceReport(*job); });
    worker.join();

    ASSERT_TRUE(status.ok());
    EXPECT_EQ(month(3), "ASSAAAAA*AAAAAAAAAAAAAAAAAAAAAA");
}

}  // namespace
}  // namespace korvale
