#include "reports/EmployeeIndex.h"

#include "reports/LogReader.h"

namespace korvale {

EmployeeIndex::EmployeeIndex(const std::vector<EmployeeRecord>& employees)
{
    m_byFoldedName.reserve(qsizetype(employees.size()));
    // Of two employees of one name, the first in table order is the one found.
    for (size_t position = employees.size(); position-- > 0;)
        m_byFoldedName.insert(employees[position].EmpFullName.toCaseFolded(), qint32(position));
}

qint32 EmployeeIndex::findByFullName(const QString& fullName) const
{
    return m_byFoldedName.value(fullName.toCaseFolded(), NotFound);
}

qint32 EmployeeIndex::findByName(QByteArrayView lastName, QByteArrayView firstName, const LogReader& reader)
{
    m_key.assign(lastName.data(), size_t(lastName.size()));
    m_key += ", ";
    m_key.append(firstName.data(), size_t(firstName.size()));
    const auto known = m_byLineBytes.find(m_key);
    if (known != m_byLineBytes.end())
        return known->second;
    const qint32 position = findByFullName(reader.decode(QByteArrayView(m_key.data(), qsizetype(m_key.size()))));
    m_byLineBytes.emplace(m_key, position);
    return position;
}

}  // namespace korvale
