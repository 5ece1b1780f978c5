#pragma once

#include <QSet>
#include <QString>

#include <vector>

class QTableWidget;

namespace korvale {

// The columns of a station grid: each takes its share of the grid's width, but never less
// than its caption and the texts it has shown need at the grid's font. What a wide column
// can spare goes to the narrow ones, so that every column stays in view.
class GridColumns {
public:
    GridColumns() = default;
    GridColumns(QTableWidget* grid, std::vector<double> shares);

    // A cell has changed: its column may need more room.
    void noteCell(int row, int column);
    // Lays the columns out over the grid's present width.
    void fit();
    // The width of the grid's view that holds every column at the width its texts need.
    int neededWidth() const;

private:
    QTableWidget* m_grid = nullptr;
    std::vector<double> m_shares;
    std::vector<int> m_needed;
    // Per column, texts already measured: a text seen before needs no more room than the
    // column has, and measuring one lays it out in the grid's font, which the measurement log
    // would do for every cell it scrolls.
    std::vector<QSet<QString>> m_measured;
};

}  // namespace korvale
