#pragma once

#include "common/TestOutcome.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvale {

struct EmployeeRecord;
struct Settings;

// The station's text in its log lines: TestStationId, a blank and the station index counted
// from 0. The log writer removes the blank, so station 3 of "A01" logs "A013".
QString StationText(const QString& testStationId, int station);

// The judgement of a station's meter reply: the single station's, on the reply collected at
// the station (each byte one character, already 7 bits) for the employee identified there.
// `before` is the outcome of the last evaluation at any station, whose readings a reply too
// short to read leaves in place. Nothing without an employee: the reply is not judged and
// nothing is logged. The outcome passes when no result bit is set (an exempt employee always
// does); a communication failure sets bit 0x80, and its log line says so instead of the
// statuses.
struct StationEvaluation {
    TestOutcome outcome;
    bool passed() const { return outcome.ResultBits == 0; }
};
std::optional<StationEvaluation> CheckReadingsMultiple(const QByteArray& reply, const EmployeeRecord* employee,
                                                       const Settings& settings, const TestOutcome& before);

}  // namespace korvale
