#pragma once

#include "common/NamesFileWriter.h"

#include <QString>

namespace korvale {

// Helpers of the Tools menu's file commands.

// The file a typed backup name names: the name part in upper case (folders keep their
// case, as Linux folders are named), a bare or relative name in the program folder.
QString BackupFilePath(const QString& typed, const QString& programDir);

// True when both paths name one file, however they are written.
bool IsSameFile(const QString& a, const QString& b);

// Every employee's leave calendar after `dayOfYear` set back to "A", with the update flag
// set, for "Reset Vacation/Sick time".
EmployeeChange ResetLeaveAfter(int dayOfYear);

}  // namespace korvale
