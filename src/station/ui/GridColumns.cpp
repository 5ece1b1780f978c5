/*
 * Sizes the columns of a table widget from fractional shares of its width, each raised to the
 * widest text that column has shown. The constructor starts each column's minimum at the header's
 * size hint and measures every existing cell. noteCell raises a column's minimum when a new text
 * needs more room, then refits. fit gives each column its share, takes any overflow back from the
 * columns above their minimum in proportion to their surplus, and never goes below a minimum.
 */
#include "station/ui/GridColumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace korvale {

GridColumns::GridColumns(QTableWidget* grid, std::vector<double> shares)
    : m_grid(grid)
    , m_shares(std::move(shares))
    , m_needed(m_shares.size(), 0)
    , m_measured(m_shares.size())
{
    // The number of shares fixes the column count; noteCell ignores any grid column beyond them.
    for (int column = 0; column < int(m_shares.size()); ++column)
        m_needed[size_t(column)] = grid->horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column)
            noteCell(row, column);
    }
}

void GridColumns::noteCell(int row, int column)
{
    // Enough for the texts a station grid repeats; readings that differ each time only start it
    // over now and then.
    constexpr qsizetype MostMeasuredTexts = 1024;
    if (!m_grid || column < 0 || column >= int(m_needed.size()))
        return;
    const QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    QSet<QString>& measured = m_measured[size_t(column)];
    const QString text = item->text();
    if (measured.contains(text))
        return;
    // Clearing forgets only which texts were measured; m_needed keeps its maximum, so a column's
    // minimum never shrinks.
    if (measured.size() >= MostMeasuredTexts)
        measured.clear();
    measured.insert(text);
    // The grid's line takes a pixel of the cell.
    const int needed = m_grid->sizeHintForIndex(m_grid->model()->index(row, column)).width() + (m_grid->showGrid() ? 1 : 0);
    if (needed > m_needed[size_t(column)]) {
        m_needed[size_t(column)] = needed;
        fit();
    }
}

int GridColumns::neededWidth() const
{
    return std::accumulate(m_needed.begin(), m_needed.end(), 0);
}

void GridColumns::fit()
{
    if (!m_grid)
        return;
    const int gridWidth = m_grid->width();
    // The viewport width is used unless the vertical scroll bar is shown or the viewport has no
    // size yet; in those cases the room is the grid's width less both frames and the scroll bar.
    int room = m_grid->viewport()->width();
    if (m_grid->verticalScrollBar()->isVisibleTo(m_grid) || room <= 0)
        room = gridWidth - 2 * m_grid->frameWidth() - (m_grid->verticalScrollBar()->isVisibleTo(m_grid)
                                                             ? m_grid->verticalScrollBar()->sizeHint().width()
                                                             : 0);
    std::vector<int> widths(m_shares.size());
    for (size_t column = 0; column < widths.size(); ++column)
        widths[column] = std::max(int(std::lround(gridWidth * m_shares[column])), m_needed[column]);
    // Columns wider than they need give up room in proportion to what they can spare.
    const int excess = std::accumulate(widths.begin(), widths.end(), 0) - room;
    int spare = 0;
    for (size_t column = 0; column < widths.size(); ++column)
        spare += widths[column] - m_needed[column];
    // When every column is already at its minimum, nothing is cut, and the columns together may be
    // wider than the room.
    if (excess > 0 && spare > 0) {
        // Capping the cut at 1, with a whole-number surplus, means rounding up never takes a
        // column below its need.
        const double cut = std::min(1.0, double(excess) / spare);
        for (size_t column = 0; column < widths.size(); ++column)
            widths[column] -= int(std::ceil((widths[column] - m_needed[column]) * cut));
    }
    for (size_t column = 0; column < widths.size(); ++column)
        m_grid->setColumnWidth(int(column), std::max(widths[column], m_needed[column]));
}

}  // namespace korvale
