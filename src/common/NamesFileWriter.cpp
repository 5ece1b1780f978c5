/*
 * Rewrites the names file from the employee table and keeps rotating backup copies of it.
 * SaveNamesFile holds a NamesFileUse for the whole save and takes a FileWriteLock turn when the
 * file exists. If another writer changed the file, it reads the file again and re-applies the
 * change, then rotates the NameModRot copies and passes read-only record pointers to
 * WriteNamesRecords. WriteNamesRecords retries only the making of the temporary file, while
 * writeLines formats blocks of records on worker threads and writes them in table order within
 * NamesFileBound. RemoveEmployee builds on SaveNamesFile, then reads the file back and clamps
 * CurrentEmployee.
 */
#include "common/NamesFileWriter.h"

#include "common/ErrorDetail.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesListModel.h"
#include "common/OperationsLog.h"
#include "common/NamesStore.h"
#include "common/ProgramFiles.h"
#include "common/Settings.h"
#include "common/WorkerThreads.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/LineReader.h"
#include "platform/Retry.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <unistd.h>
#include <utility>

using namespace std::chrono_literals;

namespace korvale {

namespace {

// Together with CreateRetryPause this gives the "up to 21 times, a quarter second apart" of
// WriteNamesRecords, about five seconds of waiting in all.
constexpr int CreateAttempts = 21;
constexpr int TurnAttempts = 61;  // 15 s, a quarter second apart
constexpr auto CreateRetryPause = 250ms;
// rotateBackups passes BackupRetries + 1, so a rotation gets one first attempt and 16 retries a
// second apart.
constexpr int BackupRetries = 16;
constexpr auto BackupRetryPause = 1s;
// Each count is the highest copy number kept; at each rotation the copy with that number is
// deleted first.
constexpr int NameModCopies = 5;
constexpr int NameBakCopies = 7;
// Records per formatting task; 2500 records, say, make three blocks of 1000, 1000 and 500.
constexpr size_t BlockRecords = 1000;
constexpr qint64 CopyChunkBytes = 1 << 20;

// Lines of one kind (those whose text had to be cleaned, say): how many, and the first of them.
struct MarkedLines {
    // Any real record index is smaller than None, so the first add always replaces it.
    static constexpr size_t None = std::numeric_limits<size_t>::max();

    std::atomic<size_t> count = 0;
    std::atomic<size_t> first = None;

