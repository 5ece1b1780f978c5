#pragma once

#include <QString>

namespace korvale {

class Program;
class RemoteNamesDatabase;

// The enrolment of a badge that identified nobody (BadgeEnrolment) at the single station: its
// questions and messages go to the user. `key` becomes its cleaned form. The result is the
// position of the enrolled employee in the employee table, or -1 when nothing was added.

// Enrols into the names file.
qint32 AddUnknownBadgeLocal(Program& program, QString& key);

// Enrols into the remote employee database, and into the names file too unless the remote
// database is the only source of names (NamesUsage::DatabaseOnly).
qint32 AddUnknownBadgeRemote(Program& program, RemoteNamesDatabase& remote, QString& key);

}  // namespace korvale
