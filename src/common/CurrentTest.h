#pragma once

#include "platform/Flag.h"

#include <QString>

namespace korvale {

// The test in progress: the meter reply being collected, its readings, the effective limits
// and the judgement. One record serves the single station and, one evaluation at a time,
// the station server.
struct CurrentTest {
    qint16 TestInProgress = 0;      // 1 while a test runs
    QString MeterInput;             // the reply collected so far, 7-bit characters
    qint16 ReadingHandled = 0;      // the evaluation of the current reply has started
    Flag MeterWaitElapsed = 0;
    Flag MeterFirstDataPending = 0;
    Flag AwaitingTestData = 0;

    float WristReading = 0;
    float LeftReading = 0;
    float RightReading = 0;
    Flag TwoDecimalMeter = FlagTrue;

    float WristLimitLo = 0;
    float WristLimitHi = 0;
    float FootLimitLo = 0;
    float FootLimitHi = 0;

    Flag WristMeasured = 0;
    Flag FootMeasured = 0;
    Flag ComFailFlag = 0;
    qint16 ResultCode = 0;
    qint16 ResultBits = 0;
    QString WristStatus;            // "Wok", "Wlo", "Whi" or "W- " (not used)
    QString LeftStatus;
    QString RightStatus;

    qint32 LastTestedEmployee = -1; // employee last shown in the test window
};

}  // namespace korvale
