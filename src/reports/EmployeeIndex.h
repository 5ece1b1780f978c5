#pragma once

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvale {

class LogReader;

// The employees by full name, built once for a report run, so that each log line finds its
// employee in constant time however large the table: the first employee in table order whose
// EmpFullName equals "last, first" without regard to letter case.
//
// Stations write the names as the table holds them, so a line's bytes are looked up as they
// stand first; only a name written otherwise is decoded and folded. Look-ups may run on several
// threads at once, each with its own Scratch.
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

    // The keys point into one block of text, so that a large table costs no allocation a name.
    std::string m_keys;
    std::unordered_map<std::string_view, qint32> m_byCodePageBytes;
    std::unordered_map<std::string_view, qint32> m_byFoldedName;  // UTF-8 of the case-folded name
};

}  // namespace korvale
