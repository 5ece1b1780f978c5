#pragma once

#include <QtGlobal>

#include <vector>

namespace korvale {

class EmployeeTable;
struct MessageCentre;
struct NamesStore;

// The positions of the employees that the sort keeps, in their new order: by last name, then
// first name, each in upper case and compared by character code, equal keys in table order.
// Of employees with equal upper-case names the first in that order stays; then of employees
// with the same ID (exactly, case and blanks count) the first one still kept stays.
std::vector<qint32> SortedNamesOrder(const EmployeeTable& table);

// Rewrites Names.txt in alphabetical order without repeated names and IDs, after asking.
// The table in memory keeps its order; the caller reads the file again afterwards. The file is
// replaced in one step, in the rewrite's encoding, and is read again first when another
// station changed it since the last read.
void SortNamesFile(const NamesStore& names, const MessageCentre& messages);

}  // namespace korvale
