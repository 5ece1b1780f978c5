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
    beginResetModel();
    m_names.clear();
    m_names.reserve(size_t(table.EmployeeCount()));
    for (const EmployeeRecord& record : table.records())
        m_names.push_back(record.EmpFullName);
    endResetModel();

    if (!m_names.empty())
        m_selection.setCurrentIndex(index(0), QItemSelectionModel::ClearAndSelect);
}

void FillNamesList(const NamesStore& names)
{
    names.employees.CurrentEmployee = 0;
    names.nameList.refill(names.employees);
}

}  // namespace korvale
