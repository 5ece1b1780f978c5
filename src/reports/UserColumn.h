#pragma once

#include <QString>

namespace korvale {

struct EmployeeRecord;

inline constexpr int UserColumnWidth = 41;

// The user column of the employee rows and log listings, always 41 characters: a blank, the
// last name, ", ", the first name, ", ", filler blanks, the ID and a blank. Names and ID share
// 34 characters; when they need more, the ID is cut to 17, then the longer of the names (both,
// the first name to 9, when both are long), always keeping their leading characters.
QString FormatNameIdColumn(const QString& lastName, const QString& firstName, const QString& id);

QString FormatEmployeeColumn(const EmployeeRecord& employee);

// A running number right-aligned in `positions` and followed by a blank; a wider number is
// written whole.
QString RunningNumber(qint64 number, int positions);

}  // namespace korvale
