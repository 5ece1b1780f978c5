/*
 * Tests three date helpers: ParseDateMdy, which reads month/day/year text and uses a current year
 * to place short years, FormatDateMMDDYYYY, which always writes MM/DD/YYYY, and FixCenturyYear.
 * The parser accepts several separators and rolls over months and days that are out of range. It
 * returns an invalid QDate for malformed text, for results outside the years the cases allow, and
 * for 12/30/1899. The formatter writes that same text for an invalid date. The round-trip test
 * ties the two together, so a change to either side must keep every written date readable as
 * itself.
 */
#include "common/DateText.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Out-of-range parts carry like a calendar: "13/01/2025" is month 13 of 2025, which is January
// 2026, and "3/0/2025" is the day before 1 March, so 28 February. Fractional parts round half to
// even, so both 1.5 and 2.5 read as month 2. In "100/1/100" the three-digit year stays 100, and
// month 100 counted from January 100 lands on April 108.
TEST(DateText, ParseDateMdyReadsMonthDayYear)
{
    const struct {
        const char16_t* text;
        QDate date;  // invalid: no date
    } cases[] = {
        {u"12/31/2025", QDate(2025, 12, 31)},
        {u"12-31-2025", QDate(2025, 12, 31)},
        {u"12.31.2025", QDate(2025, 12, 31)},
        {u"12\\31\\2025", QDate(2025, 12, 31)},
        {u" 12 / 31 / 2025 ", QDate(2025, 12, 31)},
        {u"12/31-2025", QDate(2025, 12, 31)},        // the separator is looked for again after the month
        {u"12-31-2025 7/8", QDate(2025, 12, 31)},    // read again with dashes only
        {u"1/2/2025 10:15:00", QDate(2025, 1, 2)},
        {u"03/04/2025", QDate(2025, 3, 4)},
        {u"1.5/2/2025", QDate(2025, 2, 2)},          // parts round halves to even
        {u"2.5/2/2025", QDate(2025, 2, 2)},
        {u"100/1/100", QDate(108, 4, 1)},
        // A calendar's carry over.
        {u"13/01/2025", QDate(2026, 1, 1)},
        {u"12/32/2025", QDate(2026, 1, 1)},
        {u"2/29/2024", QDate(2024, 2, 29)},
        {u"2/29/2025", QDate(2025, 3, 1)},
        {u"3/0/2025", QDate(2025, 2, 28)},
        {u"0/15/2025", QDate(2024, 12, 15)},
        {u"-1/5/2025", QDate(2024, 11, 5)},
        // No date.
        {u"/12/31/2025", QDate()},
        {u"12/31", QDate()},
        {u"12//2025", QDate()},
        {u"12/31/", QDate()},
        {u"12/ /2025", QDate()},
        {u"abc", QDate()},
        {u"a/b/c", QDate()},
        {u"Jan/5/2025", QDate()},
        {u"1/5/twenty", QDate()},
        {u"", QDate()},
        {u"12/30/1899", QDate()},                    // the files' "no date"
        {u"1/1/10000", QDate()},
        {u"12/32/9999", QDate()},
        {u"1/1/0099", QDate()},
        {u"1/1/99999999999", QDate()},
        {u"99999999999/1/2025", QDate()},
        {u"1/1e400/2025", QDate()},
    };
    // The text is converted only so that a failing row prints readably.
    for (const auto& c : cases) {
        const std::string text = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(ParseDateMdy(c.text, 2026), c.date) << text;
    }
}