    // Called from several formatter threads at once: count rises atomically, and first is lowered
    // by compare-exchange until it holds the smallest index. A failed exchange reloads `seen`, so
    // the loop ends as soon as another thread has stored a smaller one.
    void add(size_t record)
    {
        ++count;
        size_t seen = first.load();
        while (record < seen && !first.compare_exchange_weak(seen, record)) {
        }
    }
};

// Lines are formatted and encoded a block at a time, blocks of a large table on worker
// threads, and written in table order. A file the names reader would not take whole (a line
// or the whole past the bounds of a names file) is not written: `refusal` says why.
bool writeLines(QIODevice& out, const NamesFileEncoder& encoder, QLatin1StringView commentLine1,
                QLatin1StringView commentLine2, const std::vector<const EmployeeRecord*>& records,
                MarkedLines& cleaned, QString& refusal)
{
    // The byte-order mark and both comment lines are counted in `written`, so the file bound
    // covers them too.
    QByteArray bytes = encoder.start();
    encoder.append(QString(commentLine1) + LineEnd + commentLine2 + LineEnd, bytes);
    if (out.write(bytes) != bytes.size())
        return false;
    qint64 written = bytes.size();
    MarkedLines tooLong;

    // Ceiling division; an empty record list gives zero blocks, and only the comment lines are
    // written.
    const size_t blocks = (records.size() + BlockRecords - 1) / BlockRecords;
    // A single block asks for no bulk workers. Each batch holds twice as many blocks as there are
    // workers, at least one, so only one batch of encoded blocks is held in memory at a time.
    WorkerThreads formatters(blocks > 1 ? WorkerThreads::forBulkWork() : 0);
    const size_t batch = size_t(std::max(1, 2 * formatters.count()));
    std::vector<QByteArray> encoded(batch);
    for (size_t first = 0; first < blocks; first += batch) {
        const size_t count = std::min(batch, blocks - first);
        for (size_t i = 0; i < count; ++i) {
            // Each task writes only its own slot `encoded[i]`. The only state the tasks share and
            // change is `cleaned` and `tooLong`, both atomic.
            formatters.add([&, block = first + i, &into = encoded[i]] {
                const size_t end = std::min(records.size(), (block + 1) * BlockRecords);
                QString text;
                text.reserve(qsizetype(BlockRecords) * 560);
                for (size_t r = block * BlockRecords; r < end; ++r) {
                    const qsizetype start = text.size();
                    if (AppendNamesLine(text, *records[r]))
                        cleaned.add(r);
                    // No character takes more than two bytes: only a line that long is measured.
                    if (2 * (text.size() - start) > NamesFileBound.lineBytes) {
                        // The line is encoded alone, without its line end, only to measure it;
                        // this copy is then dropped.
                        QByteArray line;
                        encoder.append(QStringView(text).sliced(start), line);
                        if (line.size() > NamesFileBound.lineBytes)
                            tooLong.add(r);
                    }
                    text.append(LineEnd);
                }
                // The slot's buffer from the previous batch is reused.
                into.truncate(0);
                encoder.append(text, into);
            });
        }
        // The whole batch is awaited before tooLong is checked. Earlier batches had no such line,
        // so tooLong.first names the first too-long line in the table.
        formatters.waitUntilAtMost(0);
        if (tooLong.count > 0) {
            refusal = QStringLiteral("The line of ") + records[tooLong.first]->EmpFullName
                      + QStringLiteral(" would be longer than the names file's reader takes.");
            return false;
        }
        // Blocks go out in index order, so the file keeps table order whatever order the threads
        // finished in. The bound is checked before each write, so the block that would pass
        // fileBytes is never written.
        for (size_t i = 0; i < count; ++i) {
            written += encoded[i].size();
            if (written > NamesFileBound.fileBytes) {
                refusal = QStringLiteral("The file would be larger than the names file's reader takes.");
                return false;
            }
            if (out.write(encoded[i]) != encoded[i].size())
                return false;
        }
    }
    return true;
}

QString errnoDescription(int error)
{
    return fileError(error, QString()).description;
}

// One step of a rotation; false with `problem` set when it failed.
bool rotationStep(const NamesStore& names, const QString& baseName, int copies, int step, QString& problem)
{
    const QString& folder = names.settings.NamesDir;
    auto copyName = [&baseName](int k) { return baseName + QString::number(k) + QStringLiteral(".txt"); };

    if (step == 0) {
        const QString oldest = resolveFileName(folder, copyName(copies));
        if (QFileInfo::exists(oldest) && ::unlink(QFile::encodeName(oldest).constData()) != 0) {
            problem = errnoDescription(errno);
            return false;
        }
        return true;
    }
    if (step < copies) {
        const int k = copies - step;
        const QString from = resolveFileName(folder, copyName(k));
        if (QFileInfo::exists(from)
            && std::rename(QFile::encodeName(from).constData(), QFile::encodeName(folder + copyName(k + 1)).constData())
                   != 0) {
            problem = errnoDescription(errno);
            return false;
        }
        return true;
    }
    const QString namesFile = resolveFilePath(names.files.NamesFilePath);
    return !QFileInfo::exists(namesFile) || CopyNamesFile(namesFile, folder + copyName(1), &problem);
}

// The retries are shared by the steps of a rotation: each attempt goes on from the step that failed.
Outcome rotateBackups(const NamesStore& names, const QString& baseName, int copies)
{
    // `step` lives outside the retried lambda, so a retry resumes at the failed step instead of
    // redoing renames already made, which would shift the copies twice.
    int step = 0;
    QString problem;
    const bool rotated = retryLettingEventsRun(names.services.clock, BackupRetries + 1, BackupRetryPause, [&](int) {
        while (step <= copies && rotationStep(names, baseName, copies, step, problem))
            ++step;
        // `problem` keeps the description of the last failure for the message given when the
        // retries run out.
        return step > copies ? Attempt::Done : Attempt::Again;
    });
    if (rotated)
        return Outcome::done();
    return Outcome::failed(
        QStringLiteral("Could not back up ") + names.files.NamesFilePath + QStringLiteral(" because ") + problem, 2);
}

// True only for the Yes answer.
bool askUser(UserInteraction& ui, const QString& question)
{
    return ui.messageBox(question, BoxButtons::YesNo) == BoxAnswer::Yes;
}

}  // namespace

NamesFileEncoder::NamesFileEncoder(const NamesStore& names)
    : m_unicode(names.settings.UnicodeOutput != 0)
    , m_codePage(names.codePage())
{
}

QByteArray NamesFileEncoder::start() const
{
    // Only Unicode output begins with a mark; code-page output starts with nothing.
    return m_unicode ? utf16LeMark() : QByteArray();
}

void NamesFileEncoder::append(QStringView text, QByteArray& out) const
{
    // `at` marks where this text's bytes begin, so the code-page fallback can drop just them.
    const qsizetype at = out.size();
    if (m_unicode) {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        // Grown to the encoder's worst case, then cut back to what was actually written.
        out.resize(at + encoder.requiredSpace(text.size()));
        char* end = encoder.appendToBuffer(out.data() + at, text);
        out.truncate(end - out.constData());
        return;
    }
    // Names are mostly ASCII, which every code page writes as it is.
    out.resize(at + text.size());
    char* bytes = out.data() + at;
    const char16_t* chars = text.utf16();
    // `seen` ORs every code unit together, so any character at 0x80 or above makes it at least
    // 0x80. Then the byte-by-byte copy is discarded and the text is encoded through the code page:
    // "Anna" keeps its four bytes, "Zoë" is encoded again.
    char16_t seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        seen |= chars[i];
        bytes[i] = char(chars[i]);
    }
    if (seen >= 0x80) {
        out.truncate(at);
        out.append(encodeText(text.toString(), m_codePage));
    }
}

