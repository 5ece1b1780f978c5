/*
 * These tests fix how an entry typed or scanned at the station is turned into a badge key, how
 * that key is judged, and how the employee table is searched with it. When nothing matches, they
 * also fix which fallback employee catches it and which not-found message is shown. Every helper
 * is a free function that takes the entry, the key or the table together with a Settings value, so
 * each case builds only the settings it needs. The employee-selection type and the reader type
 * (BarCodeFlag) drive most of the branches checked here.
 */
#include "station/EmployeeLookup.h"

#include "IdentStation.h"
#include "common/Settings.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;

// Starts from default Settings and applies only the given selection type, so a case sees what that
// type alone switches on; 2 is used below for a typed badge and 4 for a station that also takes
// names and ID numbers.
Settings settingsForType(qint16 selectionType)
{
    Settings s;
    ApplyEmployeeSelectionType(s, selectionType);
    return s;
}

// Worked examples on "ABCDEFGHIJ": use 6 and skip 2 drop the first two characters and keep the
// next six, giving CDEFGH. Skip -2 drops the last two first (ABCDEFGH), then keeps the last six,
// giving CDEFGH again. A negative use keeps the first characters, and use 0 keeps everything. Only
// readers 0, 1 and 6 are cut; readers 2 to 5 keep the whole entry.
TEST(EmployeeLookup, WedgeAndUsbEntriesAreCutToTheirBadgeKey)
{
    const QString scan = QStringLiteral("ABCDEFGHIJ");
    const struct {
        qint16 reader, use, skip;
        const char* key;
    } cases[] = {
        {1, 6, 2, "CDEFGH"},      // characters 3 to 8
        {1, 6, -2, "CDEFGH"},     // the same, counted from the end
        {1, 12, 0, "ABCDEFGHIJ"}, // more than the scan holds: all of it
        {1, -4, 0, "ABCD"},       // the first 4
        {1, -12, 0, "ABCDEFGHIJ"},
        {1, 6, 0, "EFGHIJ"},      // the last 6
        {1, 6, 5, "EFGHIJ"},      // too many to skip: the last 6
        {1, 4, -9, "ABCD"},       // reaching before the start: from the start
        {0, 6, 2, "CDEFGH"},      // keyboard
        {6, 6, 2, "CDEFGH"},      // USB
        {2, 6, 2, "ABCDEFGHIJ"},  // serial readers typed into the box: the whole entry
        {3, -4, 0, "ABCDEFGHIJ"},
        {4, 6, 2, "ABCDEFGHIJ"},
        {5, 6, 0, "ABCDEFGHIJ"},
        {1, 0, 3, "ABCDEFGHIJ"},
    };
    for (const auto& c : cases) {
        Settings s;
        s.BarCodeFlag = c.reader;
        s.BarcodeUseLastChars = c.use;
        s.BarcodeSkipChars = c.skip;
        EXPECT_EQ(BadgeKeyOf(scan, s), QString::fromLatin1(c.key))
            << "reader " << c.reader << " use " << c.use << " skip " << c.skip;
    }
}

// An empty mask and "0" pass any length. A mask that reads as a number, such as "10" or "7",
// demands exactly that length. "ABCDEFGH" passes at 8 and "abc" at 3.
TEST(EmployeeLookup, TheBadgeMaskTestsTheLengthOfTheEntry)
{
    const struct {
        const char* mask;
        qsizetype length;
        bool passes;
    } cases[] = {
        {"", 5, true},         {"0", 12, true},       {"10", 12, false}, {"10", 10, true},
        {"7", 7, true},        {"7", 8, false},       {"ABCDEFGH", 8, true}, {"12345678", 7, false},
        {"abc", 3, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesBadgeMask(c.length, QString::fromLatin1(c.mask)), c.passes) << c.mask << " " << c.length;
}

// The key (second argument) must be a number, a US-grouped number such as 1,234, or a single word
// with no blank or comma-and-blank. The third argument set to false rejects even a plain number.
TEST(EmployeeLookup, AnEntryCountsAsABadgeNumberWhenItIsANumberOrOneWord)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_TRUE(CountsAsBadgeNumber(QStringLiteral("12345"), QStringLiteral("12345"), true, us));
    EXPECT_TRUE(CountsAsBadgeNumber(QStringLiteral("A1B2"), QStringLiteral("A1B2"), true, us));
    EXPECT_TRUE(CountsAsBadgeNumber(QStringLiteral("1,234"), QStringLiteral("1,234"), true, us));
    EXPECT_FALSE(CountsAsBadgeNumber(QStringLiteral("Doe, Jane"), QStringLiteral("Doe, Jane"), true, us));
    EXPECT_FALSE(CountsAsBadgeNumber(QStringLiteral("Jane Doe"), QStringLiteral("Jane Doe"), true, us));
    // The key decides, not the entry it was cut from.
    EXPECT_TRUE(CountsAsBadgeNumber(QStringLiteral("Jane Doe"), QStringLiteral("Doe"), true, us));
    EXPECT_FALSE(CountsAsBadgeNumber(QStringLiteral("12345"), QStringLiteral("12345"), false, us));
}

