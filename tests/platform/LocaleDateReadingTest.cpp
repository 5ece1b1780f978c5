/*
 * Checks readLocaleDate against a table of texts and the dates they should give, in three named
 * locales and the C locale, with 2026 as the current year. Each case reads its text through one
 * LocaleFormats. An empty expected QDate means the text must be refused, which covers impossible
 * days, extra fields, five-digit years and unknown month names.
 */
#include "platform/LocaleDateReading.h"

#include "platform/LocaleFormats.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Shared at namespace scope so cases can point at it; the other locales are made inside the test
// that uses them.
const LocaleFormats UnitedStates{QLocale(QLocale::English, QLocale::UnitedStates)};

// In the locale's order, else in the names file's mm/dd/yyyy, which every station takes.
TEST(LocaleDateReading, DatesAreReadInTheLocalesOrder)
{
    const LocaleFormats germany{QLocale(QLocale::German, QLocale::Germany)};
    const LocaleFormats britain{QLocale(QLocale::English, QLocale::UnitedKingdom)};
    const LocaleFormats posix{QLocale::c()};
    // A British "3/15/2026" reads as March only because 15 cannot be a month, while "3/4/2026"
    // keeps the locale's day-first order.
    const struct {
        const LocaleFormats* formats;
        const char* text;
        QDate date;
    } cases[] = {
        {&UnitedStates, "3/15/2026", {2026, 3, 15}},
        {&UnitedStates, " 03-15-2026 ", {2026, 3, 15}},
        {&UnitedStates, "3.15.26", {2026, 3, 15}},
        {&UnitedStates, "3/15", {2026, 3, 15}},
        {&UnitedStates, "2026-03-15", {2026, 3, 15}},
        {&UnitedStates, "March 15, 2026", {2026, 3, 15}},
        {&UnitedStates, "15-Mar-2026", {2026, 3, 15}},
        {&UnitedStates, "Mar 15", {2026, 3, 15}},
        // One or two digits of year: the 30-year window before this year; more: as written.
        {&UnitedStates, "1/5/80", {2080, 1, 5}},
        {&UnitedStates, "1/5/96", {1996, 1, 5}},
        {&UnitedStates, "1/5/95", {2095, 1, 5}},
        {&UnitedStates, "1/5/1980", {1980, 1, 5}},
        {&germany, "15.03.2026", {2026, 3, 15}},
        {&germany, "15. März 2026", {2026, 3, 15}},
        {&britain, "15/03/2026", {2026, 3, 15}},
        {&britain, "3/15/2026", {2026, 3, 15}},
        {&britain, "3/4/2026", {2026, 4, 3}},
        {&posix, "17 Dec 2026", {2026, 12, 17}},
        {&posix, "12/31/2028", {2028, 12, 31}},
        {&posix, "31/12/2028", {2028, 12, 31}},
        {&UnitedStates, "15/3/2026", {}},
        {&UnitedStates, "31/12/2028", {}},
        {&britain, "3/15/26", {}},
        {&britain, "13/15/2026", {}},
        {&UnitedStates, "2/29/2026", {}},
        {&UnitedStates, "2/29/2028", {2028, 2, 29}},
        {&UnitedStates, "", {}},
        {&UnitedStates, "Sick", {}},
        {&UnitedStates, "3/15/2026/1", {}},
        {&UnitedStates, "3/115/2026", {}},
        {&UnitedStates, "3/15/12026", {}},
        {&UnitedStates, "Smarch 15, 2026", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 2026 stands for this year: it fills in a missing year, as in "3/15", and places
        // two-digit years, so 96 gives 1996 while 95 gives 2095.
        EXPECT_EQ(readLocaleDate(*c.formats, QString::fromUtf8(c.text), 2026), c.date);
    }
}

}  // namespace
}  // namespace korvale