bool WriteNamesRecords(const NamesStore& names, const QString& path, QLatin1StringView commentLine1,
                       QLatin1StringView commentLine2, const std::vector<const EmployeeRecord*>& records,
                       QString* error)
{
    const NamesFileEncoder encoder(names);
    QString problem;
    QString refusal;
    bool created = false;
    // Reset at the start of each write callback, so a repeated write does not count lines twice.
    MarkedLines cleaned;
    // Only the making of the temporary file is tried again; a write that failed is not.
    const bool replaced = retryLettingEventsRun(names.services.clock, CreateAttempts, CreateRetryPause, [&](int) {
        if (replaceFileAtomically(
                path,
                [&](QIODevice& out) {
                    // Set once the temporary file exists and writing began; from then on a failure
                    // gives up, since only a file that could not be made is tried again.
                    created = true;
                    cleaned.count = 0;
                    cleaned.first = MarkedLines::None;
                    return writeLines(out, encoder, commentLine1, commentLine2, records, cleaned, refusal);
                },
                &problem))
            return Attempt::Done;
        return created ? Attempt::GiveUp : Attempt::Again;
    });
    if (replaced) {
        // The note is made only after the file was replaced. One line reads "in the line of X";
        // more read "in N lines, the first that of X".
        if (cleaned.count > 0) {
            const QString& first = records[cleaned.first]->EmpFullName;
            NoteCleanedText(names.operationsLog(), names.files.NamesFilePath,
                            cleaned.count == 1 ? QStringLiteral("in the line of ") + first
                                               : QStringLiteral("in ") + QString::number(cleaned.count.load())
                                                     + QStringLiteral(" lines, the first that of ") + first);
        }
        return true;
    }
    // A refusal from writeLines is reported in place of the replacement's own problem.
    if (error) {
        *error = (created ? QStringLiteral("Error writing to Names.txt. ")
                          : QStringLiteral("Error opening Names.txt for writing. "))
                 + (refusal.isEmpty() ? problem : refusal);
    }
    return false;
}

