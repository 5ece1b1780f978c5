#pragma once

#include "common/TestOutcome.h"
#include "platform/Flag.h"

#include <QString>

#include <optional>

namespace korvale {

struct EmployeeRecord;
struct Settings;

// Fixed values of the judgement. The meter's numbers are single floats and are compared as
// such: a reply of 99.99 must meet 99.99f, not the double 99.99.
inline constexpr float TwoDecimalOverRange = 99.99f;
inline constexpr float TwoDecimalSubstitute = 100.0f;
inline constexpr float OneDecimalOverRange = 999.9f;
inline constexpr float OneDecimalSubstitute = 1000.0f;
inline constexpr float ExemptHighLimit = 1000.0f;
inline constexpr float LowestLowLimit = 0.005f;
inline constexpr float TwoDecimalTopLimit = 99.98f;
inline constexpr float OneDecimalTopLimit = 999.8f;

// Outcome codes and bits.
inline constexpr qint16 ResultPassed = 0;
inline constexpr qint16 ResultComFail = 16;
inline constexpr qint16 ComFailBit = 0x80;

// The caption of a result label after a communication failure.
inline constexpr QLatin1StringView NoResultCaption{"    -    "};

// What the judgement of one meter reply gives: its outcome and the texts the test window
// shows.
struct ReadingCheck {
    TestOutcome outcome;
    bool Exempt = false;

    QString WristResultCaption{NoResultCaption};
    QString LeftResultCaption{NoResultCaption};
    QString RightResultCaption{NoResultCaption};
    // Captions of the limits that came from the meter; limits of the employee keep theirs.
    std::optional<QString> WristLoCaption;
    std::optional<QString> WristHiCaption;
    std::optional<QString> FootLoCaption;
    std::optional<QString> FootHiCaption;
    std::optional<QString> OtherStrapCaption;

    bool judged() const { return outcome.ComFailFlag == FlagFalse; }
};

// Judges the meter reply collected so far for `employee`: its format, the effective limits
// (the employee's where above 0, else the meter's), which straps count, each strap's status
// and the outcome code and bits. The outcome starts from `before`, the outcome of the test
// before: a communication failure keeps its statuses, and a verdict that cannot be read
// keeps its strap's measured mark.
ReadingCheck CheckReadings(const QString& reply, const EmployeeRecord& employee, const Settings& settings,
                           const TestOutcome& before = {});

// The outcome CheckReadings comes to, without the texts of the window: what a meter waiting
// for its answer needs.
TestOutcome JudgeReadings(const QString& reply, const EmployeeRecord& employee, const Settings& settings,
                          const TestOutcome& before = {});

// The text of the ID before its first "-", exactly as written; empty without a "-".
QString TestWorkGroup(const QString& empId);

// An employee whose high limit is above 1000, or of work group "eXe", passes every test.
bool IsExemptEmployee(const EmployeeRecord& employee);

// A number field of the reply: the number at its start, leading blanks skipped; 0 when there
// is none.
float ReplyNumber(QStringView field);

}  // namespace korvale
