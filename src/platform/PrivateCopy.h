#pragma once

#include "platform/FileBounds.h"

#include <QString>

namespace korvale {

// A copy of the shared file at `path`, made through the file gate within `bound`, in a folder of
// this program's own that only its user can enter (the copy readable by that user alone). A
// program started on a shared name would read whatever the name holds by the time it opens it,
// a link swapped in after the check included; it is given the copy instead. Empty, with
// `errorNumber` set (errno or one of the gate's numbers), when the file cannot be read or the
// copy made.
QString privateCopy(const QString& path, const FileBound& bound, int& errorNumber);

// Removes a copy that privateCopy made, once the program shown it has ended.
void removePrivateCopy(const QString& copy);

// Removes every copy and their folder, at the program's end: each may be as large as its bound,
// and nothing else would remove them from the temporary folder.
void removePrivateCopies();

}  // namespace korvale
