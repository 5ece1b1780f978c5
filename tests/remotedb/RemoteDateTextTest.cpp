/*
 * Checks that `ReadRemoteDateTime` reads each date text form it accepts to the expected moment,
 * and returns an invalid result for impossible or malformed text.
 */
#include "remotedb/RemoteDateText.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(RemoteDateText, EveryFormAStationOrAnotherProgramWritesIsRead)
{
    // The table shows the rules: fractions past milliseconds are cut off (".123456" gives 123 ms),
    // UTC offsets are dropped, spaces are trimmed, and two-digit years read "27" as 2027 and "96"
    // as 1996 with 2026 passed.
    const struct {
        const char* text;
        QDateTime read;
    } cases[] = {
        {"2027-03-15", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"2027-03-15 00:00:00", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"2027-03-15 00:00:00.000", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"2026-03-15 08:30:05.123456", QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5, 123))},
        {"2026-03-15T08:30:05.5", QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5, 500))},
        {"2026-03-15 08:30:05+01", QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5))},
        {"2026-03-15 08:30:05.25-05:30", QDateTime(QDate(2026, 3, 15), QTime(8, 30, 5, 250))},
        {" 3/15/2027 ", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"03/15/27", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"3/5/96", QDateTime(QDate(1996, 3, 5), QTime(0, 0))},
        {"03-15-2026 08:01:02", QDateTime(QDate(2026, 3, 15), QTime(8, 1, 2))},
        {"3.15.2027", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"3/15/2027 12:00:00 AM", QDateTime(QDate(2027, 3, 15), QTime(0, 0))},
        {"3/15/2027 1:30:00 PM", QDateTime(QDate(2027, 3, 15), QTime(13, 30))},
        {"3/15/2027 12:05 pm", QDateTime(QDate(2027, 3, 15), QTime(12, 5))},
        {"2/29/2028", QDateTime(QDate(2028, 2, 29), QTime(0, 0))},
    };
    // The text is printed with any failure, so the failing case is named.
    for (const auto& c : cases)
        EXPECT_EQ(ReadRemoteDateTime(QString::fromLatin1(c.text), 2026), c.read) << c.text;
}

TEST(RemoteDateText, WhatIsNoDateIsNeverReadAsAnotherDay)
{
    // These cover day-first order, 29 February of 2027 (not a leap year), month 13, a missing
    // year, hour 25, "13 PM", "0 AM", trailing words and digits with no separators.
    for (const char* text : {"", "soon", "15/03/2027", "2/29/2027", "2027-02-30", "13/1/2027", "3/15", "2027-03-15 25:00",
                             "3/15/2027 13:00 PM", "3/15/2027 0:30 AM", "3/15/2027 and more", "20270315"})
        EXPECT_FALSE(ReadRemoteDateTime(QString::fromLatin1(text), 2026).isValid()) << text;
}

}  // namespace
}  // namespace korvale
