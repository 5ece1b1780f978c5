#pragma once

#include "platform/Flag.h"

#include <QString>

namespace korvale {

// The judged outcome of one meter reply: what the evaluation decides and the test log
// writes. After a communication failure the statuses still hold the test before.
struct TestOutcome {
    Flag ComFailFlag = 0;
    Flag TwoDecimalMeter = FlagTrue;
    Flag WristMeasured = 0;
    Flag FootMeasured = 0;

    float WristReading = 0;
    float LeftReading = 0;
    float RightReading = 0;

    float WristLimitLo = 0;
    float WristLimitHi = 0;
    float FootLimitLo = 0;
    float FootLimitHi = 0;

    qint16 ResultCode = 0;
    qint16 ResultBits = 0;
    QString WristStatus;            // "Wok", "Wlo", "Whi" or "W- " (not used)
    QString LeftStatus;
    QString RightStatus;

    bool operator==(const TestOutcome&) const = default;
};

}  // namespace korvale
