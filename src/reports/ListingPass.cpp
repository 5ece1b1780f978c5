/*
 * Opens the log as the listing's reading will, only to report the error number of that attempt.
 */
#include "reports/ListingPass.h"

#include "platform/FileDescriptor.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"

#include <fcntl.h>

namespace korvale {

int LogOpenError(const QString& path)
{
    FileDescriptor log;
    const SharedFileOpen opened = openSharedFile(resolveFilePath(path), O_RDONLY);
    log.fd = opened.fd;
    return opened.errorNumber;
}

}  // namespace korvale
