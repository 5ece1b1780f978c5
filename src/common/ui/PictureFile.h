#pragma once

#include <QPixmap>
#include <QString>

namespace korvale {

struct MessageCentre;

// The picture at `path` (a logo of the program folder, named as the settings name it), read
// through the file gate. Null when the file is missing, unreadable or no picture, which the
// windows take quietly as no logo; a name that holds a link, a pipe, a device or a file past
// PictureFileBound is refused as well, and told.
QPixmap LoadPictureFile(const MessageCentre& messages, const QString& path);

}  // namespace korvale