// Years of one or two digits fall in a window that ends 69 years after the current year;
// years of more digits are dates as written, however old.
TEST(DateText, ShortYearsFallInTheThirtyYearWindow)
{
    // With current year 2026, "96" reads as 1996, exactly 30 years back, while "95" would be 31
    // years back and so reads as 2095. Years written with three or four digits are never moved.
    const struct {
        const char16_t* text;
        int currentYear;
        QDate date;
    } cases[] = {
        {u"1/2/03", 2026, QDate(2003, 1, 2)},
        {u"6/1/25", 2026, QDate(2025, 6, 1)},
        {u"6/1/96", 2026, QDate(1996, 6, 1)},   // exactly 30 years back stays
        {u"6/1/95", 2026, QDate(2095, 6, 1)},
        {u"6/1/0", 2026, QDate(2000, 6, 1)},
        {u"6/1/5", 2026, QDate(2005, 6, 1)},
        {u"6/1/31", 2060, QDate(2031, 6, 1)},
        {u"6/1/29", 2060, QDate(2029, 6, 1)},
        {u"6/1/99", 2060, QDate(2099, 6, 1)},
        {u"6/1/1990", 2026, QDate(1990, 6, 1)},
        {u"6/1/1925", 2026, QDate(1925, 6, 1)},
        {u"6/1/1900", 2060, QDate(1900, 6, 1)},
        {u"6/1/2095", 2026, QDate(2095, 6, 1)},
        {u"6/1/125", 2026, QDate(125, 6, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateMdy(c.text, c.currentYear), c.date) << QString::fromUtf16(c.text).toStdString();
}

// German is set as the default locale because its date order and separator differ, so any reliance
// on the locale would show. Years below 1000 are padded to four digits, and an invalid date is
// written as 12/30/1899.
TEST(DateText, FormatDateMMDDYYYYIsFixedWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        QDate date;
        const char* text;
    } cases[] = {
        {QDate(2025, 1, 2), "01/02/2025"},
        {QDate(2025, 12, 31), "12/31/2025"},
        {QDate(100, 3, 4), "03/04/0100"},
        {QDate(), "12/30/1899"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateMMDDYYYY(c.date).toStdString(), c.text);
    // The previous default locale is restored so later tests are not affected by the German one.
    QLocale::setDefault(before);
}

// Every date the writers can store reads back as itself, whatever the current year; no date
// reads back as no date.
TEST(DateText, WrittenDatesReadBackAsThemselves)
{
    // Two current years are used. The formatter always writes four-digit years, so the short-year
    // window must never move a written date.
    for (const int currentYear : {2026, 2090}) {
        for (QDate date(1899, 1, 1); date <= QDate(2101, 12, 31); date = date.addDays(1)) {
            // 30 December 1899 is skipped because its text is the files' marker for no date, and
            // it reads back as invalid.
            if (date == QDate(1899, 12, 30))
                continue;
            // ASSERT stops at the first date that fails, instead of reporting tens of thousands of
            // them.
            ASSERT_EQ(ParseDateMdy(FormatDateMMDDYYYY(date), currentYear), date) << currentYear;
        }
        for (const QDate date : {QDate(100, 1, 1), QDate(999, 7, 4), QDate(1066, 10, 14), QDate(9999, 12, 31)})
            EXPECT_EQ(ParseDateMdy(FormatDateMMDDYYYY(date), currentYear), date);
        EXPECT_FALSE(ParseDateMdy(FormatDateMMDDYYYY(QDate()), currentYear).isValid());
    }
}

// A date more than 30 years before the current year is moved forward one century. A date exactly
// 30 years back, or one in the current year, is kept. 29 February of 2000 becomes 28 February
// 2100, because 2100 is not a leap year. An invalid date stays invalid.
TEST(DateText, FixCenturyYearMovesDatesMoreThanThirtyYearsBack)
{
    const struct {
        QDate date;
        int currentYear;
        QDate fixed;
    } cases[] = {
        {QDate(1995, 6, 1), 2026, QDate(2095, 6, 1)},
        {QDate(1996, 6, 1), 2026, QDate(1996, 6, 1)},
        {QDate(1924, 2, 29), 2026, QDate(2024, 2, 29)},
        {QDate(2000, 2, 29), 2040, QDate(2100, 2, 28)},   // 2100 has no 29 February
        {QDate(2026, 3, 15), 2026, QDate(2026, 3, 15)},
        {QDate(), 2026, QDate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FixCenturyYear(c.date, c.currentYear), c.fixed) << c.date.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace korvale
