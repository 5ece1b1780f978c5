#pragma once

#include "common/EmployeeTable.h"
#include "common/Outcome.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace korvale {

struct MessageCentre;
struct NamesStore;

// A change of employees, made on the employee table. It finds its employees by identity
// (findByIdentity), never by a position kept from before, and returns false when it cannot be
// made (the employee is gone).
using EmployeeChange = std::function<bool(EmployeeTable&)>;

// Asked when the names file is missing, whether a new one may be made: the question to put to
// the user, true for yes.
using NamesFileQuestion = std::function<bool(const QString& question)>;

// Makes `change` on the employee table and rewrites Names.txt with the result. Done when the
// file was replaced; callers then read it again (LoadNamesFile).
//
// Failed, each with its message: an empty table, a missing names folder, a read-only file;
// without one: a change that cannot be made, a missing file that `mayCreate` does not want
// made. When another station rewrote the file since the last read, the file is read again and
// `change` is made once more on what was read, so neither station's change is lost. Before
// the rewrite the file is kept in "NameModRot1.txt" (the copies of the last five rewrites
// rotate). The new file replaces the old one in one step, so every reader sees either one
// whole; writers on this machine or a shared folder take turns. A failed rewrite keeps the
// change in memory and the old file on disk. Called again by an event while it waits: Busy.
Outcome SaveNamesFile(const NamesStore& names, const EmployeeChange& change, const NamesFileQuestion& mayCreate);

// SaveNamesFile with its messages shown and the question put to the user.
bool WriteNamesFile(const NamesStore& names, const MessageCentre& messages, const EmployeeChange& change);

// Removes `employee`, found by its ID and badge wherever it stands now (of two that have them,
// the one at `wasAt`), rewrites the names file and reads it back; CurrentEmployee then names
// an employee, or is -1 when none is left. Nothing is removed when the employee is gone.
Outcome RemoveEmployee(const NamesStore& names, const EmployeeRecord& employee, qint32 wasAt,
                       const NamesFileQuestion& mayCreate);

// RemoveEmployee with its messages shown and the question put to the user.
void DeleteEmployee(const NamesStore& names, const MessageCentre& messages, const EmployeeRecord& employee,
                    qint32 wasAt);

// Rotating copies of the names file in the names folder: RotateNameModBackups keeps five
// before every rewrite, RotateNameBakBackups seven on demand (BackupNamesFile shows its
// message). A failing step is tried again after a second, up to 16 times per rotation; then
// the rotation fails with its message and the rest is skipped.
Outcome RotateNameModBackups(const NamesStore& names);
Outcome RotateNameBakBackups(const NamesStore& names);
void BackupNamesFile(const NamesStore& names, const MessageCentre& messages);

// Text for names-file lines in the rewrite's encoding: UTF-16LE after a byte-order mark when
// UnicodeOutput is set, else the code page of the station language.
class NamesFileEncoder {
public:
    explicit NamesFileEncoder(const NamesStore& names);

    QByteArray start() const;  // what goes before the first line
    void append(QStringView text, QByteArray& out) const;

private:
    bool m_unicode;
    CodePage m_codePage;
};

// Writes the names file at `path` in one atomic replacement: the two comment lines, then the
// names line of every record, in the rewrite's encoding. Text that would break a line or a
// field is written as blanks, which OPERATION.TXT notes once. The temporary file is made up to 21
// times, a quarter second apart, while events run. On failure `error` holds the message
// ("Error opening Names.txt for writing. " or "Error writing to Names.txt. " and the reason).
bool WriteNamesRecords(const NamesStore& names, const QString& path, QLatin1StringView commentLine1,
                       QLatin1StringView commentLine2, const std::vector<const EmployeeRecord*>& records,
                       QString* error);

// Copies `source` over `target` in one atomic replacement; a new target gets the permissions
// of the source, since names files hold the employees' passwords. The source is a text file (a
// names file, a log, the operations file): one with a line longer than LineReader's cap is
// refused.
bool CopyNamesFile(const QString& source, const QString& target, QString* error);

// An empty table (a names file that could not be read) is never written, as it would leave a
// file without names: Failed, with the message, when the table has no names.
Outcome NamesToWrite(const EmployeeTable& table);

// Takes the turn to rewrite the names file at `path` into `turn`: writers on this machine or a
// shared folder take turns from the change-on-disk check to the replacement. Waits up to 15
// seconds while events run (another station's rewrite with its backups); Failed, with the
// message that another program or station holds the file, when the turn did not come.
Outcome TakeNamesFileTurn(const NamesStore& names, const QString& path, std::optional<FileWriteLock>& turn);

// True when the file may not be written: the owner's write permission is off, as the
// read-only attribute of a file on a shared folder shows on Linux.
bool IsReadOnlyFile(const QString& path);

}  // namespace korvale
