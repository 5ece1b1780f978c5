#include "station/BadgeLookup.h"

#include "common/NumberText.h"
#include "common/Program.h"
#include "station/EmployeeLookup.h"
#include "station/RemoteNamesDatabase.h"
#include "station/UnknownBadgeEnrolment.h"

#include <QLocale>

#include <algorithm>

namespace korvale {

namespace {

bool allDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

bool badgeIsNumber(const QString& badge, quint64 number, BadgeNumberReading reading, const QLocale& locale)
{
    const QString trimmed = badge.trimmed();
    if (allDigits(trimmed)) {
        // Compared digit by digit, so that numbers of any length compare exactly.
        QString digits = trimmed;
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        return digits == QString::number(number);
    }
    bool numeric = false;
    const double value = locale.toDouble(trimmed, &numeric);
    if (!numeric)
        return false;
    return (reading == BadgeNumberReading::Locale ? value : LeadingNumber(trimmed)) == double(number);
}

}  // namespace

qint32 FindEmployeeByBadge(const EmployeeTable& table, const QString& key)
{
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        if (table[i].EmpBadge.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qint32 FindEmployeeByBadgeNumber(const EmployeeTable& table, quint64 number, BadgeNumberReading reading,
                                 const QLocale& locale)
{
    for (qint32 i = 0; i < table.EmployeeCount(); ++i) {
        if (badgeIsNumber(table[i].EmpBadge, number, reading, locale))
            return i;
    }
    return -1;
}

qint32 LookUpBadge(Program& program, RemoteNamesDatabase& remote, const QString& remoteKey,
                   const std::function<qint32()>& findLocal, QString enrolKey)
{
    const Settings& s = program.settings;
    const qint32 usage = s.NamesDbUsage;
    qint32 employee = -1;

    if (usage == 2 || usage == 3)
        employee = remote.FindEmployeeInRemoteDb(remoteKey, 0);
    if (usage == 1 || usage == 4 || (usage == 3 && employee == -2))
        employee = findLocal();
    if (usage == 1 && employee == -1)
        employee = remote.FindEmployeeInRemoteDb(remoteKey, 0);
    if (employee >= 0)
        return employee;

    if (s.AddUnknownId != 0)
        return usage == 2 ? AddUnknownBadgeRemote(program, remote, enrolKey) : AddUnknownBadgeLocal(program, enrolKey);
    if (CatchAllEmployee(program.employees) == 0)
        return 0;
    return employee;
}

}  // namespace korvale
