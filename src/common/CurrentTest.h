#pragma once

#include "common/TestOutcome.h"

namespace korvale {

// The test in progress at the single station: whether one runs, the outcome of its last
// judged reply and who was last shown in the test window. The reply being collected belongs
// to the meter port that collects it.
struct CurrentTest : TestOutcome {
    qint16 TestInProgress = 0;      // 1 while a test runs
    qint32 LastTestedEmployee = -1; // employee last shown in the test window

    TestOutcome& outcome() { return *this; }
    const TestOutcome& outcome() const { return *this; }
};

}  // namespace korvale
