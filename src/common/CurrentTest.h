#pragma once

#include "common/TestOutcome.h"

#include <QString>

namespace korvale {

// The test in progress at the single station: whether one runs, the outcome of its last
// judged reply and who was last shown in the test window. The reply being collected belongs
// to the meter port that collects it.
struct CurrentTest : TestOutcome {
    qint16 TestInProgress = 0;      // 1 while a test runs
    qint32 LastTestedEmployee = -1; // 0 or more once a test window was shown since the settings were read
    // Who that window tested, by name and ID: a re-read of the names file gives the table
    // position to someone else.
    QString LastTestedName;
    QString LastTestedId;

    TestOutcome& outcome() { return *this; }
    const TestOutcome& outcome() const { return *this; }
};

}  // namespace korvale
