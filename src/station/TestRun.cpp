/*
 * Turns a reply into a TestRun: CheckReadings judges it, then the instruction block, alarm, tag,
 * hold and leave time are chosen from the outcome and settings. An unjudged reply, a reply with
 * several failure bits, a single failure and a pass each take their own branch, in that order.
 */
#include "station/TestRun.h"

#include "common/Settings.h"
#include "common/StationLanguage.h"
#include "station/StationStrings.h"

#include <bit>
#include <cmath>

namespace korvale {

namespace {

// An instruction this long takes the smaller font.
constexpr int ShortInstructionLength = 100;

struct Instruction {
    int title;
    int text;
};

// Title and text of the instruction for an outcome with at most one failure.
Instruction instructionOf(qint16 resultCode)
{
    // Maps a result code to string numbers for title and text; any code not listed, including the
    // pass, gets the pair 137 and 130.
    switch (resultCode) {
    case 1: return {126, 131};
    case 2: return {128, 132};
    case 3: return {127, 133};
    case 5: return {123, 134};
    case 6: return {125, 135};
    case 7: return {124, 136};
    case ResultComFail: return {129, 138};
    default: return {137, 130};
    }
}

QString instructionOfManyFailures(const StationLanguage& language, qint16 bits)
{
    struct FailureText {
        qint16 lowBit;
        int lowText;
        qint16 highBit;
        int highText;
    };
    // For each pair the low bit wins and the high bit is only used when the low bit is clear: bits
    // 0x09 give text 171 for the first pair, not 174, and nothing for the others.
    static constexpr FailureText straps[] = {{0x01, 171, 0x08, 174}, {0x02, 172, 0x10, 175}, {0x04, 173, 0x20, 176}};
    QString text;
    for (const FailureText& strap : straps) {
        if (bits & strap.lowBit)
            text += QLatin1Char(' ') + StationText(language, strap.lowText);
        else if (bits & strap.highBit)
            text += QLatin1Char(' ') + StationText(language, strap.highText);
    }
    return text;
}

void alarm(TestRun& run, const QString& title, const QString& text)
{
    run.instructionTitle = title;
    run.instructionText = text;
    run.alarm = true;
    run.instructionPointSize = InstructionPointSize(text);
}

}  // namespace

int InstructionPointSize(const QString& text)
{
    // Fewer than 100 characters take 12 points, 100 or more take 10.
    return text.size() < ShortInstructionLength ? 12 : 10;
}

TestRun RunTest(const EmployeeRecord& employee, const QString& reply, const Settings& settings,
                const StationLanguage& language, const TestOutcome& before)
{
    TestRun run;
    run.check = CheckReadings(reply, employee, settings, before);
    const TestOutcome& outcome = run.check.outcome;
    run.sendResult = run.judged();
    // Pictures only for a judged reply with a positive result code.
    run.showPictures = run.judged() && outcome.ResultCode > 0;

    if (!run.judged()) {
        const Instruction instruction = instructionOf(ResultComFail);
        alarm(run, StationText(language, instruction.title), StationText(language, instruction.text));
    } else if (std::popcount(quint16(outcome.ResultBits)) > 1) {
        alarm(run, StationText(language, 170), instructionOfManyFailures(language, outcome.ResultBits));
    } else if (outcome.ResultCode != ResultPassed) {
        const Instruction instruction = instructionOf(outcome.ResultCode);
        alarm(run, StationText(language, instruction.title), StationText(language, instruction.text));
    } else {
        run.instructionTitle = StationText(language, 137);
        run.instructionText = StationText(language, 130);
        if (run.check.Exempt)
            run.instructionText += QStringLiteral(" (Exempt)");
    }

    const bool passed = outcome.ResultCode == ResultPassed;
    run.printTag = passed && (settings.TagType == TagKind::FromTemplate || settings.TagType == TagKind::BuiltIn);
    run.hold = passed && settings.NoMonitorFlag == 0;
    if (run.hold) {
        // Seconds may be fractional: 2.5 becomes 2500 ms after rounding.
        run.leaveTime = std::chrono::milliseconds(std::lround(double(settings.GoodReadingSeconds) * 1000));
    } else {
        run.leaveTime = std::chrono::milliseconds(settings.RetestSeconds * 1000);
        // The simulator is only shown when the station is not holding the result.
        run.showSimulator = settings.Simulation == FlagTrue;
    }
    return run;
}

}  // namespace korvale
