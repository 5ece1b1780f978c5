/*
 * Keeps a grid's texts as rows of string lists, all the same column count, and tells the window of
 * changes through three callbacks: one per changed cell, one when the row or column count changes,
 * and one when rows are scrolled as a block. After holdChanges, setText still changes the text at
 * once but records each changed cell only once; releaseChanges then tells those cells, skipping
 * any the grid has lost since. scrollUp moves rows as one block only when nothing is held and
 * rowsScrolled is set; otherwise it copies the rows through setText, cell by cell.
 */
#include "server/GridTexts.h"

#include <algorithm>

namespace korvale {

QString GridTexts::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return {};
    return m_rows[size_t(row)][column];
}

void GridTexts::setText(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return;
    QString& cell = m_rows[size_t(row)][column];
    // An unchanged text is neither told nor held.
    if (cell == text)
        return;
    cell = text;
    if (m_holding) {
        const std::pair<int, int> changed(row, column);
        if (std::find(m_held.begin(), m_held.end(), changed) == m_held.end())
            m_held.push_back(changed);
        return;
    }
    if (cellChanged)
        cellChanged(row, column);
}

void GridTexts::releaseChanges()
{
    m_holding = false;
    // The held list is emptied before any callback runs, so holding started from inside a callback
    // begins with a fresh list.
    const std::vector<std::pair<int, int>> held = std::exchange(m_held, {});
    for (const auto& [row, column] : held) {
        // A cell the grid has lost since is not told.
        if (cellChanged && row < rowCount() && column < m_columns)
            cellChanged(row, column);
    }
}

void GridTexts::scrollUp(int first, int last)
{
    if (first < 0 || last >= rowCount() || first >= last)
        return;
    // While changes are held, or with no rowsScrolled to tell, each cell goes through setText, so
    // every changed cell is held or told; row last then keeps its old texts.
    if (m_holding || !rowsScrolled) {
        for (int row = first; row < last; ++row) {
            for (int column = 0; column < m_columns; ++column)
                setText(row, column, text(row + 1, column));
        }
        return;
    }
    const auto begin = m_rows.begin() + first;
    // With first 1 and last 3, old rows 2 and 3 become rows 1 and 2, and old row 1 lands in row 3,
    // which is then cleared.
    std::rotate(begin, begin + 1, m_rows.begin() + last + 1);
    for (QString& cell : m_rows[size_t(last)])
        cell.clear();
    rowsScrolled(first, last);
}

void GridTexts::setRow(int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column)
        setText(row, column, texts[column]);
}

void GridTexts::setRowCount(int rows)
{
    if (rows < 0 || rows == rowCount())
        return;
    QStringList empty;
    for (int column = 0; column < m_columns; ++column)
        empty.append(QString());
    // Added rows get m_columns empty texts each, so every row keeps the column count.
    m_rows.resize(size_t(rows), empty);
    if (shapeChanged)
        shapeChanged();
}

void GridTexts::setColumnCount(int columns)
{
    if (columns < 0 || columns == m_columns)
        return;
    m_columns = columns;
    for (QStringList& row : m_rows) {
        while (row.size() < columns)
            row.append(QString());
        while (row.size() > columns)
            row.removeLast();
    }
    if (shapeChanged)
        shapeChanged();
}

}  // namespace korvale
