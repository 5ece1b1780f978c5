/*
 * Tests the report prompts that fill ReportParameters: month, work group, day, first and last day,
 * start and stop moment, and employee selection. PromptScript stands in for the user. It answers
 * each input box from a queue of scripted answers and records what every box showed. The fixture
 * fixes the clock and uses US English formats, so defaults and short dates are month first and can
 * be checked exactly. Each prompt gets the parameters so far and returns them updated, or nothing
 * when cancelled or refused.
 */
#include "reports/ReportPrompts.h"

#include "FakeClock.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <gtest/gtest.h>

#include <deque>

namespace korvale {
namespace {

// Answers the input boxes from a script and keeps what each box and message box showed.
class PromptScript final : public UserInteraction {
public:
    struct Input {
        QString prompt, title, defaultText;
    };
    // Answers are used from the front, one per input box; std::nullopt stands for the user
    // cancelling the box.
    std::deque<std::optional<QString>> answers;
    std::vector<Input> inputs;
    std::vector<QString> boxes;

    // No prompt here may open a message window, so any call fails the test.
    void showMessageWindow(const MessageWindowRequest&, MessageWindowEvents&) override { ADD_FAILURE(); }
    void closeMessageWindow() override {}
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon, const QString&) override
    {
        // Every message box these prompts show is a plain OK notice, and its text is kept for the
        // test to check.
        EXPECT_EQ(buttons, BoxButtons::Ok);
        boxes.push_back(text);
        return BoxAnswer::Ok;
    }
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        inputs.push_back({prompt, title, defaultText});
        // Running out of answers fails the test and acts as a cancel, so one extra prompt cannot
        // hang the run.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected input box";
            return std::nullopt;
        }
        std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Password requests are always cancelled; none of the prompts tested here is expected to ask
    // for one.
    std::optional<QString> askPassword(const QString&) override { return std::nullopt; }
    void setBusy(bool) override {}
};

class ReportPrompts : public ::testing::Test {
protected:
    Services services() { return {clock, ui, formats}; }

    // The defaults come from this clock: the month box offers its month and the date box offers
    // its day.
    test::FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5))};
    PromptScript ui;
    // In US English short dates are read and written month first, as in 3/15/2026.
    LocaleFormats formats{QLocale(QLocale::English, QLocale::UnitedStates)};
};

TEST_F(ReportPrompts, TheMonthIsTheLeadingNumberRoundedHalfToEvenAndZeroCancels)
{
    struct Case {
        std::optional<QString> answer;
        qint16 stored;  // 0: cancelled
    };
    const Case cases[] = {
        {QStringLiteral(" 3"), 3},  {QStringLiteral("13"), 13}, {QStringLiteral("3.5"), 4},
        {QStringLiteral("2.5"), 2}, {QStringLiteral("7th"), 7}, {QString(), 0},
        {QStringLiteral("abc"), 0}, {std::nullopt, 0},          {QStringLiteral("0.4"), 0},
    };
    // Worked cases: "3.5" gives 4 and "2.5" gives 2, because halves round to even. "7th" gives its
    // leading 7. "0.4" rounds to 0, which cancels like an empty or cancelled box. "13" is kept,
    // because nothing here limits the range.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("(cancel)")).toStdString());
        ui.answers = {c.answer};
        ReportParameters before;
        before.ReportWorkGroup = QStringLiteral("kept");
        const std::optional<ReportParameters> filled = GetReportMonth(services(), before);
        ASSERT_EQ(filled.has_value(), c.stored != 0);
        if (filled) {
            EXPECT_EQ(filled->ReportMonth, c.stored);
            // The prompt changes only the month; other fields come through from the parameters
            // passed in.
            EXPECT_EQ(filled->ReportWorkGroup, QStringLiteral("kept"));
        }
    }
    // Neither "abc" nor "13" brings up a message box; they are cancelled or accepted without a
    // word.
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("Please enter the month number (1-12) for the report."));
    EXPECT_EQ(ui.inputs[0].title, QStringLiteral("Month of report"));
    // The default is the clock's month, padded with a leading blank to two places.
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral(" 3"));
}

TEST_F(ReportPrompts, AMonthBeyondAnyNumberTheReportHoldsIsRefusedWithAMessage)
{
    // 99999 is larger than the qint16 field holding the month, so it is refused with a message
    // instead of being cut short.
    ui.answers = {QStringLiteral("99999")};
    EXPECT_FALSE(GetReportMonth(services(), {}).has_value());
    EXPECT_EQ(ui.boxes, std::vector<QString>{QStringLiteral("Illegal month")});
}

