#include "common/NamesListModel.h"

#include "common/EmployeeTable.h"
#include "common/NamesStore.h"

namespace korvale {

namespace {

// From this many employees on, the list ends in a row of three blanks after its empty row.
constexpr qsizetype EmployeesForBlankRow = 60;

}  // namespace

NamesListModel::NamesListModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_selection(this)
{
}

int NamesListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    const qsizetype names = employeeRows();
    return int(names + (names >= EmployeesForBlankRow ? 2 : 1));
}

QVariant NamesListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.parent().isValid())
        return {};
    const qsizetype row = index.row();
    if (row < employeeRows())
        return QStringLiteral(" %1. ").arg(row + 1, 5) + m_names[size_t(row)];
    return row == employeeRows() ? QString() : QStringLiteral("   ");
}

void NamesListModel::refill(const EmployeeTable& table)
{
    const std::vector<EmployeeRecord>& records = table.records();
    if (records.size() == m_names.size()) {
        // The same number of employees, as after a rewrite of one employee's record and the
        // re-read that follows it, at every test that stores a warning counter: only the rows
        // whose names changed are told of, so a view of 100,000 rows neither lays them all out
        // again nor repaints what did not change.
        updateChangedRows(records);
    } else {
        beginResetModel();
        m_names.clear();
        m_names.reserve(records.size());
        for (const EmployeeRecord& record : records)
            m_names.push_back(record.EmpFullName);
        endResetModel();
    }

    if (!m_names.empty())
        m_selection.setCurrentIndex(index(0), QItemSelectionModel::ClearAndSelect);
}

void NamesListModel::updateChangedRows(const std::vector<EmployeeRecord>& records)
{
    const int rows = int(m_names.size());
    int firstChanged = -1;
    for (int row = 0; row <= rows; ++row) {
        const bool changed = row < rows && m_names[size_t(row)] != records[size_t(row)].EmpFullName;
        if (changed) {
            m_names[size_t(row)] = records[size_t(row)].EmpFullName;
            if (firstChanged < 0)
                firstChanged = row;
        } else if (firstChanged >= 0) {
            emit dataChanged(index(firstChanged), index(row - 1), {Qt::DisplayRole});
            firstChanged = -1;
        }
    }
}

void FillNamesList(const NamesStore& names)
{
    names.employees.CurrentEmployee = 0;
    names.nameList.refill(names.employees);
}

}  // namespace korvale
