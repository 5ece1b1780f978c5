#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace korvale {

// The texts of a grid of the main window, kept apart from the widget: the logic writes them
// and the window shows them. Row 0 holds the captions.
class GridTexts {
public:
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return m_columns; }

    // "" outside the grid.
    QString text(int row, int column) const;
    // Ignored outside the grid.
    void setText(int row, int column, const QString& text);
    void setRow(int row, const QStringList& texts);

    // Rows first + 1 to last move up by one, row first's texts leave the grid and row last
    // is empty. Told as one move when rowsScrolled is set and no changes are held, else cell
    // by cell, row last keeping its texts.
    void scrollUp(int first, int last);

    // Rows beyond the new count are dropped; the rows kept keep their texts.
    void setRowCount(int rows);
    // The same for the columns of every row.
    void setColumnCount(int columns);

    // While changes are held, a changed cell is told once they are released, once however
    // often it changed; the texts themselves change at once.
    void holdChanges() { m_holding = true; }
    void releaseChanges();

    // Told after a cell has changed, and after the number of rows or columns has.
    std::function<void(int row, int column)> cellChanged;
    std::function<void()> shapeChanged;
    // Told after scrollUp moved rows as one.
    std::function<void(int first, int last)> rowsScrolled;

private:
    std::vector<QStringList> m_rows;
    int m_columns = 0;
    bool m_holding = false;
    std::vector<std::pair<int, int>> m_held;
};

}  // namespace korvale
