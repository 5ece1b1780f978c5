#pragma once

#include "common/EmployeeTable.h"
#include "platform/LargePages.h"

#include <memory>
#include <vector>

namespace korvale {

// The employees as they were when a report was asked for: the report runs on while the table
// may change. A copy of a large table fills megabytes of fresh memory, which in small pages
// costs a page fault every few records.
using EmployeeSnapshot = std::vector<EmployeeRecord, LargePageAllocator<EmployeeRecord>>;

inline std::shared_ptr<const EmployeeSnapshot> SnapshotEmployees(const EmployeeTable& table)
{
    const std::vector<EmployeeRecord>& records = table.records();
    return std::make_shared<const EmployeeSnapshot>(records.begin(), records.end());
}

}  // namespace korvale
