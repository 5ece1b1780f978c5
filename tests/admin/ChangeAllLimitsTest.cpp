// The change-all-limits window's logic: what its boxes show, how its texts read, and what
// the ticked rows give every employee.
#include "admin/ChangeAllLimits.h"

#include "EmployeeBuilder.h"
#include "admin/LimitText.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace Qt::StringLiterals;

// Appends each record in order, moving it into the table, so row i of the result is records[i].
EmployeeTable tableOf(std::vector<EmployeeRecord> records)
{
    EmployeeTable table;
    for (EmployeeRecord& r : records)
        table.append(std::move(r));
    return table;
}

TEST(ChangeAllLimits, TheTextsReadAsTheWindowReadsThem)
{
    struct Case {
        const char* text;
        float low;
        float high;
    };
    // ReadLeadingLimit reads a number from the front of the text after leading blanks and ignores
    // what follows, so "12.5 megs" gives 12.5, and a negative number such as -1 is kept. With the
    // second argument true, "Exempt" or even a lone "e" reads as ExemptLimit. Read as a low limit
    // they give 0, as do "DipSw", "abc" and the empty text.
    const Case cases[] = {
        {"DipSw", 0, 0},      {"Exempt", 0, ExemptLimit}, {"e", 0, ExemptLimit},  {"12.5 megs", 12.5f, 12.5f},
        {"abc", 0, 0},        {"  .75", 0.75f, 0.75f},    {"-1", -1, -1},         {"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadLeadingLimit(QString::fromLatin1(c.text), false), c.low);
        EXPECT_EQ(ReadLeadingLimit(QString::fromLatin1(c.text), true), c.high);
    }
}

TEST(ChangeAllLimits, TheBoxesShowTheFirstEmployee)
{
    struct Case {
        float wristMax, wristMin, footMax, footMin;
        AllLimitsBoxes boxes;
    };
    // Box order is wrist high, wrist low, foot high, foot low, then the two required ticks. Zero
    // and negative limits show as DipSw, and a wrist high of exactly 1001 still shows as a number.
    const Case cases[] = {
        {10, 0.75f, 100, 0.5f, {u"10"_s, u"0.75"_s, u"100"_s, u"0.5"_s, true, false}},
        {1001, 0, -1, 1, {u"1001"_s, u"DipSw"_s, u"DipSw"_s, u"1"_s, true, false}},
        // Only the wrist high box shows exempt.
        {1001.5f, 1, 9999, 1, {u"Exempt"_s, u"1"_s, u"9999"_s, u"1"_s, true, false}},
    };
    for (const Case& c : cases) {
        const EmployeeTable table = tableOf({test::EmployeeBuilder()
                                                 .required(FlagTrue, FlagFalse)
                                                 .wristLimits(c.wristMin, c.wristMax)
                                                 .footLimits(c.footMin, c.footMax)
                                                 .build()});
        EXPECT_EQ(FirstEmployeeLimits(table), c.boxes) << c.boxes.WristHiText.toStdString();
    }
    // An empty table has no first employee, so every box shows DipSw and neither required box is
    // ticked.
    const AllLimitsBoxes none{u"DipSw"_s, u"DipSw"_s, u"DipSw"_s, u"DipSw"_s, false, false};
    EXPECT_EQ(FirstEmployeeLimits(EmployeeTable()), none);
}

TEST(ChangeAllLimits, OnlyEmployeesWhoseRecordChangesAreMarked)
{
    EmployeeTable table = tableOf({
        test::EmployeeBuilder().id("A-1").wristLimits(0, 10).required(FlagTrue, FlagTrue).build(),
        test::EmployeeBuilder().id("A-2").wristLimits(-1, 10).required(FlagTrue, FlagFalse).build(),
        test::EmployeeBuilder().id("A-3").wristLimits(0.75f, 20).required(FlagFalse, FlagTrue).build(),
    });
    struct Case {
        const char* what;
        AllLimitsChange change;
        std::vector<Flag> updated;
        std::vector<float> wristMin;
        std::vector<Flag> footRequired;
    };
    // The expected values read -1 as marked and 0 as unmarked. Setting wrist low to 0 leaves A-1,
    // already at 0, unmarked. It marks A-2 (from -1) and A-3 (from 0.75). Requiring foot straps
    // marks only A-2, whose foot flag was 0.
    const Case cases[] = {
        {"nothing ticked", {}, {0, 0, 0}, {0, -1, 0.75f}, {-1, 0, -1}},
        {"the meter's wrist low limit", {.wristMin = 0.0f}, {0, -1, -1}, {0, 0, 0}, {-1, 0, -1}},
        {"foot straps required", {.footRequired = FlagTrue}, {0, -1, 0}, {0, -1, 0.75f}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so no change or mark carries over from an earlier
        // case.
        EmployeeTable t = table;
        EXPECT_TRUE(ChangeAllLimits(t, c.change));
        for (qint32 i = 0; i < 3; ++i) {
            EXPECT_EQ(t[i].EmpUpdateFlag, c.updated[size_t(i)]) << i;
            EXPECT_EQ(t[i].EmpWristMin, c.wristMin[size_t(i)]) << i;
            EXPECT_EQ(t[i].EmpFootRequired, c.footRequired[size_t(i)]) << i;
        }
    }
    EmployeeTable exempt = table;
    ChangeAllLimits(exempt, {.wristMax = ExemptLimit});
    for (const EmployeeRecord& r : exempt.records())
        EXPECT_EQ(r.EmpWristMax, ExemptLimit);
}

}  // namespace
}  // namespace korvale
