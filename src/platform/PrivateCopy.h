#pragma once

#include "platform/FileBounds.h"

#include <QString>

namespace korvale {

// A copy of the shared file at `path`, made through the file gate within `bound`, in a folder of
// this program's own that only its user can enter (the copy readable by that user alone). A
// program started on a shared name would read whatever the name holds by the time it opens it,
// a link swapped in after the check included; it is given the copy instead. The copies go with
// the folder when the program ends. Empty, with `errorNumber` set (errno or one of the gate's
// numbers), when the file cannot be read or the copy made.
QString privateCopy(const QString& path, const FileBound& bound, int& errorNumber);

}  // namespace korvale
