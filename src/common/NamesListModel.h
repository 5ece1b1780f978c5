#pragma once

#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QString>

#include <vector>

namespace korvale {

class EmployeeTable;
struct EmployeeRecord;
struct NamesStore;

// The main window's name list, one column: row i shows employee i numbered from 1 (a blank,
// the number right-aligned in five characters, ". ", the display name), then one empty row,
// and with 60 employees or more a further row of three blanks. The rows are the names as they
// stood at the last refill; their texts are made only when a view asks for them, so a list of
// 100,000 employees refills at once. A view showing it should set uniformItemSizes and use
// the list's own selection model.
class NamesListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit NamesListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Takes the display names of the table and selects the first row when there is an employee.
    // A table of as many employees as the list has rows for is taken row by row: only the rows
    // whose names changed are told of as changed; any other is a reset of the list.
    void refill(const EmployeeTable& table);

    // The number of rows that belong to an employee.
    qsizetype employeeRows() const { return qsizetype(m_names.size()); }

    // For QAbstractItemView::setSelectionModel, so that the refill's selection is the view's.
    QItemSelectionModel* selectionModel() { return &m_selection; }

private:
    void updateChangedRows(const std::vector<EmployeeRecord>& records);

    std::vector<QString> m_names;
    QItemSelectionModel m_selection;
};

// Refills the name list from the employee table; CurrentEmployee becomes 0.
void FillNamesList(const NamesStore& names);

}  // namespace korvale
