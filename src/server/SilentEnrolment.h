#pragma once

#include <QString>

namespace korvale {

struct MessageCentre;
struct NamesStore;

// Enrols an unknown badge read at a station without a question, since nobody stands at the
// server: the employee "Employee, <badge>" of the default work group, with the new employee's
// defaults, is added to the names file, which is rewritten and read back. Returns the new
// employee's position as it stands after the message that tells of it (found again by ID and
// badge, since the names file may be read anew meanwhile); -1 when unknown badges are not
// added, the badge is empty, the name is in use, the employee table is full or bulk work on the
// employees runs (each said in a 2-second message).
qint32 AddUnknownBadgeSilently(const NamesStore& names, const MessageCentre& messages, const QString& badge);

}  // namespace korvale
