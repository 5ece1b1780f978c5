/*
 * Tests how a meter's reply text is judged into per-strap statuses, readings, a result code and
 * bits, screen captions, and the bytes sent back to the meter. The helpers `reply`, `two` and
 * `one` build the fixed-width reply from its ten fields, and `Employee` turns a strap choice,
 * limits and an id into an `EmployeeRecord` through `EmployeeBuilder`. One table of rows drives
 * `CheckReadings`, which it also compares with `JudgeReadings`. Smaller tests cover the meter
 * kind, the limit captions, the "good also" note, keeping earlier statuses after a failed reply,
 * number parsing, and the `MeterFeedback` bytes and pulse intervals.
 */
#include "station/ReadingCheck.h"

#include "EmployeeBuilder.h"
#include "common/EmployeeTable.h"
#include "common/Settings.h"
#include "station/MeterFeedback.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using std::chrono::milliseconds;

// A meter reply from its fields, in the places the meter writes them.
QString reply(const char* wrist, const char* wristVerdict, const char* left, const char* leftVerdict,
              const char* right, const char* rightVerdict, const char* wristLo, const char* wristHi,
              const char* footLo, const char* footHi)
{
    // The fields land at fixed 1-based positions in a 71-character reply: wrist 3–7, its verdict
    // 8–11, left 16–20, 21–24, right 29–33, 34–37, wrist limits 40–44 and 49–53, foot limits 57–61
    // and 66–70, and the closing M at 71. The multi-argument `arg` takes at most nine values, so
    // the tenth is applied by a second `arg`, which fills the lowest remaining marker, `%10`.
    return QStringLiteral("W=%1%2, L=%3%4, R=%5%6, %7M<W<%8M, %9M<F<%10M")
        .arg(QLatin1String(wrist), QLatin1String(wristVerdict), QLatin1String(left), QLatin1String(leftVerdict),
             QLatin1String(right), QLatin1String(rightVerdict), QLatin1String(wristLo), QLatin1String(wristHi),
             QLatin1String(footLo))
        .arg(QLatin1String(footHi));
}

// Two-decimal replies with the meter limits .75 < W < 10 and .75 < F < 35.
QString two(const char* wrist, const char* left, const char* right, const char* wristVerdict = "M=OK",
            const char* leftVerdict = "M=OK")
{
    // Only the wrist and left-foot verdicts can be varied, because the rows show that the right
    // foot's verdict is never examined.
    return reply(wrist, wristVerdict, left, leftVerdict, right, "M=OK", "00.75", "10.00", "00.75", "35.00");
}

// One-decimal replies with the meter limits .7 < W < 10 and .7 < F < 35.
QString one(const char* wrist, const char* left, const char* right)
{
    // The three-digit fields move the decimal point one place right, to positions 6, 19 and 43,
    // which is how the rows tell a one-decimal meter from a two-decimal one.
    return reply(wrist, "M=OK", left, "M=OK", right, "M=OK", "000.7", "010.0", "000.7", "035.0");
}

// Every field is in range, so this reply is the passing baseline. It is cut to 70 characters,
// extended, or overwritten at one position to make the broken replies further down.
const QString Example = QStringLiteral("W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M");

// Each limit left at 0 leaves the meter's own limit in force. The rows show that a nonzero value
// replaces it: a wrist maximum of 2.5 turns a reading of 3 into Whi.
struct Employee {
    Flag wrist = FlagTrue;
    Flag foot = FlagTrue;
    float wristMin = 0;
    float wristMax = 0;
    float footMin = 0;
    float footMax = 0;
    // An id beginning with "eXe", matched case-sensitively, makes the employee exempt. The rows
    // show "EXE-9" is judged normally.
    const char* id = "PRD-1234";

    EmployeeRecord record() const
    {
        return test::EmployeeBuilder()
            .names(QStringLiteral("Doe"), QStringLiteral("Jane"))
            .id(QLatin1String(id))
            .required(wrist, foot)
            .wristLimits(wristMin, wristMax)
            .footLimits(footMin, footMax)
            .build();
    }
};

