/*
 * Formats a station's identity for log lines and judges its meter reply with JudgeReadings. The
 * reply bytes are read as Latin-1 characters, and nothing is returned when no employee was
 * identified.
 */
#include "server/StationEvaluation.h"

#include "station/ReadingCheck.h"

namespace korvale {

QString StationText(const QString& testStationId, int station)
{
    return testStationId + QLatin1Char(' ') + QString::number(station);
}

std::optional<StationEvaluation> CheckReadingsMultiple(const QByteArray& reply, const EmployeeRecord* employee,
                                                       const Settings& settings, const TestOutcome& before)
{
    if (!employee)
        return std::nullopt;
    return StationEvaluation{JudgeReadings(QString::fromLatin1(reply), *employee, settings, before)};
}

}  // namespace korvale
