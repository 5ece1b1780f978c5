#pragma once

#include "platform/FileBounds.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <optional>
#include <sys/types.h>

namespace korvale {

// The folders of the test log, the reports and the names file, and the station folders of
// NetList.txt, are written by other stations and users too, and on a network share the server
// resolves a symbolic link on its own disk; the program folder is trusted no more than they
// are. Under one of the program's names such a folder may hold a link to a file of the user
// the program runs as, a named pipe that would hold a read for good, or a device that never
// ends. A file there is used only when it is a regular file under that very name: a final link
// is never followed, whoever owns it (a share shows its files as owned by whom its mount
// says), and a pipe is never waited on.

// A file there is also read only within the bound of its kind (FileBounds.h): a share user can
// make a sparse file of any size in an instant, without the disk room, and a file read whole
// past what such a file ever holds would take the program's memory.

// The error numbers of a file refused for what it is, where errno numbers are passed on; no
// system call gives them. A name that is not a regular file:
constexpr int NotRegularFile = -1;
// A file larger than the bound of its kind:
constexpr int FileTooLarge = -2;
// A file read in streamed parts (a log) with a line longer than the bound of its kind:
constexpr int LineTooLong = -3;

struct SharedFileOpen {
    int fd = -1;              // the caller closes it
    int errorNumber = 0;      // why the open failed: errno, or one of the numbers above
    quint64 device = 0;       // the open file's identity, as the open's look at it found it
    quint64 inode = 0;
    bool notRegular() const { return fd < 0 && errorNumber == NotRegularFile; }
};

// Opens `path` with `flags` (O_RDONLY, O_RDWR, O_CREAT, O_APPEND...; a new file gets `mode`
// less the umask), refusing a link, a pipe, a device or a folder.
SharedFileOpen openSharedFile(const QString& path, int flags, mode_t mode = 0666);

// Opens `path` to read, refusing as well a file larger than its bound (FileTooLarge).
SharedFileOpen openSharedFileToRead(const QString& path, const FileBound& bound);

// Another open file description of the file that `fd` has open, with an offset of its own, for a
// reader that reads parts of it side by side: that very file, even when a rename has put another
// under its name meanwhile, where the system shows its open files; elsewhere `path` opened
// through the gate again.
SharedFileOpen reopenSharedFile(int fd, const QString& path);

// Why the open failed, to follow "Could not open <path>: ".
QString sharedFileError(const SharedFileOpen& opened);
QString sharedFileError(int errorNumber);

struct SharedFileRead {
    std::optional<QByteArray> bytes;  // none when the file could not be opened or read
    int errorNumber = 0;              // as SharedFileOpen's, when there are no bytes
    QString error;                    // why there are no bytes
    bool missing() const { return !bytes && errorNumber == ENOENT; }
    // Refused for what it is (NotRegularFile, FileTooLarge, LineTooLong) rather than unreadable.
    bool refused() const { return !bytes && errorNumber < 0; }
};

// The whole of a shared file within its bound, as far as the size it had when it was opened.
SharedFileRead readSharedFile(const QString& path, const FileBound& bound);

// The rest of the open file `fd` (a log), read in streamed parts within its bound: refused
// (LineTooLong, FileTooLarge) as LineReader refuses it.
SharedFileRead readLinesToEnd(int fd, const FileBound& bound = TestLogBound);

// The whole of a shared log named by `path`, read as readLinesToEnd reads it; one larger than its
// file bound is refused before it is read.
SharedFileRead readSharedLog(const QString& path, const FileBound& bound = TestLogBound);

// Renames the file `path` to `asideName` in its folder, or to the first of `asideName` with 2,
// 3, ... before its extension that names nothing, without reading it: a file far past its bound
// is kept for a person to look at while the work goes on without it. The name it now has, or
// an empty one with `errorNumber` set.
QString setFileAside(const QString& path, const QString& asideName, int& errorNumber);

// Gives the file `from` the name `to`, replacing what `to` named: the name itself moves, a link
// as a link, and nothing is ever copied by name (a rename across file systems fails with EXDEV
// rather than writing through a link under `to`). False with errno set.
bool renameSharedFile(const QString& from, const QString& to);

// Whether `path` names anything at all, a dangling link included.
bool sharedNameTaken(const QString& path);

// Whether `path` names something the gate refuses for what it is (a link, dangling or not, a
// pipe, a device, a folder): a file the program writes under that name anew, by a rename over
// it, is not written there. Nothing there, or a regular file, is no refusal.
bool sharedNameRefused(const QString& path);

}  // namespace korvale
