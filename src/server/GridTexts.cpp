#include "server/GridTexts.h"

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
    if (cell == text)
        return;
    cell = text;
    if (cellChanged)
        cellChanged(row, column);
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
