#pragma once

#include "station/ReadingCheck.h"

#include <QString>

#include <chrono>

namespace korvale {

struct EmployeeRecord;
struct Settings;
struct StationLanguage;

// What one judged reply (or communication failure) comes to at a station, without windows:
// the judgement and what the station shows and does. The test window, the press-button
// window and the result pictures only apply it.
struct TestRun {
    ReadingCheck check;

    // The instruction block: a green "OK" or a red instruction with the alarm.
    QString instructionTitle;
    QString instructionText;
    bool alarm = false;
    int instructionPointSize = 12;

    bool sendResult = false;    // the meter gets the result bytes and the pulse
    bool showPictures = false;  // the result pictures, the failing straps blinking
    bool printTag = false;
    // The good reading is held (a later reply is shown, not judged); else the station is
    // re-armed for a retest in the same window.
    bool hold = false;
    bool showSimulator = false;  // on a retest while simulating
    // The test window closes after this, unless a reply comes.
    std::chrono::milliseconds leaveTime{0};

    bool judged() const { return check.judged(); }
};

// The font size of an instruction text: long texts take the smaller one.
int InstructionPointSize(const QString& text);

// Judges `reply` for `employee` from the outcome before and says what follows.
TestRun RunTest(const EmployeeRecord& employee, const QString& reply, const Settings& settings,
                const StationLanguage& language, const TestOutcome& before);

}  // namespace korvale
