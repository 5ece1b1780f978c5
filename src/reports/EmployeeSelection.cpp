/*
 * Decides which employees a report covers by table position and work group, with the work-group
 * filter split into a set once and then tested per employee.
 */
#include "reports/EmployeeSelection.h"

#include "common/EmployeeTable.h"
#include "common/TextHelpers.h"

namespace korvale {

WorkGroupList::WorkGroupList(QStringView list)
    : m_all(list.isEmpty())
{
    ForEachListItem(list, [this](QStringView entry) {
        m_entries.insert(entry.toString());
        return true;
    });
}

bool WorkGroupList::contains(QStringView workGroup) const
{
    return m_entries.contains(workGroup.trimmed().toString());
}

EmployeeSelection::EmployeeSelection(const ReportParameters& parameters)
    : m_index(parameters.ReportEmployeeIndex)
    , m_groups(parameters.ReportWorkGroup)
{
}

bool EmployeeSelection::selects(qint32 position, const EmployeeRecord& employee) const
{
    // NoSuchEmployee selects nobody, whatever the work groups.
    if (m_index == ReportParameters::NoSuchEmployee)
        return false;
    // Any other negative index passes every position through to the work-group test.
    if (m_index >= 0 && m_index != position)
        return false;
    return m_groups.all() || m_groups.contains(GetWorkGroup(employee.EmpId));
}

}  // namespace korvale