bool CopyNamesFile(const QString& source, const QString& target, QString* error)
{
    FileDescriptor in;
    // On failure the message comes from sharedFileError of this open result.
    const SharedFileOpen opened = openSharedFile(source, O_RDONLY);
    in.fd = opened.fd;
    if (in.fd < 0) {
        if (error)
            *error = sharedFileError(opened);
        return false;
    }
    // Copied as lines, so that a file whose lines never end (a sparse file, no text at all) is
    // refused rather than copied whatever its size.
    LineReader reader(in.fd, TextFileBound, CopyChunkBytes);
    int readError = 0;
    AtomicWriteOptions options;
    // Passed to replaceFileAtomically as the permissions for a newly made target.
    options.newFilePermissions = QFile::permissions(source);
    QString problem;
    const bool copied = replaceFileAtomically(
        target,
        [&](QIODevice& out) {
            QByteArrayView run;
            LineReader::Read read;
            // Runs are written as they are read, and only End counts as success. Failed records
            // the reader's error number, so the message reports the read error rather than the
            // write side's problem.
            while ((read = reader.nextRun(run)) == LineReader::Read::Run) {
                if (out.write(run.data(), run.size()) != run.size())
                    return false;
            }
            if (read == LineReader::Read::Failed)
                readError = reader.errorNumber();
            return read == LineReader::Read::End;
        },
        &problem, options);
    if (!copied && error)
        *error = readError != 0 ? sharedFileError(readError) : problem;
    return copied;
}

Outcome NamesToWrite(const EmployeeTable& table)
{
    if (table.EmployeeCount() > 0)
        return Outcome::done();
    return Outcome::failed(
        QStringLiteral("There are no names to write, please enter a user name in the setup user window"), 5);
}

Outcome TakeNamesFileTurn(const NamesStore& names, const QString& path, std::optional<FileWriteLock>& turn)
{
    // Any earlier lock in `turn` is replaced. On failure it is reset, so the caller never holds a
    // lock that is not locked.
    turn.emplace(path, names.services.clock, TurnAttempts);
    if (turn->isLocked())
        return Outcome::done();
    const QString& shownPath = names.files.NamesFilePath;
    const QString text =
        turn->heldElsewhere()
            ? QStringLiteral("The names file ") + shownPath
                  + QStringLiteral(" is being written by another station or program, so it was not modified.  Please "
                                   "try again.")
            : QStringLiteral("The names file ") + shownPath
                  + QStringLiteral(" could not be locked, so it was not modified: ") + turn->error();
    turn.reset();
    return Outcome::failed(text, 2);
}

bool IsReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file is not read-only, so it does not block the create path of SaveNamesFile.
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

Outcome RotateNameModBackups(const NamesStore& names)
{
    return rotateBackups(names, QStringLiteral("NameModRot"), NameModCopies);
}

Outcome RotateNameBakBackups(const NamesStore& names)
{
    return rotateBackups(names, QStringLiteral("NameBakRot"), NameBakCopies);
}

void BackupNamesFile(const NamesStore& names, const MessageCentre& messages)
{
    ShowOutcome(messages, RotateNameBakBackups(names));
}

