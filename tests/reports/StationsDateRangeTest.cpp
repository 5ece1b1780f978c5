#include "reports/StationsDateRange.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// A line is passed over on its date's digits only when a full reading would find that date
// and find it outside the days; any other line is left to the full reading.
TEST(StationsDateRange, ExcludesOnlyALineWhoseStationsFormDateLiesOutside)
{
    const StationsDateRange march10to16(QDate(2026, 3, 10), QDate(2026, 3, 16));
    const struct {
        const char* line;
        bool excluded;
    } cases[] = {
        {"Smith, John, A-1, 03-10-2026, 08:00:00, Wok", false},
        {"Smith, John, A-1, 03-16-2026, 08:00:00, Wok", false},
        {"Smith, John, A-1, 03-09-2026, 08:00:00, Wok", true},
        {"Smith, John, A-1, 03-17-2026, 08:00:00, Wok", true},
        {"Smith, John, A-1, 03-12-2025, 08:00:00, Wok", true},
        {"Smith, John, A-1, 12-31-2026, 08:00:00, Wok", true},
        {"Smith, John, A-1,\t 01-01-2026 \t, 08:00:00", true},  // blanks and tabs around the date
        {"Smith, John, A-1, 01-01-2026", true},                 // the date ends the line
        {"Smith, John, A-1, 02-29-2024, 08:00:00", true},       // a leap day
        {"Smith, John, A-1, 03-09-1899, 08:00:00", true},       // four year digits as written
        // Not a day of the calendar, or not the stations' form: only a full reading can tell.
        {"Smith, John, A-1, 02-29-2025, 08:00:00", false},
        {"Smith, John, A-1, 04-31-2026, 08:00:00", false},
        {"Smith, John, A-1, 13-01-2026, 08:00:00", false},
        {"Smith, John, A-1, 00-10-2026, 08:00:00", false},
        {"Smith, John, A-1, 03-00-2026, 08:00:00", false},
        {"Smith, John, A-1, 12-30-1899, 08:00:00", false},  // the zero date
        {"Smith, John, A-1, 03-09-0099, 08:00:00", false},  // a year the reading puts in a window
        {"Smith, John, A-1, 3-9-2026, 08:00:00", false},
        {"Smith, John, A-1, 03/09/2026, 08:00:00", false},
        {"Smith, John, A-1, 03-09-20x6, 08:00:00", false},
        // Bytes next to the digits, and bytes outside ASCII, in a digit's or a dash's place.
        {"Smith, John, A-1, 03-0:-2026, 08:00:00", false},
        {"Smith, John, A-1, 0/-09-2026, 08:00:00", false},
        {"Smith, John, A-1, 03-09-202:, 08:00:00", false},
        {"Smith, John, A-1, 03-\xFF" "9-2026, 08:00:00", false},
        {"Smith, John, A-1, 03\xFF" "09-2026, 08:00:00", false},
        {"Smith, John, A-1, 03-09-2026   , 08:00:00", true},
        {"Smith, John, A-1, 03-09-2026 x, 08:00:00", false},
        {"Smith, John, 03-09-2026, 08:00:00", false},
        {"Smith, John, A-1", false},
        {"", false},
        // Lines as long as the log's, whose first commas are found in one sweep: the date's
        // comma within it, after it, or none, the names before it longer than the sweep.
        {"Okafor2, Kim        , ENG-172364         , 03-09-2026, 15:59:02, Wok, Lok, Rok, 011.18, 015.00", true},
        {"Okafor2, Kim        , ENG-172364         , 03-10-2026, 15:59:02, Wok, Lok, Rok, 011.18, 015.00", false},
        {"Washington-Smythe8, Anne Marie, MNT-138614              , 03-17-2026, 07:02:01, Wok, Lok", true},
        {"Washington-Smythe8, Anne Marie, MNT-138614              , 03-16-2026, 07:02:01, Wok, Lok", false},
        {"Washington-Smythe8, Anne Marie-Louise Antoinette, MNT-138614, 03-17-2026", true},
        {"Vanderbilt-Featherstonehaugh-Cholmondeley-Marjoribanks-Worcester, Anne, A-1, 03-17-2026, 08:00:00", true},
        {"Washington-Smythe8, Anne Marie, MNT-138614         , 02-30-2026, 07:02:01, Wok, Lok, Rok", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(march10to16.excludes(c.line), c.excluded) << c.line;

    const QByteArrayView early("Smith, John, A-1, 01-02-1900, 08:00:00");
    EXPECT_FALSE(StationsDateRange(QDate(), QDate(2026, 3, 16)).excludes(early));
    EXPECT_TRUE(StationsDateRange(QDate(1900, 1, 3), QDate(2026, 3, 16)).excludes(early));
    // No last day: every dated line is out.
    EXPECT_TRUE(StationsDateRange(QDate(), QDate()).excludes(early));
    EXPECT_FALSE(StationsDateRange(QDate(), QDate()).excludes("Smith, John, A-1, 02-30-2026, 08:00:00"));
}

// The head of a line passed over is whole only when a comma ends its date, wherever the
// date's comma falls against the first commas' sweep.
TEST(StationsDateRange, ExcludesAWholeHeadOnlyWhenACommaEndsTheDate)
{
    const StationsDateRange march(QDate(2026, 3, 1), QDate(2026, 3, 31));
    const QByteArray padding(40, ' ');
    const struct {
        QByteArray line;
        bool excluded;
    } cases[] = {
        {"Smith, John, A-1, 02-28-2026, 08:00:00", true},
        {"Smith, John, A-1, 02-28-2026 ,", true},
        {"Smith, John, A-1, 02-28-2026", false},
        {"Smith, John, A-1, 02-28-2026  ", false},
        {"Smith, John, A-1, 03-01-2026, 08:00:00", false},
        {"Smith, John" + padding + ", A-1, 02-28-2026, 08:00:00", true},
        {"Smith, John" + padding + ", A-1, 02-28-2026", false},
        {"Smith, John" + padding + padding + ", A-1, 02-28-2026, 08:00:00", true},
        {"Smith, John" + padding + padding + ", A-1, 02-28-2026", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(march.excludesWholeHead(c.line), c.excluded) << c.line.toStdString();
}

}  // namespace
}  // namespace korvale
