#pragma once

#include "common/EmployeeTable.h"
#include "platform/CodePage.h"
#include "reports/NameTable.h"

#include <QByteArrayView>
#include <QString>

#include <span>
#include <string>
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
    EmployeeIndex(std::span<const EmployeeRecord> employees, CodePage codePage);

    static constexpr qint32 NotFound = NameTable::None;

    // Room for the keys of one thread's look-ups.
    struct Scratch {
        std::string key;
    };

    // The table position of the employee with these names, as a line of `reader` holds them.
    qint32 findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader,
                      Scratch& scratch) const;

    // findByName in three steps, for a caller that looks up several lines' names at once:
    // start() for each of them, then approach() for each, then finish() for each. Each step
    // asks for the memory that the next one reads, so that the waits of all the names overlap.
    struct Lookup {
        std::string key;
        size_t hash = 0;
        bool lowered = false;  // the key is an ASCII name lowered, found by its hash alone
    };
    void start(QByteArrayView lastName, QByteArrayView firstName, Lookup& lookup) const;
    void approach(const Lookup& lookup) const;
    qint32 finish(Lookup& lookup, const LogReader& reader, Scratch& scratch) const;

private:
    qint32 findKey(std::string& key, const LogReader& reader, Scratch& scratch) const;
    qint32 findFolded(const QString& fullName, Scratch& scratch) const;

    NameTable m_byFoldedName;      // UTF-8 of the case-folded name
    NameTable m_byCodePageBytes;   // the code-page bytes of names in other letters than ASCII
    // ASCII bytes of a name that lead elsewhere than the same letters lowered would, as when
    // the code page writes a letter it lacks as "?". Empty for nearly every table, so that an
    // ASCII line costs one look-up.
    NameTable m_byAsciiSpelling;
};

}  // namespace korvale
