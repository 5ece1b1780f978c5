/*
 * Reads a picture through the shared file gate and decodes it, reporting refusals as a message
 * timed to close by itself.
 */
#include "common/ui/PictureFile.h"

#include "common/MessageWindow.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"

namespace korvale {

namespace {

constexpr int RefusalSeconds = 2;

}  // namespace

QPixmap LoadPictureFile(const MessageCentre& messages, const QString& path)
{
    const SharedFileRead file = readSharedFile(resolveFilePath(path), PictureFileBound);
    QPixmap picture;
    // Only a refusal is told; any other failure returns the null pixmap with no message.
    if (file.bytes)
        picture.loadFromData(*file.bytes);
    else if (file.refused())
        ShowMessage(messages, QStringLiteral("Error opening picture ") + path + QStringLiteral(": ") + file.error,
                    RefusalSeconds);
    return picture;
}

}  // namespace korvale