// Type 4 compares badges without regard to case and accepts names as "first last" or "last,
// first". It also matches an ID number by its digits, so "55" finds QA-55. The first row that
// matches is returned, and -1 means no row matched.
TEST(EmployeeLookup, TheTableIsSearchedInOrderIgnoringCase)
{
    EmployeeTable table;
    table.append(EmployeeBuilder().names("Smith", "Al").id("PRD-777").badge("A100").build());
    table.append(EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build());
    table.append(EmployeeBuilder().names("Roe", "Rita").id("QA-55").badge("ab12").build());

    Settings any = settingsForType(4);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("AB12"), QStringLiteral("AB12"), true, any), 2);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("jane doe"), QStringLiteral("jane doe"), true, any), 1);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("DOE, jane"), QStringLiteral("DOE, jane"), true, any), 1);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("55"), QStringLiteral("55"), true, any), 2);
    // Employee 0's ID number and employee 1's badge are both 777: the first in the table wins.
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("777"), QStringLiteral("777"), true, any), 0);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("nobody"), QStringLiteral("nobody"), true, any), -1);

    // Typing a badge: names and ID numbers are not compared.
    const Settings badge = settingsForType(2);
    // Under type 2 only badges are compared, so 777 now finds Jane's badge and not Al's ID.
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("777"), QStringLiteral("777"), true, badge), 1);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("Jane Doe"), QStringLiteral("Jane Doe"), true, badge), -1);
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("55"), QStringLiteral("55"), true, badge), -1);

    // A failed mask test skips the badge, except for wedge and USB readers when names count.
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("ab12"), QStringLiteral("ab12"), false, badge), -1);
    any.BarCodeFlag = 0;
    EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("ab12"), QStringLiteral("ab12"), false, any), -1);
    // For readers 1 and 6 the key "ab12", cut from the longer entry "xxab12", still finds Rita
    // even though the mask test failed.
    for (qint16 reader : {1, 6}) {
        any.BarCodeFlag = reader;
        EXPECT_EQ(FindEmployeeInTable(table, QStringLiteral("xxab12"), QStringLiteral("ab12"), false, any), 2);
    }
}

TEST(EmployeeLookup, EmployeeZeroCatchesEveryUnknownEntryWhenItsIdNumberIsThreeQuestionMarks)
{
    EmployeeTable table;
    EXPECT_EQ(CatchAllEmployee(table), -1);
    table.append(EmployeeBuilder().names("Visitor", "Any").id("VIS-???").badge("0").build());
    EXPECT_EQ(CatchAllEmployee(table), 0);
    table[0].EmpId = QStringLiteral("???");
    EXPECT_EQ(CatchAllEmployee(table), 0);
    table[0].EmpId = QStringLiteral("VIS-????");
    EXPECT_EQ(CatchAllEmployee(table), -1);
    table[0].EmpId = QStringLiteral("VIS-1");
    table.append(EmployeeBuilder().names("Visitor", "Two").id("VIS-???").badge("0").build());
    EXPECT_EQ(CatchAllEmployee(table), -1);
}

// Types 2 and 3 only take badges, so a non-badge entry gets the fixed "Incorrect entry" text,
// while a badge number gets the configured text. Types 0, 1 and 4 keep the configured text with
// title-case captions that depend on whether the entry counted as a badge number.
TEST(EmployeeLookup, TheNotFoundMessageFollowsWhatTheStationAccepts)
{
    const QString configured = QStringLiteral("See the guard.");
    const struct {
        qint16 selectionType;
        bool badgeNumber;
        const char* caption;
        const char* text;  // null: the configured text
    } cases[] = {
        {2, true, "Badge# not found", nullptr},
        {2, false, "Incorrect entry", "Sorry, names are not accepted, please enter your badge#"},
        {3, true, "Badge# not found", nullptr},
        {3, false, "Incorrect entry", "Sorry, names are not accepted, please enter your badge#"},
        {0, true, "Badge# Not Found", nullptr},
        {0, false, "Name Not Found", nullptr},
        {1, true, "Badge# Not Found", nullptr},
        {4, false, "Name Not Found", nullptr},
    };
    for (const auto& c : cases) {
        const NotFoundMessage m = NotFoundMessageFor(settingsForType(c.selectionType), c.badgeNumber, configured);
        EXPECT_EQ(m.caption, QString::fromLatin1(c.caption)) << c.selectionType << c.badgeNumber;
        EXPECT_EQ(m.text, c.text ? QString::fromLatin1(c.text) : configured) << c.selectionType << c.badgeNumber;
    }

    // IDs without badges and names: the ID group.
    Settings ids;
    // Accepting ID numbers without a selection type switches the wording from badge to ID.
    ids.AcceptIdNumber = FlagTrue;
    EXPECT_EQ(NotFoundMessageFor(ids, true, configured).caption, QStringLiteral("ID not found"));
    EXPECT_EQ(NotFoundMessageFor(ids, false, configured).text,
              QStringLiteral("Sorry, names are not accepted, please enter your ID#"));

    // Without any configured text the last group has texts of its own.
    const Settings names = settingsForType(4);
    // An empty configured text makes the names group fall back on its own fixed sentences.
    EXPECT_EQ(NotFoundMessageFor(names, true, {}).text, QStringLiteral("Sorry, your Badge# was not found.  "));
    EXPECT_EQ(NotFoundMessageFor(names, false, {}).text, QStringLiteral("Sorry, your name was not found. "));
}

}  // namespace
}  // namespace korvale
