#include "common/EmployeeTable.h"

#include "common/Settings.h"

namespace korvale {

namespace {

// Past this many positions handed out for change, the index is built again rather than
// filing each of them again at every look-up (a thousand take some tens of microseconds, a
// new index of 100,000 employees some milliseconds).
constexpr size_t HandedOutLimit = 1024;

}  // namespace

EmployeeRecord& EmployeeTable::operator[](qint32 position)
{
    if (!m_indexStale) {
        if (m_isHandedOut.size() <= size_t(position))
            m_isHandedOut.resize(m_records.size());
        if (!m_isHandedOut[size_t(position)]) {
            m_isHandedOut[size_t(position)] = true;
            m_handedOut.push_back(position);
        }
    }
    return m_records[size_t(position)];
}

std::vector<EmployeeRecord>& EmployeeTable::records()
{
    m_indexStale = true;
    return m_records;
}

void EmployeeTable::clear()
{
    m_records.clear();
    m_indexStale = true;
}

void EmployeeTable::GrowEmployeeArrays()
{
    if (MaxUsers < Capacity)
        MaxUsers = Capacity;
}

bool EmployeeTable::append(EmployeeRecord record)
{
    GrowEmployeeArrays();
    if (EmployeeCount() >= MaxUsers)
        return false;
    m_records.push_back(std::move(record));
    return true;
}

void EmployeeTable::removeAt(qint32 position)
{
    if (!isValidPosition(position))
        return;
    m_records.erase(m_records.begin() + position);
    m_indexStale = true;
}

void EmployeeTable::bringIndexUpToDate() const
{
    const bool manyHandedOut = m_handedOut.size() > HandedOutLimit;
    if (!m_indexStale && !manyHandedOut) {
        // Records appended since, then records that may have been changed.
        while (m_index.filed() < EmployeeCount() && !m_index.full()) {
            m_index.refile(m_records, qint32(m_index.filed()));
            m_badgeIndex.refile(m_records, qint32(m_badgeIndex.filed()));
        }
        if (m_index.filed() == EmployeeCount()) {
            for (const qint32 position : m_handedOut) {
                m_index.refile(m_records, position);
                m_badgeIndex.refile(m_records, position);
            }
            return;
        }
    }
    m_index.rebuild(m_records);
    m_badgeIndex.rebuild(m_records);
    m_indexStale = false;
    m_handedOut.clear();
    m_isHandedOut.clear();
}

qint32 EmployeeTable::findByIdentity(const QString& id, const QString& badge) const
{
    bringIndexUpToDate();
    const qint32 filed = m_index.find(m_records, id, badge);
    if (filed >= 0)
        return filed;
    // A record changed through a reference kept from before the index was last built is still
    // filed under its old ID and badge, so a miss is reported only once a scan agrees; a scan
    // that finds the employee has the index built again at the next look-up.
    const qint32 scanned = m_index.scan(m_records, id, badge);
    if (scanned >= 0)
        m_indexStale = true;
    return scanned;
}

qint32 EmployeeTable::findByBadge(const QString& badge) const
{
    bringIndexUpToDate();
    const qint32 filed = m_badgeIndex.find(m_records, {}, badge);
    if (filed >= 0)
        return filed;
    // A miss is confirmed as findByIdentity confirms it.
    const qint32 scanned = m_badgeIndex.scan(m_records, {}, badge);
    if (scanned >= 0)
        m_indexStale = true;
    return scanned;
}

qint32 PositionNow(const EmployeeTable& employees, qint32 wasAt, const QString& id, const QString& badge)
{
    if (employees.isValidPosition(wasAt) && employees[wasAt].EmpId == id && employees[wasAt].EmpBadge == badge)
        return wasAt;
    return employees.findByIdentity(id, badge);
}

void SetNewEmployeeDefaults(EmployeeRecord& r, const Settings& s, QDate today)
{
    r.rebuildFullName();
    r.EmpWristMin = s.WristRMinDefault;
    r.EmpWristMax = s.WristRMaxDefault;
    r.EmpFootMin = s.FootRMinDefault;
    r.EmpFootMax = s.FootRMaxDefault;
    r.EmpWristRequired = s.WristRequiredDefault;
    r.EmpFootRequired = s.FootRequiredDefault;
    r.EmpStatus = QStringLiteral("A");
    r.EmpStatusStart = today;
    r.EmpStatusStop = today;
    r.EmpAttendance = QByteArray(AttendanceLength, 'A');
    r.EmpCertType = QStringLiteral("1");
    r.EmpCertExpires = today.addDays(30);
}

QString GetWorkGroup(const QString& idText)
{
    const qsizetype dash = idText.indexOf(QLatin1Char('-'));
    return dash < 0 ? QString() : idText.left(dash).trimmed();
}

QString GetIdNumber(const QString& idText)
{
    const qsizetype dash = idText.indexOf(QLatin1Char('-'));
    QString rest = dash < 0 ? idText : idText.mid(dash + 1);
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        rest.truncate(colon);
    return rest.trimmed();
}

}  // namespace korvale
