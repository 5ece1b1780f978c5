/*
 * Resolves a typed backup name against the program folder, tells whether two paths name one file,
 * and builds the table change that resets leave days from a given day onward. The three helpers
 * share no state and can be called in any order.
 */
#include "admin/ToolsFiles.h"

#include "common/EmployeeTable.h"

#include <QDir>
#include <QFileInfo>

namespace korvale {

QString BackupFilePath(const QString& typed, const QString& programDir)
{
    const QFileInfo info(QDir(programDir), typed);
    return QDir::cleanPath(info.absolutePath() + QLatin1Char('/') + info.fileName().toUpper());
}

bool IsSameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

EmployeeChange ResetLeaveAfter(int dayOfYear)
{
    return [dayOfYear](EmployeeTable& table) {
        for (EmployeeRecord& employee : table.records()) {
            // Pads a short calendar with 'A' and cuts a long one to AttendanceLength first, so the
            // loop below never indexes past the end.
            employee.EmpAttendance.resize(AttendanceLength, 'A');
            for (int day = dayOfYear; day < AttendanceLength; ++day)
                employee.EmpAttendance[day] = 'A';
            employee.EmpUpdateFlag = FlagTrue;
        }
        return true;
    };
}

}  // namespace korvale
