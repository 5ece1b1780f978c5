#include "common/EmployeeTable.h"

#include "common/Settings.h"

namespace korvale {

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
    if (isValidPosition(position))
        m_records.erase(m_records.begin() + position);
}

qint32 EmployeeTable::findByIdentity(const QString& id, const QString& badge) const
{
    for (qint32 i = 0; i < EmployeeCount(); ++i) {
        const EmployeeRecord& r = m_records[size_t(i)];
        if (r.EmpId.compare(id, Qt::CaseInsensitive) == 0 && r.EmpBadge.compare(badge, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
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
    r.EmpAttendance = QString(AttendanceLength, QLatin1Char('A'));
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