// Both straps are required and no limits of the employee's own are given, so the meter's limits
// decide the result.
const Employee Both;
const Employee Neither{FlagFalse, FlagFalse};
const Employee WristOnly{FlagTrue, FlagFalse};
const Employee FootOnly{FlagFalse, FlagTrue};

// Failure rows leave `statuses` and `captions` zero-initialised, which makes them null pointers.
// The loop therefore reads the expected texts from `NotJudged` and `Dashes` for those rows.
struct Row {
    const char* what;
    QString reply;
    Employee employee;
    const char* statuses[3];  // empty: not judged
    float readings[3];
    qint16 code;
    qint16 bits;
    const char* captions[3];
    int resultByte;  // -1: nothing is sent
    int detailByte;
};

// A reply that is not judged leaves all three statuses empty.
constexpr const char* NotJudged[3] = {"", "", ""};
// A reply that is not judged shows these dashes in all three result captions.
constexpr const char* Dashes[3] = {"    -    ", "    -    ", "    -    "};

TEST(CheckReadings, RepliesAreJudgedIntoStatusesCodesCaptionsAndMeterBytes)
{
    // When several straps fail, the code is taken from the right foot if it fails, else the left
    // foot, else the wrist. The bits collect every failure: Wlo, Lhi, Rlo gives code 3 and bits
    // 0x01|0x10|0x04 = 0x15. Readings of 99.99 or 999.9 count as over range, stored as 100 or 1000
    // and captioned "> 100 Meg" or "> 1000 Meg".
    const Row rows[] = {
        {"the example reply", Example, Both, {"Wok", "Lok", "Rok"}, {1.23f, 5.0f, 4.9f}, 0, 0,
         {"  OK     = 1.23 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"a one-decimal meter", one("001.2", "005.0", "004.9"), Both, {"Wok", "Lok", "Rok"}, {1.2f, 5.0f, 4.9f}, 0,
         0, {"  OK     = 1.2 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"wrist low and right foot high", two("00.50", "05.00", "40.00"), Both, {"Wlo", "Lok", "Rhi"},
         {0.5f, 5.0f, 40.0f}, 7, 0x21, {"**LOW** = .5 Meg", "  OK     = 5 Meg", "**HIGH** = 40 Meg"}, 0xC0, 0x6D},
        {"wrist low alone", two("00.74", "05.00", "04.90"), Both, {"Wlo", "Lok", "Rok"}, {0.74f, 5.0f, 4.9f}, 1,
         0x01, {"**LOW** = .74 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFE, 0x6F},
        {"left foot low alone", two("01.00", "00.10", "04.90"), Both, {"Wok", "Llo", "Rok"}, {1, 0.1f, 4.9f}, 2,
         0x02, {"  OK     = 1 Meg", "**LOW** = .1 Meg", "  OK     = 4.9 Meg"}, 0xF8, 0x3F},
        {"right foot low alone", two("01.00", "05.00", "00.20"), Both, {"Wok", "Lok", "Rlo"}, {1, 5, 0.2f}, 3, 0x04,
         {"  OK     = 1 Meg", "  OK     = 5 Meg", "**LOW** = .2 Meg"}, 0xE0, 0x7B},
        {"wrist high alone", two("12.00", "05.00", "04.90"), Both, {"Whi", "Lok", "Rok"}, {12, 5, 4.9f}, 5, 0x08,
         {"**HIGH** = 12 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFC, 0x77},
        {"left foot high alone", two("01.00", "35.01", "04.90"), Both, {"Wok", "Lhi", "Rok"}, {1, 35.01f, 4.9f}, 6,
         0x10, {"  OK     = 1 Meg", "**HIGH** = 35.01 Meg", "  OK     = 4.9 Meg"}, 0xF0, 0x5F},
        {"right foot high alone", two("01.00", "05.00", "50.00"), Both, {"Wok", "Lok", "Rhi"}, {1, 5, 50}, 7, 0x20,
         {"  OK     = 1 Meg", "  OK     = 5 Meg", "**HIGH** = 50 Meg"}, 0xC0, 0x7D},
        {"both feet low: the right foot's code, both bits", two("01.00", "00.10", "00.20"), Both,
         {"Wok", "Llo", "Rlo"}, {1, 0.1f, 0.2f}, 3, 0x06,
         {"  OK     = 1 Meg", "**LOW** = .1 Meg", "**LOW** = .2 Meg"}, 0xE0, 0x3B},
        {"wrist and left foot high", two("12.00", "40.00", "04.90"), Both, {"Whi", "Lhi", "Rok"}, {12, 40, 4.9f}, 6,
         0x18, {"**HIGH** = 12 Meg", "**HIGH** = 40 Meg", "  OK     = 4.9 Meg"}, 0xF0, 0x57},
        {"every strap failing", two("00.10", "50.00", "00.20"), Both, {"Wlo", "Lhi", "Rlo"}, {0.1f, 50, 0.2f}, 3,
         0x01 | 0x10 | 0x04, {"**LOW** = .1 Meg", "**HIGH** = 50 Meg", "**LOW** = .2 Meg"}, 0xE0, 0x4B},
        {"a reading equal to the low limit is ok", two("00.75", "00.75", "00.75"), Both, {"Wok", "Lok", "Rok"},
         {0.75f, 0.75f, 0.75f}, 0, 0, {"  OK     = .75 Meg", "  OK     = .75 Meg", "  OK     = .75 Meg"}, 0xFF,
         0x7E},
        {"a reading equal to the high limit is ok", two("10.00", "35.00", "35.00"), Both, {"Wok", "Lok", "Rok"},
         {10, 35, 35}, 0, 0, {"  OK     = 10 Meg", "  OK     = 35 Meg", "  OK     = 35 Meg"}, 0xFF, 0x7E},
        {"99.99 is over range even under a high limit of 500", two("99.99", "05.00", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 500}, {"Whi", "Lok", "Rok"}, {100, 5, 4.9f}, 5, 0x08,
         {"**HIGH** > 100 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFC, 0x77},
        {"99.98 under a high limit of 500 is ok", two("99.98", "05.00", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 500}, {"Wok", "Lok", "Rok"}, {99.98f, 5, 4.9f}, 0, 0,
         {"  OK     = 99.98 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"one-decimal over range",
         reply("001.2", "M=OK", "999.9", "M=OK", "999.8", "M=OK", "000.7", "010.0", "000.7", "999.8"), Both,
         {"Wok", "Lhi", "Rok"}, {1.2f, 1000, 999.8f}, 6, 0x10,
         {"  OK     = 1.2 Meg", "**HIGH** > 1000 Meg", "  OK     = 999.8 Meg"}, 0xF0, 0x5F},
        {"a two-decimal low limit of 00.00 judges nothing low",
         reply("00.00", "M=OK", "00.00", "M=OK", "00.00", "M=OK", "00.00", "10.00", "00.00", "35.00"), Both,
         {"Wok", "Lok", "Rok"}, {0, 0, 0}, 0, 0, {"  OK     = 0 Meg", "  OK     = 0 Meg", "  OK     = 0 Meg"}, 0xFF,
         0x7E},
        {"an employee low limit below 0.005 judges nothing low", two("00.00", "00.00", "00.00"),
         Employee{FlagTrue, FlagTrue, 0.004f, 0, 0.004f}, {"Wok", "Lok", "Rok"}, {0, 0, 0}, 0, 0,
         {"  OK     = 0 Meg", "  OK     = 0 Meg", "  OK     = 0 Meg"}, 0xFF, 0x7E},
        {"an employee low limit of 0.005 does", two("00.00", "00.00", "00.00"),
         Employee{FlagTrue, FlagTrue, 0.005f, 0, 0.005f}, {"Wlo", "Llo", "Rlo"}, {0, 0, 0}, 3, 0x07,
         {"**LOW** = 0 Meg", "**LOW** = 0 Meg", "**LOW** = 0 Meg"}, 0xE0, 0x2B},
        {"a one-decimal low limit of 000.0 judges nothing low",
         reply("000.0", "M=OK", "000.0", "M=OK", "000.0", "M=OK", "000.0", "010.0", "000.0", "035.0"), Both,
         {"Wok", "Lok", "Rok"}, {0, 0, 0}, 0, 0, {"  OK     = 0 Meg", "  OK     = 0 Meg", "  OK     = 0 Meg"}, 0xFF,
         0x7E},
        {"the employee's limits win over the meter's", two("03.00", "05.00", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 2.5f, 5.5f, 0}, {"Whi", "Llo", "Rlo"}, {3, 5, 4.9f}, 3, 0x08 | 0x02 | 0x04,
         {"**HIGH** = 3 Meg", "**LOW** = 5 Meg", "**LOW** = 4.9 Meg"}, 0xE0, 0x33},
        {"blanks for leading zeros", two(" 1.23", " 5.00", " 4.90"), Both, {"Wok", "Lok", "Rok"}, {1.23f, 5, 4.9f},
         0, 0, {"  OK     = 1.23 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"right-foot verdict and separators are not examined",
         QStringLiteral("W=01.23M=OK, L=05.00M=OK, R=04.90?!?!xx00.75M<W<10.00M##00.75M<F<35.00M"), Both,
         {"Wok", "Lok", "Rok"}, {1.23f, 5, 4.9f}, 0, 0,
         {"  OK     = 1.23 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"characters after position 71 are ignored", Example + QStringLiteral("W=99.99M=HI\r\n"), Both,
         {"Wok", "Lok", "Rok"}, {1.23f, 5, 4.9f}, 0, 0,
         {"  OK     = 1.23 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},

        // Which straps count.
        {"neither required, wrist not measured: the feet only", two("05.67", "05.00", "04.90", "M=--"), Neither,
         {"W- ", "Lok", "Rok"}, {5.67f, 5, 4.9f}, 0, 0,
         {"not used = 5.67 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x66},
        {"neither required, feet not measured: the wrist only", two("01.23", "99.99", "99.99", "M=OK", "M=--"),
         Neither, {"Wok", "L- ", "R- "}, {1.23f, 100, 100}, 0, 0,
         {"  OK     = 1.23 Meg", "not used > 100 Meg", "not used > 100 Meg"}, 0xFF, 0x18},
        {"neither required, nothing measured: both count", two("01.23", "05.00", "04.90", "M=--", "M=--"), Neither,
         {"Wok", "Lok", "Rok"}, {1.23f, 5, 4.9f}, 0, 0,
         {"  OK     = 1.23 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x7E},
        {"wrist not required: an over-range wrist keeps its reading", two("99.99", "05.00", "04.90"), FootOnly,
         {"W- ", "Lok", "Rok"}, {99.99f, 5, 4.9f}, 0, 0,
         {"not used > 100 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x66},
        {"feet not required: failing feet do not count", two("01.23", "00.10", "50.00"), WristOnly,
         {"Wok", "L- ", "R- "}, {1.23f, 0.1f, 50}, 0, 0,
         {"  OK     = 1.23 Meg", "not used = .1 Meg", "not used = 50 Meg"}, 0xFF, 0x18},

        // Exempt employees pass; the captions stay those of the judgement.
        {"work group eXe", two("00.50", "05.00", "40.00"), Employee{FlagTrue, FlagTrue, 0, 0, 0, 0, "eXe-9"},
         {"W- ", "L- ", "R- "}, {0.5f, 5, 40}, 0, 0,
         {"**LOW** = .5 Meg", "  OK     = 5 Meg", "**HIGH** = 40 Meg"}, 0xFF, 0x00},
        {"work group EXE is not exempt", two("00.50", "05.00", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 0, 0, 0, "EXE-9"}, {"Wlo", "Lok", "Rok"}, {0.5f, 5, 4.9f}, 1, 0x01,
         {"**LOW** = .5 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFE, 0x6F},
        {"a wrist high limit above 1000", two("00.50", "05.00", "04.90"), Employee{FlagTrue, FlagTrue, 0, 1000.5f},
         {"W- ", "L- ", "R- "}, {0.5f, 5, 4.9f}, 0, 0,
         {"**LOW** = .5 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x00},
        {"a foot high limit above 1000", two("01.00", "99.99", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 0, 0, 9999}, {"W- ", "L- ", "R- "}, {1, 100, 4.9f}, 0, 0,
         {"  OK     = 1 Meg", "**HIGH** > 100 Meg", "  OK     = 4.9 Meg"}, 0xFF, 0x00},
        {"a high limit of exactly 1000 is not exempt", two("00.50", "05.00", "04.90"),
         Employee{FlagTrue, FlagTrue, 0, 1000}, {"Wlo", "Lok", "Rok"}, {0.5f, 5, 4.9f}, 1, 0x01,
         {"**LOW** = .5 Meg", "  OK     = 5 Meg", "  OK     = 4.9 Meg"}, 0xFE, 0x6F},

        // Communication failures: nothing is judged.
        {"70 characters", Example.left(70), Both, {}, {1.23f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
        {"an empty reply", QString(), Both, {}, {0, 0, 0}, 16, 0x80, {}, -1, 0},
        {"a reply cut short", Example.left(40), Both, {}, {1.23f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
        {"a wrist verdict of another text", two("01.23", "05.00", "04.90", "M=ok"), Both, {}, {1.23f, 5, 4.9f}, 16,
         0x80, {}, -1, 0},
        {"a left-foot verdict of another text", two("01.23", "05.00", "04.90", "M=OK", "M=XX"), Both, {},
         {1.23f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
        {"two-decimal points at 5 and 18 but not at 42",
         reply("01.23", "M=OK", "05.00", "M=OK", "04.90", "M=OK", "000.7", "10.00", "00.75", "35.00"), Both, {},
         {1.23f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
        {"points in neither places", reply("1.234", "M=OK", "5.000", "M=OK", "4.900", "M=OK", "0.750", "10.00",
                                           "00.75", "35.00"),
         Both, {}, {1.234f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
        {"a wrong fixed text", QString(Example).replace(44, 4, QStringLiteral("M<X<")), Both, {}, {1.23f, 5, 4.9f},
         16, 0x80, {}, -1, 0},
        {"no M at 71", QString(Example).replace(70, 1, QStringLiteral("m")), Both, {}, {1.23f, 5, 4.9f}, 16, 0x80,
         {}, -1, 0},
        {"an exempt employee's broken reply is still a failure", Example.left(70),
         Employee{FlagTrue, FlagTrue, 0, 0, 0, 0, "eXe-9"}, {}, {1.23f, 5, 4.9f}, 16, 0x80, {}, -1, 0},
    };

    Settings settings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A default `Settings` object is used for every row, so only the reply and the employee
        // change the result.
        const ReadingCheck check = CheckReadings(row.reply, row.employee.record(), settings);
        // The answer's judgement, made before the texts, comes to the same outcome.
        EXPECT_TRUE(JudgeReadings(row.reply, row.employee.record(), settings) == check.outcome);
        // Only the communication-failure rows carry code 16, so their code alone marks a row as
        // not judged.
        const bool judged = row.code != ResultComFail;
        EXPECT_EQ(check.judged(), judged);
        EXPECT_EQ(check.outcome.ComFailFlag, toFlag(!judged));
        EXPECT_EQ(check.outcome.ResultCode, row.code);
        EXPECT_EQ(check.outcome.ResultBits, row.bits);
        EXPECT_EQ(check.outcome.WristReading, row.readings[0]);
        EXPECT_EQ(check.outcome.LeftReading, row.readings[1]);
        EXPECT_EQ(check.outcome.RightReading, row.readings[2]);
        // The reference binds to the row's array or the shared fallback without copying, which
        // keeps the null pointers of failure rows out of `QLatin1String`.
        const auto& statuses = judged ? row.statuses : NotJudged;
        EXPECT_EQ(check.outcome.WristStatus, QLatin1String(statuses[0]));
        EXPECT_EQ(check.outcome.LeftStatus, QLatin1String(statuses[1]));
        EXPECT_EQ(check.outcome.RightStatus, QLatin1String(statuses[2]));
        const auto& captions = judged ? row.captions : Dashes;
        EXPECT_EQ(check.WristResultCaption, QLatin1String(captions[0]));
        EXPECT_EQ(check.LeftResultCaption, QLatin1String(captions[1]));
        EXPECT_EQ(check.RightResultCaption, QLatin1String(captions[2]));
        if (judged) {
            // With the last argument true, two bytes come back: the result byte and then the
            // detail byte. `ResultBytesAndPulseIntervals` shows that false yields the result byte
            // alone.
            const QByteArray bytes = MeterResultBytes(check.outcome.WristStatus, check.outcome.LeftStatus, check.outcome.RightStatus, true);
            EXPECT_EQ(quint8(bytes.at(0)), row.resultByte);
            EXPECT_EQ(quint8(bytes.at(1)), row.detailByte);
        }
    }
}

// The position of the decimal point in the fields sets the `TwoDecimalMeter` flag.
TEST(CheckReadings, OneOrTwoDecimalsTellTheMeterKind)
{
    Settings settings;
    const EmployeeRecord employee = Both.record();
    // The baseline reply has its points at positions 5, 18 and 42, so it counts as a two-decimal
    // meter.
    EXPECT_EQ(CheckReadings(Example, employee, settings).outcome.TwoDecimalMeter, FlagTrue);
    EXPECT_EQ(CheckReadings(one("001.2", "005.0", "004.9"), employee, settings).outcome.TwoDecimalMeter, FlagFalse);
    // A broken reply leaves the two-decimal mark.
    EXPECT_EQ(CheckReadings(one("001.2", "005.0", "004.9").left(70), employee, settings).outcome.TwoDecimalMeter, FlagTrue);
}

// A caption is filled in only for each limit that comes from the meter. A limit the employee sets
// leaves its caption empty, while the outcome still holds that limit.
TEST(CheckReadings, TheMeterLimitsAreShownAndTheEmployeesKeepTheirCaptions)
{
    Settings settings;
    const ReadingCheck meter = CheckReadings(Example, Both.record(), settings);
    EXPECT_EQ(meter.WristLoCaption, QStringLiteral(" .75 Meg"));
    EXPECT_EQ(meter.WristHiCaption, QStringLiteral(" 10 Meg"));
    EXPECT_EQ(meter.FootLoCaption, QStringLiteral(" .75 Meg"));
    EXPECT_EQ(meter.FootHiCaption, QStringLiteral(" 35 Meg"));
    EXPECT_EQ(meter.outcome.WristLimitHi, 10.0f);
    EXPECT_EQ(meter.outcome.FootLimitHi, 35.0f);

    // A high limit at the meter's top value (99.98 for two decimals, 999.8 for one) is shown as
    // "100 Meg" or "1000 Meg" with no leading blank. Other limits start with a blank, such as "
    // 99.9 Meg".
    const ReadingCheck top2 = CheckReadings(
        reply("01.23", "M=OK", "05.00", "M=OK", "04.90", "M=OK", "00.00", "99.98", "00.50", "99.98"), Both.record(),
        settings);
    EXPECT_EQ(top2.WristHiCaption, QStringLiteral("100 Meg"));
    EXPECT_EQ(top2.FootHiCaption, QStringLiteral("100 Meg"));
    EXPECT_EQ(top2.WristLoCaption, QStringLiteral(" 0 Meg"));
    const ReadingCheck top1 = CheckReadings(
        reply("001.2", "M=OK", "005.0", "M=OK", "004.9", "M=OK", "000.7", "999.8", "000.7", "099.9"), Both.record(),
        settings);
    EXPECT_EQ(top1.WristHiCaption, QStringLiteral("1000 Meg"));
    EXPECT_EQ(top1.FootHiCaption, QStringLiteral(" 99.9 Meg"));

    // The employee sets only the wrist low limit (0.5) and the foot high limit (20). The other two
    // limits, and their captions, stay the meter's.
    const Employee own{FlagTrue, FlagTrue, 0.5f, 0, 0, 20};
    const ReadingCheck mixed = CheckReadings(Example, own.record(), settings);
    EXPECT_FALSE(mixed.WristLoCaption);
    EXPECT_EQ(mixed.WristHiCaption, QStringLiteral(" 10 Meg"));
    EXPECT_EQ(mixed.FootLoCaption, QStringLiteral(" .75 Meg"));
    EXPECT_FALSE(mixed.FootHiCaption);
    EXPECT_EQ(mixed.outcome.WristLimitLo, 0.5f);
    EXPECT_EQ(mixed.outcome.FootLimitHi, 20.0f);

    // A reply cut to 70 characters is not judged, so no limit caption is shown.
    const ReadingCheck broken = CheckReadings(Example.left(70), Both.record(), settings);
    EXPECT_FALSE(broken.WristLoCaption || broken.WristHiCaption || broken.FootLoCaption || broken.FootHiCaption);
}

// Turning `ShowNonRequiredStrapResults` on allows the note. The note then appears only when the
// test passes and every reading, counted or not, lies strictly under its high limit and at or
// above its low limit.
TEST(CheckReadings, TheGoodAlsoNoteNeedsEveryReadingWithinItsLimits)
{
    Settings settings;
    settings.ShowNonRequiredStrapResults = FlagTrue;
    const struct {
        Employee employee;
        QString reply;
        // `std::nullopt` means no note is shown.
        std::optional<QString> note;
    } cases[] = {
        {Both, Example, QStringLiteral("Foot Straps are good also.")},
        {FootOnly, Example, QStringLiteral("Wrist Strap is good also.")},
        {WristOnly, Example, QStringLiteral("Foot Straps are good also.")},
        {Neither, Example, QStringLiteral("Foot Straps are good also.")},
        {WristOnly, two("01.23", "40.00", "04.90"), std::nullopt},   // a foot not used is out of its limits
        {Both, two("10.00", "05.00", "04.90"), std::nullopt},         // equal to the high limit
        {Both, two("00.50", "05.00", "04.90"), std::nullopt},         // a failed test
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        EXPECT_EQ(CheckReadings(c.reply, c.employee.record(), settings).OtherStrapCaption, c.note);
    }
    // With the setting off, even a fully passing reply gives no note.
    settings.ShowNonRequiredStrapResults = FlagFalse;
    EXPECT_FALSE(CheckReadings(Example, Both.record(), settings).OtherStrapCaption);
}

// A failed reply keeps the statuses from the earlier outcome passed in, and updates only the
// fields the reply could still supply.
TEST(CheckReadings, ACommunicationFailureKeepsTheEarlierStatuses)
{
    TestOutcome before;
    before.WristStatus = QStringLiteral("Wok");
    before.LeftStatus = QStringLiteral("Lhi");
    before.RightStatus = QStringLiteral("Rok");
    before.WristMeasured = FlagTrue;
    before.FootMeasured = FlagTrue;
    // Cutting to 22 characters keeps the whole wrist field and its "M=--" verdict, but stops two
    // characters into the left foot's verdict (positions 21–24).
    const TestOutcome failed =
        CheckReadings(two("01.23", "05.00", "04.90", "M=--").left(22), Both.record(), Settings(), before).outcome;
    EXPECT_EQ(failed.ComFailFlag, FlagTrue);
    EXPECT_EQ(failed.ResultCode, 16);
    EXPECT_EQ(failed.ResultBits, 0x80);
    EXPECT_EQ(failed.WristStatus, QStringLiteral("Wok"));
    EXPECT_EQ(failed.LeftStatus, QStringLiteral("Lhi"));
    EXPECT_EQ(failed.WristMeasured, FlagFalse);  // the verdict was readable
    EXPECT_EQ(failed.FootMeasured, FlagTrue);    // the reply ends inside its verdict: kept
    EXPECT_EQ(failed.WristReading, 1.23f);

    // Passing the failed outcome as the earlier one shows that a full reply afterwards replaces
    // its statuses and clears the failure flag.
    const TestOutcome judged = CheckReadings(Example, Both.record(), Settings(), failed).outcome;
    EXPECT_EQ(judged.LeftStatus, QStringLiteral("Lok"));
    EXPECT_EQ(judged.ComFailFlag, FlagFalse);
    EXPECT_EQ(judged.FootMeasured, FlagTrue);
}

// `ReplyNumber` skips leading blanks, reads an optional sign, digits and one point, and stops at
// the first character that cannot continue the number. A field with no digits reads as 0, so
// "1.2.3" gives 1.2 and "  -  " gives 0.
TEST(CheckReadings, NumberFieldsReadTheNumberAtTheirStart)
{
    const struct {
        const char* field;
        float value;
    } cases[] = {{"01.23", 1.23f}, {" 1.23", 1.23f}, {"  .5 ", 0.5f}, {"12.3x", 12.3f}, {"-1.50", -1.5f},
                 {"1.2.3", 1.2f},  {"ab.cd", 0},     {"", 0},          {"  -  ", 0},    {"999.9", 999.9f}};
    // The field is printed with a failing case, because `EXPECT_EQ` on floats alone would not show
    // which field it was.
    for (const auto& c : cases)
        EXPECT_EQ(ReplyNumber(QString::fromLatin1(c.field)), c.value) << c.field;
}

// The `MeterFeedback` functions are tested directly from the three statuses, with no reply
// involved. The table pairs each result byte with one interval, from 0xFF at 41 ms to 0xC0 at 383
// ms.
TEST(MeterFeedback, ResultBytesAndPulseIntervals)
{
    const struct {
        const char* statuses[3];
        int resultByte;
        int detailByte;
        int interval;
    } cases[] = {
        {{"Wok", "Lok", "Rok"}, 0xFF, 0x7E, 41},  {{"W- ", "L- ", "R- "}, 0xFF, 0x00, 41},
        {{"Wlo", "Lok", "Rhi"}, 0xC0, 0x6D, 383}, {{"Wok", "Llo", "Rok"}, 0xF8, 0x3F, 218},
        {{"Wok", "Lok", "Rlo"}, 0xE0, 0x7B, 328}, {{"Wok", "Lhi", "Rok"}, 0xF0, 0x5F, 273},
        {{"Wlo", "Lok", "Rok"}, 0xFE, 0x6F, 108}, {{"Whi", "Lok", "Rok"}, 0xFC, 0x77, 163},
        {{"W- ", "Lok", "Rhi"}, 0xC0, 0x65, 383}, {{"Wok", "Lok", "Rhi"}, 0xC0, 0x7D, 383},
        {{"Whi", "Lhi", "Rhi"}, 0xC0, 0x55, 383}, {{"", "", ""}, 0xFF, 0x00, 41},
    };
    // The statuses are copied into `QString`s once and reused for every call below.
    for (const auto& c : cases) {
        const QString w = QLatin1String(c.statuses[0]), l = QLatin1String(c.statuses[1]),
                      r = QLatin1String(c.statuses[2]);
        SCOPED_TRACE((w + l + r).toStdString());
        // A status of "W- " counts as no failure, so "W- ", "Lok", "Rhi" still gives 0xC0 from the
        // right foot alone. Empty statuses give the same bytes as all not-counted statuses.
        const MeterResult result = MeterResultCode(w, l, r);
        EXPECT_EQ(result.byte, c.resultByte);
        EXPECT_EQ(MeterDetailCode(w, l, r), c.detailByte);
        EXPECT_EQ(ResultPulseInterval(result.width), milliseconds(c.interval));
        // With the last argument false, only the single result byte is sent.
        EXPECT_EQ(MeterResultBytes(w, l, r, false), QByteArray(1, char(c.resultByte)));
    }
}

}  // namespace
}  // namespace korvale
