#pragma once

#include <QPixmap>
#include <QString>

namespace korvale {

struct MessageCentre;

// The logos of the program folder are pictures a site puts there by hand: a bitmap of a whole
// screen is well under this.
inline constexpr qint64 PictureFileBytes = 32 << 20;

// The picture at `path` (a logo of the program folder, named as the settings name it), read
// through the file gate. Null when the file is missing, unreadable or no picture, which the
// windows take quietly as no logo; a name that holds a link, a pipe, a device or a file past
// PictureFileBytes is refused as well, and told.
QPixmap LoadPictureFile(const MessageCentre& messages, const QString& path);

}  // namespace korvale
