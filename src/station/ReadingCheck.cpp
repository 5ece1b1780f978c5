/*
 * Judges one meter reply, a text with fixed columns, for one employee. It reads three readings and
 * four limits at fixed 1-based positions, replaces limits with the employee's positive ones, and
 * checks labels and decimal points to tell a valid two- or one-decimal reply from a communication
 * failure. It then judges each strap into a status, the result code and the result bits.
 * CheckReadings also lays out the test window's captions, while JudgeReadings takes the same path
 * without them. A readable reply of an exempt employee always ends up passed.
 */
#include "station/ReadingCheck.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Settings.h"

namespace korvale {

namespace {

// The text at 1-based `position`, shorter or empty where the reply ends. A view: the meter
// waits while its reply is judged, and copies of its pieces would only cost time.
QStringView at(const QString& reply, int position, int length)
{
    return QStringView(reply).mid(position - 1, length);
}

QStringView workGroup(const QString& empId)
{
    // Only the first dash counts: "A-B-7" gives "A", and an ID with no dash gives an empty group.
    const qsizetype dash = empId.indexOf(QLatin1Char('-'));
    return dash < 0 ? QStringView() : QStringView(empId).left(dash);
}

bool pointAt(const QString& reply, int position)
{
    // The size check keeps at() inside the reply; a reply too short for the position has no point
    // there.
    return position <= reply.size() && reply.at(position - 1) == QLatin1Char('.');
}

bool pointsAt(const QString& reply, std::initializer_list<int> positions)
{
    for (int position : positions) {
        if (!pointAt(reply, position))
            return false;
    }
    return true;
}

// The verdict at 1-based `position`: -1 measured, 0 not measured, none when it is none of
// the four texts.
std::optional<Flag> verdictAt(const QString& reply, int position)
{
    // For example, "M=LO" marks the strap as measured and "M=--" as not measured. Any other text,
    // a short reply included, gives none, and the caller keeps the mark of `before`.
    const QStringView verdict = at(reply, position, 4);
    if (verdict == QLatin1String("M=--"))
        return FlagFalse;
    if (verdict == QLatin1String("M=OK") || verdict == QLatin1String("M=LO") || verdict == QLatin1String("M=HI"))
        return FlagTrue;
    return std::nullopt;
}

QString limitCaption(float limit, bool twoDecimal)
{
    // A limit equal to the top value is captioned as the round 100 or 1000 Meg instead of its own
    // number.
    if (twoDecimal && limit == TwoDecimalTopLimit)
        return QStringLiteral("100 Meg");
    if (!twoDecimal && limit == OneDecimalTopLimit)
        return QStringLiteral("1000 Meg");
    return PlainNumberText(limit) + QStringLiteral(" Meg");
}

// Per strap, the result code and bit set when it reads low or high. A foot strap's over-range
// reading is replaced by the substitute even when the strap does not count.
struct Strap {
    QChar letter;
    qint16 lowCode;
    qint16 lowBit;
    qint16 highCode;
    qint16 highBit;
    bool foot;
};

constexpr Strap Wrist{u'W', 1, 0x01, 5, 0x08, false};
constexpr Strap LeftFoot{u'L', 2, 0x02, 6, 0x10, true};
constexpr Strap RightFoot{u'R', 3, 0x04, 7, 0x20, true};

struct Judgement {
    QString status;
    QString caption;  // left empty when no caption is asked for
};

// Judges one strap; the first matching case decides. `reading` may be replaced by the
// over-range substitute. The caption, whose number takes longer to lay out than the rest of
// the judgement, is laid out when `captioned`.
Judgement judgeStrap(const Strap& strap, float& reading, float low, float high, bool counts, bool twoDecimal,
                     TestOutcome& outcome, bool captioned)
{
    const float overRange = twoDecimal ? TwoDecimalOverRange : OneDecimalOverRange;
    const float substitute = twoDecimal ? TwoDecimalSubstitute : OneDecimalSubstitute;
    const QString letter(strap.letter);
    // Captures `reading` by reference, so it prints the value as it is when called. An over-range
    // reading is written as "> 100 Meg" or "> 1000 Meg" instead of a number.
    const auto caption = [&](QLatin1StringView verdict, bool overRangeReading) -> QString {
        if (!captioned)
            return {};
        if (overRangeReading)
            return verdict + QString(twoDecimal ? QLatin1StringView(" > 100 Meg") : QLatin1StringView(" > 1000 Meg"));
        return verdict + QLatin1StringView(" =") + PlainNumberText(reading) + QLatin1StringView(" Meg");
    };

    // A strap that does not count is never failed and gets the "- " status. Only a foot reading at
    // or above over-range is replaced; the wrist keeps its raw reading.
    if (!counts) {
        if (reading < overRange)
            return {letter + QStringLiteral("- "), caption(QLatin1StringView("not used"), false)};
        if (strap.foot)
            reading = substitute;
        return {letter + QStringLiteral("- "), caption(QLatin1StringView("not used"), true)};
    }
    // On a two-decimal meter, a low limit under LowestLowLimit switches the low check off, so a
    // low limit of 0.0 never flags. A one-decimal meter always compares.
    const bool isLow = twoDecimal ? (low >= LowestLowLimit && reading < low) : reading < low;
    if (isLow) {
        // Bits accumulate across straps, while ResultCode is overwritten by each failing one.
        outcome.ResultBits |= strap.lowBit;
        outcome.ResultCode = strap.lowCode;
        return {letter + QStringLiteral("lo"), caption(QLatin1StringView("**LOW**"), false)};
    }
    // Passing needs the reading both under over-range and at most the high limit. For example, on
    // a two-decimal meter with high 35, a reading of 99.99 is not under 99.99, so it fails as high
    // and 100 is substituted.
    if (reading < overRange && reading <= high)
        return {letter + QStringLiteral("ok"), caption(QLatin1StringView("  OK    "), false)};
    outcome.ResultBits |= strap.highBit;
    outcome.ResultCode = strap.highCode;
    if (reading < overRange)
        return {letter + QStringLiteral("hi"), caption(QLatin1StringView("**HIGH**"), false)};
    reading = substitute;
    return {letter + QStringLiteral("hi"), caption(QLatin1StringView("**HIGH**"), true)};
}

// Half-open: a reading equal to the high limit passes judgeStrap but is not within here, so it
// gives no "good also" line.
bool withinLimits(float reading, float low, float high)
{
    return reading >= low && reading < high;
}

}  // namespace

float ReplyNumber(QStringView field)
{
    return float(LeadingNumber(field));
}

QString TestWorkGroup(const QString& empId)
{
    return workGroup(empId).toString();
}

bool IsExemptEmployee(const EmployeeRecord& employee)
{
    // Either high limit above 1000, or a work group that is exactly "eXe" (case-sensitive), makes
    // the employee exempt.
    return employee.EmpWristMax > ExemptHighLimit || employee.EmpFootMax > ExemptHighLimit
           || workGroup(employee.EmpId) == QLatin1String("eXe");
}

namespace {

ReadingCheck checkReadings(const QString& reply, const EmployeeRecord& employee, const Settings& settings,
                           const TestOutcome& before, bool captioned)
{
    ReadingCheck check;
    // Starts as a communication failure with code 16 and bit 0x80. The failure is cleared only
    // when the layout and decimal points check out.
    check.outcome = before;
    check.outcome.ComFailFlag = FlagTrue;
    check.outcome.TwoDecimalMeter = FlagTrue;
    check.outcome.ResultCode = ResultComFail;
    check.outcome.ResultBits = ComFailBit;

    // Numbers are parsed before the layout is checked, so a failed reply still carries whatever
    // stood at those columns.
    check.outcome.WristReading = ReplyNumber(at(reply, 3, 5));
    check.outcome.LeftReading = ReplyNumber(at(reply, 16, 5));
    check.outcome.RightReading = ReplyNumber(at(reply, 29, 5));
    check.outcome.WristLimitLo = ReplyNumber(at(reply, 40, 5));
    check.outcome.WristLimitHi = ReplyNumber(at(reply, 49, 5));
    check.outcome.FootLimitLo = ReplyNumber(at(reply, 57, 5));
    check.outcome.FootLimitHi = ReplyNumber(at(reply, 66, 5));

    // An employee limit applies only when above 0. A limit of 0, a negative limit or NaN keeps the
    // meter's value, since the negated test is true for NaN.
    const bool wristLoFromMeter = !(employee.EmpWristMin > 0);
    const bool wristHiFromMeter = !(employee.EmpWristMax > 0);
    const bool footLoFromMeter = !(employee.EmpFootMin > 0);
    const bool footHiFromMeter = !(employee.EmpFootMax > 0);
    if (!wristLoFromMeter)
        check.outcome.WristLimitLo = employee.EmpWristMin;
    if (!wristHiFromMeter)
        check.outcome.WristLimitHi = employee.EmpWristMax;
    if (!footLoFromMeter)
        check.outcome.FootLimitLo = employee.EmpFootMin;
    if (!footHiFromMeter)
        check.outcome.FootLimitHi = employee.EmpFootMax;

    // All labels must be in place first. Points at 5 and 18 then mark a two-decimal reply, which
    // also needs its limit points. Otherwise the one-decimal points, each one column further
    // right, must all be there. A reply with points at 5 and 18 but a missing limit point stays
    // failed and is never tried as one-decimal.
    if (at(reply, 1, 2) == QLatin1String("W=") && at(reply, 12, 4) == QLatin1String(", L=")
        && at(reply, 25, 4) == QLatin1String(", R=") && at(reply, 45, 4) == QLatin1String("M<W<")
        && at(reply, 62, 4) == QLatin1String("M<F<") && at(reply, 71, 1) == QLatin1String("M")) {
        if (pointAt(reply, 5) && pointAt(reply, 18)) {
            if (pointsAt(reply, {42, 31, 59, 51, 68}))
                check.outcome.ComFailFlag = FlagFalse;
        } else if (pointsAt(reply, {19, 6, 43, 32, 60, 52, 69})) {
            check.outcome.ComFailFlag = FlagFalse;
            check.outcome.TwoDecimalMeter = FlagFalse;
        }
    }

    // An unreadable verdict keeps the mark from `before` but still fails the reply.
    const std::optional<Flag> wristMeasured = verdictAt(reply, 8);
    const std::optional<Flag> footMeasured = verdictAt(reply, 21);
    if (wristMeasured)
        check.outcome.WristMeasured = *wristMeasured;
    if (footMeasured)
        check.outcome.FootMeasured = *footMeasured;
    if (!wristMeasured || !footMeasured)
        check.outcome.ComFailFlag = FlagTrue;
    if (reply.size() < 70)
        check.outcome.ComFailFlag = FlagTrue;

    if (check.outcome.ComFailFlag != FlagFalse)
        return check;  // code 16, bits 0x80, the "-" captions

    check.outcome.ResultBits = 0;
    check.outcome.ResultCode = ResultPassed;
    const bool twoDecimal = check.outcome.TwoDecimalMeter != FlagFalse;

    if (captioned && wristLoFromMeter)
        check.WristLoCaption = limitCaption(check.outcome.WristLimitLo, twoDecimal);
    if (captioned && wristHiFromMeter)
        check.WristHiCaption = limitCaption(check.outcome.WristLimitHi, twoDecimal);
    if (captioned && footLoFromMeter)
        check.FootLoCaption = limitCaption(check.outcome.FootLimitLo, twoDecimal);
    if (captioned && footHiFromMeter)
        check.FootHiCaption = limitCaption(check.outcome.FootLimitHi, twoDecimal);

    const bool wristRequired = employee.EmpWristRequired != 0;
    const bool footRequired = employee.EmpFootRequired != 0;
    bool wristCounts = true;
    bool feetCount = true;
    // The employee's required flags decide when either is set. Otherwise a strap measured as not
    // taken drops out when the other was measured, and if both or neither were measured, both
    // count. For example, with no flags, wrist "M=--" and foot "M=OK", only the feet are judged.
    if (wristRequired || footRequired) {
        wristCounts = wristRequired;
        feetCount = footRequired;
    } else if (*wristMeasured == FlagFalse && *footMeasured != FlagFalse) {
        wristCounts = false;
    } else if (*wristMeasured != FlagFalse && *footMeasured == FlagFalse) {
        feetCount = false;
    }

    // Judged wrist, left, right, so when several straps fail, the right foot's code is the one
    // kept.
    const Judgement wrist = judgeStrap(Wrist, check.outcome.WristReading, check.outcome.WristLimitLo, check.outcome.WristLimitHi,
                                       wristCounts, twoDecimal, check.outcome, captioned);
    const Judgement left = judgeStrap(LeftFoot, check.outcome.LeftReading, check.outcome.FootLimitLo, check.outcome.FootLimitHi,
                                      feetCount, twoDecimal, check.outcome, captioned);
    const Judgement right = judgeStrap(RightFoot, check.outcome.RightReading, check.outcome.FootLimitLo, check.outcome.FootLimitHi,
                                       feetCount, twoDecimal, check.outcome, captioned);
    check.outcome.WristStatus = wrist.status;
    check.outcome.LeftStatus = left.status;
    check.outcome.RightStatus = right.status;
    if (captioned) {
        check.WristResultCaption = wrist.caption;
        check.LeftResultCaption = left.caption;
        check.RightResultCaption = right.caption;
    }

    // The "good also" line needs a passed test with every reading within its limits, counted or
    // not. It names the wrist when only the feet were required, and the feet otherwise.
    if (captioned && settings.ShowNonRequiredStrapResults == FlagTrue && check.outcome.ResultCode == ResultPassed
        && withinLimits(check.outcome.WristReading, check.outcome.WristLimitLo, check.outcome.WristLimitHi)
        && withinLimits(check.outcome.LeftReading, check.outcome.FootLimitLo, check.outcome.FootLimitHi)
        && withinLimits(check.outcome.RightReading, check.outcome.FootLimitLo, check.outcome.FootLimitHi)) {
        check.OtherStrapCaption = footRequired && !wristRequired ? QStringLiteral("Wrist Strap is good also.")
                                                                 : QStringLiteral("Foot Straps are good also.");
    }

    // Reached only for a readable reply, so an exempt employee's communication failure stands.
    // Otherwise exemption overrides the judgement, while the captions and readings laid out above
    // are left as they are.
    if (IsExemptEmployee(employee)) {
        check.Exempt = true;
        check.outcome.ResultBits = 0;
        check.outcome.ResultCode = ResultPassed;
        check.outcome.ComFailFlag = FlagFalse;
        check.outcome.WristStatus = QStringLiteral("W- ");
        check.outcome.LeftStatus = QStringLiteral("L- ");
        check.outcome.RightStatus = QStringLiteral("R- ");
    }
    return check;
}

}  // namespace

ReadingCheck CheckReadings(const QString& reply, const EmployeeRecord& employee, const Settings& settings,
                           const TestOutcome& before)
{
    return checkReadings(reply, employee, settings, before, true);
}

TestOutcome JudgeReadings(const QString& reply, const EmployeeRecord& employee, const Settings& settings,
                          const TestOutcome& before)
{
    // `captioned` false skips laying out the limit and result captions, the slow part, and leaves
    // them at their defaults.
    return checkReadings(reply, employee, settings, before, false).outcome;
}

}  // namespace korvale
