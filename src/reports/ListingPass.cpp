#include "reports/ListingPass.h"

#include "platform/FolderLookup.h"

#include <QFile>

#include <cerrno>

namespace korvale {

int LogOpenError(const QString& path)
{
    QFile log(resolveFilePath(path));
    errno = 0;
    if (log.open(QIODevice::ReadOnly))
        return 0;
    return errno != 0 ? errno : ENOENT;
}

}  // namespace korvale
