#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace korvale {

struct EmployeeRecord;
struct TestOutcome;

// The measurement log grid under the station grid: one row per finished turn at any station,
// newest at the bottom, as many as fit. Row 0 holds the captions.
inline constexpr int MeasurementLogColumns = 9;

// How a station's turn ended.
enum class StationTurn {
    Tested,   // a reply was evaluated (it may have been a communication failure)
    ComFail,  // the reply stopped half-way
    Exit,     // a passage through the exit door
};

// The nine texts of the row of `station`'s turn: date "mm-dd-yyyy", time "hh:mm:ss", the
// station number counted from 1 with a blank for the sign, the employee's full name and ID,
// then "Pass", "FAIL ***", "ComFail" or "Out" and the three strap texts of `test` (the same
// word again for "ComFail" and "Out"). An exit always reads "Out", whatever communication
// failure came before it at any station.
QStringList MeasurementLogRow(const QDateTime& now, int station, const EmployeeRecord& employee, StationTurn turn,
                              const TestOutcome& test);

// A strap's text: its status, then a blank, the reading and " Megohms" while the reading is
// within the meter's range ("Wok 01.50 Megohms", "L-  02.00 Megohms"); over range the status
// alone ("Rhi").
QString StrapText(const QString& status, float reading, bool twoDecimalMeter);

// Rows the grid grows to, the captions' row included: the grid's height in row heights, less
// one, rounded half to even, within 5 to 100.
int LogGridRows(double gridHeight, double rowHeight);

// Appends `row` to the grid: the first entry goes into row 1 of a grid that has only the
// captions and one empty row, each later one into a new row at the bottom until the grid has
// `logGridRows` rows; from then on every entry scrolls the others up by one, dropping the
// oldest. A grid larger than `logGridRows` (the window was made smaller) keeps its rows and
// scrolls. `Grid` has rowCount(), setRowCount(int), columnCount(), text(row, column) and
// setText(row, column, text), and may have scrollUp(first, last).
template <class Grid>
void AddLogGridRow(Grid& grid, const QStringList& row, int logGridRows)
{
    if (grid.rowCount() < logGridRows) {
        if (grid.rowCount() < 2)
            grid.setRowCount(2);
        if (!grid.text(1, 0).isEmpty())
            grid.setRowCount(grid.rowCount() + 1);
    } else if constexpr (requires { grid.scrollUp(1, 2); }) {
        // Moved as one, a window shows the rows moving instead of every cell of the grid changing.
        grid.scrollUp(1, grid.rowCount() - 1);
    } else {
        for (int i = 1; i <= grid.rowCount() - 2; ++i) {
            for (int column = 0; column < grid.columnCount(); ++column)
                grid.setText(i, column, grid.text(i + 1, column));
        }
    }
    const int target = grid.rowCount() - 1;
    const int columns = std::min<int>(grid.columnCount(), int(row.size()));
    for (int column = 0; column < columns; ++column)
        grid.setText(target, column, row.at(column));
}

}  // namespace korvale
