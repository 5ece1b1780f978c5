/*
 * Builds the rows of the measurement log: date, time, station and employee texts, then a verdict
 * word and three strap texts made by StrapText. Exits and communication failures skip the strap
 * texts and repeat one word instead. LogGridRows turns the grid's height in pixels into the number
 * of rows the log may grow to.
 */
#include "server/MeasurementLog.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/TestOutcome.h"
#include "station/ReadingCheck.h"

#include <cmath>

namespace korvale {

namespace {

constexpr int FewestLogGridRows = 5;
constexpr int MostLogGridRows = 100;

// The whole strap text is searched, status and reading together, so "hi" or "lo" anywhere in it
// counts as a failure.
bool failed(const QString& strapText)
{
    return strapText.contains(QLatin1String("hi")) || strapText.contains(QLatin1String("lo"));
}

}  // namespace

QString StrapText(const QString& status, float reading, bool twoDecimalMeter)
{
    // Only a reading below its meter kind's over-range limit gets the number; at or above that
    // limit, the status stands alone.
    if (twoDecimalMeter && reading < TwoDecimalOverRange)
        return status + QLatin1Char(' ') + FormatShortTwoDecimals(reading) + QStringLiteral(" Megohms");
    if (!twoDecimalMeter && reading < OneDecimalOverRange)
        return status + QLatin1Char(' ') + FormatOneDecimal(reading) + QStringLiteral(" Megohms");
    return status;
}

QStringList MeasurementLogRow(const QDateTime& now, int station, const EmployeeRecord& employee, StationTurn turn,
                              const TestOutcome& test)
{
    QStringList row{now.toString(QStringLiteral("MM-dd-yyyy")), now.toString(QStringLiteral("HH:mm:ss")),
                    SignedNumberText(station + 1), employee.EmpFullName, employee.EmpId};
    // A tested turn whose reply carries ComFailFlag counts the same as a reply cut off half-way;
    // an Exit never sets comFail, so it always reads "Out".
    const bool comFail = turn == StationTurn::ComFail || (turn == StationTurn::Tested && test.ComFailFlag != 0);
    if (turn == StationTurn::Exit || comFail) {
        const QString word = comFail ? QStringLiteral("ComFail") : QStringLiteral("Out");
        // Four copies fill the verdict column and the three strap columns, giving nine texts in
        // all.
        for (int i = 0; i < 4; ++i)
            row.append(word);
        return row;
    }
    const bool twoDecimal = test.TwoDecimalMeter != 0;
    const QString wrist = StrapText(test.WristStatus, test.WristReading, twoDecimal);
    const QString left = StrapText(test.LeftStatus, test.LeftReading, twoDecimal);
    const QString right = StrapText(test.RightStatus, test.RightReading, twoDecimal);
    const bool anyFailed = failed(wrist) || failed(left) || failed(right);
    row << (anyFailed ? QStringLiteral("FAIL ***") : QStringLiteral("Pass")) << wrist << left << right;
    return row;
}

int LogGridRows(double gridHeight, double rowHeight)
{
    // This also catches a zero, negative or NaN row height, which yields the fewest rows.
    if (!(rowHeight > 0))
        return FewestLogGridRows;
    // A grid 300 high with rows 20 high gives 15 − 1 = 14 rows; 230 / 20 − 1 = 10.5 rounds half to
    // even, down to 10.
    const double rows = RoundHalfEven(gridHeight / rowHeight - 1);
    return int(std::clamp(rows, double(FewestLogGridRows), double(MostLogGridRows)));
}

}  // namespace korvale
