#pragma once

#include "common/EmployeeTable.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

namespace korvale {

class LogReader;

// The employees by full name, built once for a report run, so that each log line finds its
// employee in constant time however large the table: the first employee in table order whose
// EmpFullName equals "last, first" without regard to letter case.
//
// Log lines repeat a few names very many times, so the raw bytes of a line's names are
// remembered with the answer, and a name is decoded and folded only the first time it is met.
class EmployeeIndex {
public:
    explicit EmployeeIndex(const std::vector<EmployeeRecord>& employees);

    static constexpr qint32 NotFound = -1;

    // The table position of the employee with these names (as a line of `reader` holds them).
    qint32 findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader);

    qint32 findByFullName(const QString& fullName) const;

private:
    QHash<QString, qint32> m_byFoldedName;
    std::unordered_map<std::string, qint32> m_byLineBytes;
    std::string m_key;
};

}  // namespace korvale
