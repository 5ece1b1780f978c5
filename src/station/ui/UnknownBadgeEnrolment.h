#pragma once

#include <QString>

namespace korvale {

class Program;
class RemoteNamesDatabase;

// Enrolment of a badge that identified nobody: unless the station has no keyboard the
// employee confirms it, gives a name when the station asks for names (bit 2 of AddUnknownId),
// and a name already in use is refused or, with bit 8, gets the new badge. The new employee
// is a fresh record with the settings' defaults.

// The text without every character whose code is 32 (the blank) or below.
QString RemoveBlanks(const QString& text);

// The badge key as it is enrolled: without blanks and control characters, and without the
// commas and colons that would split its field of the names file when it is read again.
QString CleanedBadgeKey(const QString& key);

// Enrols into the names file. `key` becomes its cleaned form. The result is the position of
// the enrolled employee in the employee table, or -1 when nothing was added (enrolment off,
// NamesDbUsage 2, an empty key, a refusal or a cancelled question).
qint32 AddUnknownBadgeLocal(Program& program, QString& key);

// Enrols into the remote employee database, and into the names file too unless the remote
// database is the only source of names (NamesDbUsage 2).
qint32 AddUnknownBadgeRemote(Program& program, RemoteNamesDatabase& remote, QString& key);

}  // namespace korvale
