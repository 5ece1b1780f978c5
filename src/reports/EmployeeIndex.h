#pragma once

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "platform/LargePages.h"

#include <QByteArrayView>
#include <QString>

#include <tsl/robin_map.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvale {

class LogReader;

// The employees by full name, built once for a report run, so that each log line finds its
// employee in constant time however large the table: the first employee in table order whose
// EmpFullName equals "last, first" without regard to letter case.
//
// A line in plain ASCII, as nearly every line is, is found by one look-up of its letters
// lowered, whether or not it names an employee; only a name in other letters is decoded and
// folded. Look-ups may run on several threads at once, each with its own Scratch.
class EmployeeIndex {
public:
    EmployeeIndex(const std::vector<EmployeeRecord>& employees, CodePage codePage);

    static constexpr qint32 NotFound = -1;

    // Room for the keys of one thread's look-ups.
    struct Scratch {
        std::string key;
    };

    // The table position of the employee with these names, as a line of `reader` holds them.
    qint32 findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader,
                      Scratch& scratch) const;

private:
    qint32 findFolded(const QString& fullName, Scratch& scratch) const;

    // Open addressing with each key's hash kept beside it: a report looks a name up for each of
    // millions of lines, and a probe then touches one slot instead of a chain of nodes. The slots
    // lie in large pages, so that a probe does not also walk the page tables.
    using Table = tsl::robin_map<std::string_view, qint32, std::hash<std::string_view>, std::equal_to<>,
                                 LargePageAllocator<std::pair<std::string_view, qint32>>, true>;

    // The keys point into one block of text, so that a large table costs no allocation a name.
    std::string m_keys;
    Table m_byFoldedName;      // UTF-8 of the case-folded name
    Table m_byCodePageBytes;   // the code-page bytes of names in other letters than ASCII
    // ASCII bytes of a name that lead elsewhere than the same letters lowered would, as when
    // the code page writes a letter it lacks as "?". Empty for nearly every table, so that an
    // ASCII line costs one look-up.
    Table m_byAsciiSpelling;
};

}  // namespace korvale
