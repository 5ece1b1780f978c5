#pragma once

#include "common/ReportParameters.h"

#include <QSet>
#include <QString>
#include <QStringView>

namespace korvale {

struct EmployeeRecord;

// A work-group filter split once, for tests against every employee of a large table: the
// entries ForEachListItem gives, a work group trimmed and compared with them exactly, letter
// case included.
class WorkGroupList {
public:
    explicit WorkGroupList(QStringView list);

    bool all() const { return m_all; }  // an empty list: every work group
    bool contains(QStringView workGroup) const;

private:
    bool m_all = true;
    QSet<QString> m_entries;
};

// The employees a report by table position is for: every one, or the one at
// ReportEmployeeIndex; and every work group, or those of ReportWorkGroup. The work group is
// the text of the ID before its first "-"; an ID without one belongs to no listed group.
class EmployeeSelection {
public:
    explicit EmployeeSelection(const ReportParameters& parameters);

    bool selects(qint32 position, const EmployeeRecord& employee) const;

private:
    qint32 m_index;
    WorkGroupList m_groups;
};

}  // namespace korvale