TEST_F(ReportPrompts, TheWorkGroupDefaultMeansEveryGroupAndAnEmptiedBoxCancels)
{
    // The single blank offered as the default stands for every group and is stored as an empty
    // string. A list of groups is kept as typed, and both an emptied box and a cancel return
    // nothing.
    ui.answers = {QStringLiteral(" "), QStringLiteral("ABC; XYZ"), QString(), std::nullopt};
    EXPECT_EQ(GetReportWorkGroup(services(), {})->ReportWorkGroup, QString());
    EXPECT_EQ(GetReportWorkGroup(services(), {})->ReportWorkGroup, QStringLiteral("ABC; XYZ"));
    EXPECT_FALSE(GetReportWorkGroup(services(), {}).has_value());
    EXPECT_FALSE(GetReportWorkGroup(services(), {}).has_value());
    EXPECT_EQ(ui.inputs[0].title, QStringLiteral("Work group designator"));
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral(" "));
    EXPECT_TRUE(ui.inputs[0].prompt.endsWith(QStringLiteral("together with semi-colons, e.g. ABC;CBS;NBC")));
}

TEST_F(ReportPrompts, ADayIsTheLocalesDateWithTheCenturyRuleAndNoTime)
{
    struct Case {
        std::optional<QString> answer;
        QDate stored;  // null: cancelled
        bool illegal;
    };
    const Case cases[] = {
        {QStringLiteral("3/5/2026"), QDate(2026, 3, 5), false},
        // More than 30 years back moves a century forward, however the year was typed.
        {QStringLiteral("3/5/1990"), QDate(2090, 3, 5), false},
        {QStringLiteral("3/5/1996"), QDate(1996, 3, 5), false},
        {QStringLiteral("3/5/96"), QDate(1996, 3, 5), false},
        {QStringLiteral("3/5/2026 17:45"), QDate(2026, 3, 5), false},
        {QStringLiteral("hello"), QDate(), true},
        {QStringLiteral("2/30/2026"), QDate(), true},
        {QString(), QDate(), false},
        {std::nullopt, QDate(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("(cancel)")).toStdString());
        // Boxes are cleared for each case, so the check after it sees only that case's message.
        ui.boxes.clear();
        ui.answers = {c.answer};
        ReportParameters before;
        before.ReportDate = QDate(2020, 1, 1);  // a previous report's day is never kept
        const std::optional<ReportParameters> filled = GetReportDate(services(), before);
        ASSERT_EQ(filled.has_value(), c.stored.isValid());
        if (filled) {
            EXPECT_EQ(filled->ReportDate, c.stored);
        }
        // A day that cannot be read or does not exist, as 2/30 shows, gets an "Illegal date" box;
        // an emptied or cancelled box ends quietly.
        EXPECT_EQ(ui.boxes, c.illegal ? std::vector<QString>{QStringLiteral("Illegal date")} : std::vector<QString>{});
    }
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("Please enter the date of the day to generate a report for "));
    EXPECT_EQ(ui.inputs[0].title, QStringLiteral("Date"));
    // The default is the clock's day in the locale's short form, without the time of day.
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral("3/15/2026"));
}

TEST_F(ReportPrompts, TheFirstAndLastDayFillTheStartAndStopOfThePeriod)
{
    ui.answers = {QStringLiteral("3/1/2026"), QStringLiteral("3/2/2026")};
    const std::optional<ReportParameters> start = GetReportStartDate(services(), {});
    ASSERT_TRUE(start);
    EXPECT_EQ(start->ReportStart, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC));
    // The stop prompt receives the start prompt's result, so the parameters build up from one
    // prompt to the next and the start is kept.
    const std::optional<ReportParameters> stop = GetReportStopDate(services(), *start);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->ReportStart, start->ReportStart);
    EXPECT_EQ(stop->ReportStop, QDateTime(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("Please enter the starting date to generate a report for "));
    EXPECT_EQ(ui.inputs[1].prompt, QStringLiteral("Please enter the stopping date to generate a report for "));
}

