/*
 * Builds the fixed 41-character user column of the report rows from a last name, a first name and
 * an ID, and the right-aligned running number that goes before it. FormatEmployeeColumn only
 * passes an employee record's fields to the column builder.
 */
#include "reports/UserColumn.h"

#include "common/EmployeeTable.h"

namespace korvale {

namespace {

constexpr qsizetype Budget = 34;
constexpr qsizetype LongId = 17;
constexpr qsizetype ShortName = 9;

}  // namespace

QString FormatNameIdColumn(const QString& lastName, const QString& firstName, const QString& id)
{
    qsizetype last = lastName.size();
    qsizetype first = firstName.size();
    qsizetype idLength = id.size();
    // For example, with a last name of 20, a first name of 12 and an ID of 20: 52 is over 34, so
    // the ID drops to 17. At 49 both names are still over 9, so the first name keeps 9 and the
    // last name 34 - 9 - 17 = 8. In every branch each name keeps at least 8.
    if (last + first + idLength > Budget) {
        idLength = std::min(idLength, LongId);
        if (last + first + idLength > Budget) {
            if (first <= ShortName) {
                last = Budget - first - idLength;
            } else if (last <= ShortName) {
                first = Budget - last - idLength;
            } else {
                first = ShortName;
                last = Budget - ShortName - idLength;
            }
        }
    }
    QString column;
    column.reserve(UserColumnWidth);
    column += QLatin1Char(' ');
    column += QStringView(lastName).first(last);
    column += QLatin1StringView(", ");
    column += QStringView(firstName).first(first);
    column += QLatin1StringView(", ");
    // The filler is 35 minus the kept lengths, so it is at least one blank. The two blanks, the
    // two ", " and the filler always add up to 41, as reserved.
    column += QString(35 - last - first - idLength, QLatin1Char(' '));
    column += QStringView(id).first(idLength);
    column += QLatin1Char(' ');
    return column;
}

QString FormatEmployeeColumn(const EmployeeRecord& employee)
{
    return FormatNameIdColumn(employee.EmpLastName, employee.EmpFirstName, employee.EmpId);
}

QString RunningNumber(qint64 number, int positions)
{
    return QString::number(number).rightJustified(positions, QLatin1Char(' ')) + QLatin1Char(' ');
}

}  // namespace korvale
