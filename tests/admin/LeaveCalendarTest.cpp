// The leave calendar: letters over ranges of dates, the Update's refusals and the yearly
// summary.
#include "admin/LeaveCalendar.h"

#include "common/EmployeeTable.h"
#include "platform/LocaleFormats.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Dates are read in US English form, so the refusals quote today as 3/15/2026.
const LocaleFormats UnitedStates{QLocale(QLocale::English, QLocale::UnitedStates)};
const QDate Today(2026, 3, 15);

// A calendar in which every day holds A, the letter that marked does not count.
QString allA()
{
    return QString(AttendanceLength, QLatin1Char('A'));
}

// The positions (from 1) that do not hold "A".
std::vector<int> marked(const QString& calendar)
{
    std::vector<int> positions;
    for (int i = 0; i < calendar.size(); ++i) {
        if (calendar[i] != QLatin1Char('A'))
            positions.push_back(i + 1);
    }
    return positions;
}

std::vector<int> span(int from, int to)
{
    std::vector<int> positions;
    for (int p = from; p <= to; ++p)
        positions.push_back(p);
    return positions;
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(LeaveCalendar, ARangeMarksTheDayOfTheYearOfEachOfItsDays)
{
    // Each date marks the position of its day of the year, from 1: 1 March is 60 in 2026 and 61 in
    // leap 2028. Stop before start marks only the start day. Days past New Year wrap to positions
    // from 1, so a range of a year or more fills every position of its first year. From 29
    // February 2028 the range runs over 60 to 366, then 1 to 59 of 2029, covering 1 to 366.
    const struct {
        const char* what;
        QDate start;
        QDate stop;
        std::vector<int> positions;
    } cases[] = {
        {"1 to 5 March", {2026, 3, 1}, {2026, 3, 5}, span(60, 64)},
        {"1 to 5 March of a leap year", {2028, 3, 1}, {2028, 3, 5}, span(61, 65)},
        {"one day", {2026, 1, 1}, {2026, 1, 1}, {1}},
        {"stop before start", {2026, 3, 5}, {2026, 3, 1}, {64}},
        {"across a month", {2026, 1, 29}, {2026, 2, 3}, span(29, 34)},
        {"across New Year", {2026, 12, 20}, {2027, 1, 5}, span(1, 5) + span(354, 365)},
        {"across New Year after a leap year", {2028, 12, 30}, {2029, 1, 2}, span(1, 2) + span(365, 366)},
        {"a whole year and more", {2026, 1, 1}, {2027, 6, 30}, span(1, 365)},
        {"a year from a leap day on", {2028, 2, 29}, {2029, 2, 28}, span(1, 366)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString calendar = allA();
        WriteLeaveRange(calendar, QLatin1Char('V'), c.start, c.stop);
        EXPECT_EQ(marked(calendar), c.positions);
        // Writing never changes the length, even for a range longer than a year.
        EXPECT_EQ(calendar.size(), AttendanceLength);
    }
}

TEST(LeaveCalendar, UpdateWritesTheFirstLetterOfTheStatusOrSaysWhatIsWrong)
{
    const QString startIllegal = QStringLiteral("The Start date is illegal.  Use 3/15/2026  format.");
    const QString stopIllegal = QStringLiteral("The Stop date is illegal.  Use 3/15/2026  format.");
    const QString notALetter = QStringLiteral(
        "The status must begin with one of the leave letters A, h, P, V, 4, D, M, T, S, N, U, n or X.");
    // UpdateLeaveCalendar returns an empty text on success, or else the refusal, and writes
    // nothing when it refuses. An empty status writes nothing either. The start date is checked
    // first, so with both dates bad only the start is named, and an empty stop box is illegal
    // here. Sick writes S, but sick is refused because lowercase s is no leave letter, while
    // lowercase h and n are.
    const struct {
        const char* status;
        const char* start;
        const char* stop;
        QString message;
        std::vector<int> positions;
        QChar letter;
    } cases[] = {
        {"Sick", "3/1/2026", "3/5/2026", {}, span(60, 64), u'S'},
        {"n", "12/20/2026", "1/5/2027", {}, span(1, 5) + span(354, 365), u'n'},
        {"", "3/1/2026", "3/5/2026", {}, {}, u'A'},
        {"V", "3/15/2026", "3/15/2026", {}, {74}, u'V'},
        {"V", "soon", "3/5/2026", startIllegal, {}, u'A'},
        {"V", "soon", "later", startIllegal, {}, u'A'},
        {"V", "3/1/2026", "", stopIllegal, {}, u'A'},
        {"sick", "3/1/2026", "3/5/2026", notALetter, {}, u'A'},
        {",", "3/1/2026", "3/5/2026", notALetter, {}, u'A'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.start + " " + c.stop);
        QString calendar = allA();
        EXPECT_EQ(UpdateLeaveCalendar(calendar, QString::fromLatin1(c.status), QString::fromLatin1(c.start),
                                      QString::fromLatin1(c.stop), UnitedStates, Today),
                  c.message);
        EXPECT_EQ(marked(calendar), c.positions);
        for (int p : c.positions)
            EXPECT_EQ(calendar[p - 1], c.letter);
    }
}

TEST(LeaveCalendar, OnlyTheThirteenLeaveLettersAreLeaveLetters)
{
    QString letters;
    // Scans the printable ASCII range and collects the letters in code order, so exactly these
    // thirteen pass.
    for (char16_t c = 32; c < 128; ++c) {
        if (IsLeaveLetter(QChar(c)))
            letters += QChar(c);
    }
    EXPECT_EQ(letters, QStringLiteral("4ADMNPSTUVXhn"));
}

TEST(LeaveCalendar, AStoredCalendarOfTheWrongLengthGivesAWorkingCopyOfTheRightOne)
{
    // The copy is padded with A or cut to AttendanceLength. A stored VV keeps its two letters at
    // the front, and letters past the length are dropped.
    EXPECT_EQ(LeaveCalendarCopy(QByteArray()), allA());
    EXPECT_EQ(LeaveCalendarCopy("VV"), QStringLiteral("VV") + allA().left(AttendanceLength - 2));
    EXPECT_EQ(LeaveCalendarCopy(allA().toLatin1() + "SS"), allA());
}

TEST(LeaveCalendar, TheYearlySummaryPutsEachLetterUnderItsDay)
{
    EmployeeRecord jane;
    jane.EmpFirstName = QStringLiteral("Jane");
    jane.EmpLastName = QStringLiteral("Doe");
    jane.EmpId = QStringLiteral("PRD-1234");
    QString calendar = allA();
    // Positions 32 to 36 are 1 to 5 February. Position 365 is 31 December in 2026, so the S at 366
    // does not appear in that year's summary.
    for (int p = 32; p <= 36; ++p)
        calendar[p - 1] = QLatin1Char('V');
    calendar[365 - 1] = QLatin1Char('h');
    calendar[366 - 1] = QLatin1Char('S');

    const QString text = YearlyLeaveSummary(calendar, 2026, jane);
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    // A title, a blank line, two heading lines, a rule and one line per month make 17 lines, each
    // ending in CR LF.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QString(28, u' ') + QStringLiteral("Leave Status in 2026 for Jane Doe ID# PRD-1234"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString(42, u' ') + QStringLiteral("Day of Month"));
    EXPECT_EQ(lines[3], QStringLiteral("Mo 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
                                       "26 27 28 29 30 31"));
    EXPECT_EQ(lines[4], QString(96, u'-'));
    // Each month line starts with its number and two blanks, then one letter and two blanks per
    // day of that month only: 31 for January, 28 for February of 2026. A day's letter therefore
    // sits at 4 + 3 × (day − 1), under the second digit of its header.
    EXPECT_EQ(lines[5], QStringLiteral("01  ") + QStringLiteral("A  ").repeated(31));
    EXPECT_EQ(lines[6], QStringLiteral("02  ") + QStringLiteral("V  ").repeated(5) + QStringLiteral("A  ").repeated(23));
    EXPECT_EQ(lines[16], QStringLiteral("12  ") + QStringLiteral("A  ").repeated(30) + QStringLiteral("h  "));
    // Each letter stands under the second digit of its day.
    for (int day = 1; day <= 5; ++day)
        EXPECT_EQ(lines[6][lines[3].indexOf(QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'))) + 1], u'V');

    // In a leap year February has 29 days and the year ends at position 366.
    const QStringList leap = YearlyLeaveSummary(calendar, 2028, jane).split(QStringLiteral("\r\n"));
    EXPECT_EQ(leap[6], QStringLiteral("02  ") + QStringLiteral("V  ").repeated(5) + QStringLiteral("A  ").repeated(24));
    EXPECT_EQ(leap[16], QStringLiteral("12  ") + QStringLiteral("A  ").repeated(29) + QStringLiteral("h  S  "));
}

}  // namespace
}  // namespace korvale