TEST_F(ReportPrompts, AMomentKeepsItsTypedTimeOfDay)
{
    struct Case {
        QString answer;
        QDateTime stored;  // invalid: refused
    };
    const auto at = [](QDate d, QTime t) { return QDateTime(d, t, Qt::UTC); };
    // "12:00 am" is midnight, a date alone is midnight, and an hour of 25, or 13 followed by PM,
    // is refused.
    const Case cases[] = {
        {QStringLiteral("3/5/2026 13:45:10"), at(QDate(2026, 3, 5), QTime(13, 45, 10))},
        {QStringLiteral("3/5/1990 13:45:10"), at(QDate(2090, 3, 5), QTime(13, 45, 10))},
        {QStringLiteral("3/5/2026 1:05 PM"), at(QDate(2026, 3, 5), QTime(13, 5))},
        {QStringLiteral("3/5/2026 12:00 am"), at(QDate(2026, 3, 5), QTime(0, 0))},
        {QStringLiteral("3/5/2026"), at(QDate(2026, 3, 5), QTime(0, 0))},
        {QStringLiteral("3/5/2026 25:00"), QDateTime()},
        {QStringLiteral("3/5/2026 13:00 PM"), QDateTime()},
    };
    const QDateTime suggested = at(QDate(2026, 3, 1), QTime(8, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        ui.answers = {c.answer};
        const std::optional<ReportParameters> filled = GetReportStartDateTime(services(), suggested, {});
        ASSERT_EQ(filled.has_value(), c.stored.isValid());
        if (filled) {
            EXPECT_EQ(filled->ReportStart, c.stored);
        }
    }
    EXPECT_EQ(ui.inputs[0].prompt, QStringLiteral("Please enter the starting date and time to generate a report for "));
    // The suggested moment, not the clock, fills the default, written with seconds.
    EXPECT_EQ(ui.inputs[0].defaultText, QStringLiteral("3/1/2026 08:00:00"));

    ui.answers = {QStringLiteral("3/6/2026 17:00")};
    EXPECT_EQ(GetReportStopDateTime(services(), suggested, {})->ReportStop, at(QDate(2026, 3, 6), QTime(17, 0)));
    EXPECT_EQ(ui.inputs.back().prompt, QStringLiteral("Please enter the Stopping date and time to generate a report for "));
}

// A reader that takes short dates day first, on a locale that writes them month first:
// the locale's own 10/12/1999 comes back as December.
TEST_F(ReportPrompts, DayAndMonthAreTurnedWhenTheReaderTakesTheLocalesShortDateTheOtherWay)
{
    // The int argument is ignored; this reader always reads day first and sets the time to
    // midnight UTC.
    const DateTimeReader dayFirst = [](QStringView text, int) {
        return QDateTime(QDate::fromString(text.toString(), QStringLiteral("d/M/yyyy")), QTime(0, 0), Qt::UTC);
    };
    ui.answers = {QStringLiteral("5/3/2026"), QStringLiteral("20/3/2026")};
    // The reader takes "5/3/2026" as the 5th of March, and the prompt turns day and month back to
    // the locale's order. For "20/3/2026" turning would give month 20, so the reader's date
    // stands.
    EXPECT_EQ(GetReportDate(services(), {}, dayFirst)->ReportDate, QDate(2026, 5, 3));
    EXPECT_EQ(GetReportDate(services(), {}, dayFirst)->ReportDate, QDate(2026, 3, 20));
}

TEST_F(ReportPrompts, TheEmployeeSelectionGivesOneEmployeeEveryOneOrNoReport)
{
    using B = EmployeeSelectionButton;
    struct Case {
        B button;
        qint32 position;
        QString text;
        bool report;
        QString name;
        qint32 index;
    };
    // OK with a list position stores that position. With no position (-1), a typed name is kept
    // with NoSuchEmployee, and an empty one means all employees. All ignores both position and
    // text, and Cancel gives no report.
    const Case cases[] = {
        {B::Ok, 4, QStringLiteral("Doe, Jane"), true, QStringLiteral("Doe, Jane"), 4},
        {B::Ok, -1, QStringLiteral("Nobody, Known"), true, QStringLiteral("Nobody, Known"),
         ReportParameters::NoSuchEmployee},
        {B::Ok, -1, QString(), true, QString(), ReportParameters::AllEmployees},
        {B::All, 4, QStringLiteral("Doe, Jane"), true, QString(), ReportParameters::AllEmployees},
        {B::Cancel, 4, QStringLiteral("Doe, Jane"), false, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ReportParameters before;
        // The earlier name and index are replaced in every case that reports, so no earlier choice
        // carries over.
        before.ReportEmployeeName = QStringLiteral("Earlier, Choice");
        before.ReportEmployeeIndex = 9;
        const std::optional<ReportParameters> filled = ApplyEmployeeSelection(c.button, c.position, c.text, before);
        ASSERT_EQ(filled.has_value(), c.report);
        if (filled) {
            EXPECT_EQ(filled->ReportEmployeeName, c.name);
            EXPECT_EQ(filled->ReportEmployeeIndex, c.index);
        }
    }
}

}  // namespace
}  // namespace korvale
