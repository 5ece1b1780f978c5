#pragma once

#include "common/NamesLine.h"
#include "common/Outcome.h"
#include "platform/CodePage.h"
#include "platform/Retry.h"

#include <QString>

#include <optional>

namespace korvale {

struct MessageCentre;
struct NamesStore;

// The names file's identity on disk, as recorded in NamesFileTime: its modification time to
// the nanosecond, its size and its file number (a rewrite replaces the file, so even a rewrite
// within the same clock tick that keeps the size is noticed). Empty when it cannot be taken.
QString NamesFileStamp(const QString& path);

// True when the table was read from the names file and the file on disk is no longer that one
// (another station or program changed it, or it has gone).
bool NamesFileChangedOnDisk(const NamesStore& names);

// The text of a names file as the names reader takes it: within the bounds of a names file, in
// its encoding (UTF-16 after a byte-order mark, else `codePage`), so that a writer or another
// reader of the file takes the same lines. None when the file could not be opened (`opened`
// false) or read; `errorNumber` says why (errno, or one of the gate's numbers), and is 0 for a
// file that is no text (it holds NUL bytes).
struct NamesFileText {
    std::optional<QString> text;
    bool opened = false;
    int errorNumber = 0;
};
NamesFileText ReadNamesFileText(const QString& path, CodePage codePage);

// Replaces the employee table with the names file (opened up to 21 times, a quarter second
// apart, while events run). The file is parsed into a new table that takes the old one's
// place only when the whole read succeeded; then the name list is refilled and NamesFileTime
// recorded. A failure leaves the table as it was and comes with its message, except that a
// file that cannot be opened while the table holds names fails silently. A file that changed
// while it was read, or whose last line has no line end, may be half written: it is not taken,
// and the next check reads it again (a file found cut again there is told). Names files that
// differ only in letter case are told of once, naming the one read. Every message leaves the
// menus (Notice::leavesMenus). Called by an event that runs inside the waits of another read
// or rewrite of the names file, it reads nothing: Busy.
Outcome LoadNamesFile(const NamesStore& names);

// Reads the names file again when it changed on disk since the last read, and tells of a problem
// once for each change of its cause: a file that a read refused is read again only once it
// changes. The check itself says nothing. (The station's clock does not call it while a test
// runs.)
Outcome ReloadNamesFileIfChanged(const NamesStore& names);

// LoadNamesFile and ReloadNamesFileIfChanged with their messages shown.
bool ReadNamesFile(const NamesStore& names, const MessageCentre& messages);
void ReReadNamesFileIfNeeded(const NamesStore& names, const MessageCentre& messages);

// ReadNamesFile where there is a names file; where there is none, nothing is read or said at
// once (the employee editor makes the file with its first employee).
void ReadNamesFileIfThere(const NamesStore& names, const MessageCentre& messages);

// Marks the names file as in use for one read or rewrite, turning away another one that an
// event would start meanwhile.
class NamesFileUse : public ReentryGuard {
public:
    explicit NamesFileUse(const NamesStore& names);
};

// LoadNamesFile for a caller that holds the names file already (a rewrite re-reading it).
Outcome LoadNamesFileHeld(const NamesStore& names, const NamesFileUse& use);

}  // namespace korvale
