/*
 * Searches the employee table for a badge reader's key, either by badge text or by the badge read
 * as a number, and chooses between the table and the remote database according to NamesDbUsage.
 * The number search tests each employee in table order with badgeIsNumber.
 */
#include "station/BadgeLookup.h"

#include "common/EmployeeTable.h"
#include "common/NumberText.h"
#include "common/Settings.h"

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
        // A badge of digits only loses its leading zeros, keeping one, and is compared as text:
        // "00177" matches 177 and "000" matches 0, with no rounding through double for long
        // numbers.
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        return digits == QString::number(number);
    }
    bool numeric = false;
    // Any other badge must convert under the locale; either that value or LeadingNumber's is then
    // compared with the number.
    const double value = locale.toDouble(trimmed, &numeric);
    if (!numeric)
        return false;
    return (reading == BadgeNumberReading::Locale ? value : LeadingNumber(trimmed)) == double(number);
}

}  // namespace

qint32 LookUpByNamesUsage(qint32 namesDbUsage, const std::function<qint32()>& remote,
                          const std::function<qint32()>& local)
{
    qint32 employee = -1;
    // DatabaseFirst falls back to the table only on -2; DatabaseWhenMissing searches the table
    // first and asks the database only on -1; a value outside the four names gives -1.
    if (namesDbUsage == NamesUsage::DatabaseOnly || namesDbUsage == NamesUsage::DatabaseFirst)
        employee = remote();
    if (namesDbUsage == NamesUsage::DatabaseWhenMissing || namesDbUsage == NamesUsage::FileOnly
        || (namesDbUsage == NamesUsage::DatabaseFirst && employee == -2))
        employee = local();
    if (namesDbUsage == NamesUsage::DatabaseWhenMissing && employee == -1)
        employee = remote();
    return employee;
}

qint32 FindEmployeeByBadge(const EmployeeTable& table, const QString& key)
{
    return table.findByBadge(key);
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

}  // namespace korvale
