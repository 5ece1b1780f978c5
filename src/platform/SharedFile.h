#pragma once

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <optional>
#include <sys/types.h>

namespace korvale {

// The folders of the test log, the reports and the names file, and the station folders of
// NetList.txt, are written by other stations and users too, and on a network share the server
// resolves a symbolic link on its own disk. Under one of the program's names such a folder may
// hold a link to a file of the user the program runs as, a named pipe that would hold a read
// for good, or a device that never ends. A file there is used only when it is a regular file
// under that very name: a final link is never followed, whoever owns it (a share shows its
// files as owned by whom its mount says), and a pipe is never waited on.

// The error number of a name that is not a regular file, where errno numbers are passed on; no
// system call gives it.
constexpr int NotRegularFile = -1;

struct SharedFileOpen {
    int fd = -1;              // the caller closes it
    int errorNumber = 0;      // why the open failed: errno, or NotRegularFile
    bool notRegular() const { return fd < 0 && errorNumber == NotRegularFile; }
};

// Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT, O_APPEND...; a new file gets `mode`
// less the umask), refusing a link, a pipe, a device or a folder.
SharedFileOpen openSharedFile(const QString& path, int flags, mode_t mode = 0666);

// Why the open failed, to follow "Could not open <path>: ".
QString sharedFileError(const SharedFileOpen& opened);
QString sharedFileError(int errorNumber);

struct SharedFileRead {
    std::optional<QByteArray> bytes;  // none when the file could not be opened or read
    int errorNumber = 0;              // as SharedFileOpen's, when there are no bytes
    QString error;                    // why there are no bytes
    bool missing() const { return !bytes && errorNumber == ENOENT; }
};

// The whole of a shared file, as far as the size it had when it was opened.
SharedFileRead readSharedFile(const QString& path);

// Whether `path` names anything at all, a dangling link included.
bool sharedNameTaken(const QString& path);

}  // namespace korvale