Outcome SaveNamesFile(const NamesStore& names, const EmployeeChange& change, const NamesFileQuestion& mayCreate)
{
    // Held through the whole save, including the re-read by LoadNamesFileHeld, so a read or save
    // started by an event meanwhile gets Busy.
    const NamesFileUse use(names);
    if (!use.granted())
        return Outcome::busy();
    EmployeeTable& table = names.employees;
    // The change is made before the file is looked at. If the file changed on disk, it is made
    // again on the table read back.
    if (!change(table))
        return Outcome::failedSilently();
    if (Outcome written = NamesToWrite(table); !written.ok())
        return written;
    const QString& folder = names.settings.NamesDir;
    if (!QFileInfo(folder).isDir()) {
        return Outcome::failed(QStringLiteral("The names.txt file directory ") + folder
                                   + QStringLiteral(" can not be found.  Check the set directories window or the "
                                                    "startup icon start location."),
                               2);
    }

    const QString& shownPath = names.files.NamesFilePath;
    const QString path = resolveFilePath(shownPath);
    // Writers take turns on the file from the change-on-disk check to the replacement, so a
    // second station writing at the same moment sees the first one's file and adds its change.
    std::optional<FileWriteLock> turn;
    Outcome outcome;
    // Only an existing file is locked and checked for outside changes; a missing one is made only
    // after mayCreate agrees.
    if (QFileInfo::exists(path)) {
        if (IsReadOnlyFile(path))
            return Outcome::failed(QStringLiteral("The names.txt file is read only, so can not be modified."), 2);
        if (Outcome taken = TakeNamesFileTurn(names, path, turn); !taken.ok())
            return taken;
        // Checked after the turn was taken, so no other writer can change the file between this
        // check and the replacement.
        if (NamesFileChangedOnDisk(names)) {
            outcome.tell(QStringLiteral("The names.txt file has been modified, so will reread it before rewriting it."),
                         2);
            // Writing the table as it stands would undo the other station's change.
            if (!outcome.then(LoadNamesFileHeld(names, use)).ok())
                return outcome;
            if (!change(table)) {
                // outcome.then keeps the earlier "will reread" notice along with this failure.
                return outcome.then(Outcome::failed(
                    QStringLiteral("The names.txt file has been modified, and the change could not be made to the "
                                   "names read from it, so it was not saved."),
                    5));
            }
            if (!outcome.then(NamesToWrite(table)).ok())
                return outcome;
        }
    } else if (!mayCreate(QStringLiteral("The names file ") + shownPath
                          + QStringLiteral(" could not be found, so will create a new one.  Is this OK?"))) {
        return Outcome::failedSilently();
    }

    // A backup that could not be made is told of; the rewrite goes on.
    outcome.notices.append(RotateNameModBackups(names).notices);

    // Read only: the records handed out for change would have the whole index built again.
    std::vector<const EmployeeRecord*> records;
    records.reserve(size_t(table.EmployeeCount()));
    // Nothing changes the table between here and the write, so these pointers stay valid while it
    // runs.
    for (const EmployeeRecord& record : std::as_const(table).records())
        records.push_back(&record);
    QString error;
    if (!WriteNamesRecords(names, path, NamesFileCommentLine1, NamesFileCommentLine2, records, &error))
        return outcome.then(Outcome::failed(error, 2));
    // The name list is refilled only after the file was replaced.
    FillNamesList(names);
    return outcome;
}

bool WriteNamesFile(const NamesStore& names, const MessageCentre& messages, const EmployeeChange& change)
{
    // The question from SaveNamesFile is put to the user as a Yes/No box.
    return ShowOutcome(messages, SaveNamesFile(names, change, [&names](const QString& question) {
                           return askUser(names.services.ui, question);
                       }));
}

Outcome RemoveEmployee(const NamesStore& names, const EmployeeRecord& employee, qint32 wasAt,
                       const NamesFileQuestion& mayCreate)
{
    EmployeeTable& table = names.employees;
    // Taken before the table changes: `employee` may be one of its records.
    const QString id = employee.EmpId;
    const QString badge = employee.EmpBadge;
    // An employee already gone ends here silently, before the file is locked or touched.
    if (PositionNow(table, wasAt, id, badge) < 0)
        return Outcome::failedSilently();
    Outcome outcome = SaveNamesFile(
        names,
        [&](EmployeeTable& employees) {
            // Found again inside the change, because SaveNamesFile may have read the table again,
            // after which positions differ.
            const qint32 at = PositionNow(employees, wasAt, id, badge);
            if (at < 0)
                return false;
            employees.removeAt(at);
            return true;
        },
        mayCreate);
    // The file is read back only after a successful save that left names in the table.
    if (outcome.ok() && table.EmployeeCount() > 0)
        outcome.then(LoadNamesFile(names));

    // Clamped to the new count: with 3 employees left, a CurrentEmployee of 3 becomes 2. With none
    // left it becomes -1, and a negative value with names left becomes 0.
    const qint32 count = table.EmployeeCount();
    if (table.CurrentEmployee >= count)
        table.CurrentEmployee = count - 1;
    if (table.CurrentEmployee < 0)
        table.CurrentEmployee = count > 0 ? 0 : -1;
    return outcome;
}

void DeleteEmployee(const NamesStore& names, const MessageCentre& messages, const EmployeeRecord& employee,
                    qint32 wasAt)
{
    // As in WriteNamesFile, the missing-file question goes to the user as a Yes/No box.
    ShowOutcome(messages, RemoveEmployee(names, employee, wasAt, [&names](const QString& question) {
                    return askUser(names.services.ui, question);
                }));
}

}  // namespace korvale
