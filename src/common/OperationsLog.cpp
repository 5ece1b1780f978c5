#include "common/OperationsLog.h"

#include "common/FieldText.h"
#include "common/ProgramFiles.h"
#include "common/Secrets.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/LocaleFormats.h"
#include "platform/SharedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace korvale {

namespace {

constexpr qint64 RotationSize = 20000;

// Moves a regular file past the bound of the operations file to the rotation's old file without
// reading it; the name it now has, or an empty one with `error` set.
QString setAside(const OperationsLogTarget& log, const QString& path, QString& error)
{
    const QString old = resolveFilePath(log.files.OperationOldPath);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(old).constData()) == 0)
        return old;
    // The old file's name holds what no rename replaces (a folder): the next free name then.
    int number = 0;
    const QString aside = setFileAside(path, QFileInfo(old).fileName(), number);
    if (aside.isEmpty())
        error = QStringLiteral("Cannot set %1 aside: %2").arg(path, sharedFileError(number));
    return aside;
}

}  // namespace

QString OperationsLogEntry(const LocaleFormats& formats, const QDateTime& at, const QString& message)
{
    const QString d = formats.dateSeparator();
    const QString t = formats.timeSeparator();
    const QDate date = at.date();
    const QTime time = at.time();
    const QString stamp = date.toString(QStringLiteral("MM")) + d + date.toString(QStringLiteral("dd")) + d
                          + date.toString(QStringLiteral("yyyy")) + QLatin1Char(' ')
                          + time.toString(QStringLiteral("hh")) + t + time.toString(QStringLiteral("mm")) + t
                          + time.toString(QStringLiteral("ss"));
    // One entry stays one line, whatever a message carries (a pasted text, a bare CR).
    return QString(LineEnd) + stamp + QStringLiteral(", ") + CleanLineText(maskSecrets(message));
}

bool AppendOperationsLog(const OperationsLogTarget& log, const QString& message)
{
    const QString path = resolveFilePath(log.files.OperationFilePath);
    const CodePage codePage = codePageForLanguage(log.language.LanguageOffset);
    const QByteArray entry = encodeText(OperationsLogEntry(log.formats, log.clock.now(), message), codePage);

    QString error;
    bool ok;
    struct stat status {};
    const bool regular = ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
    if (regular && status.st_size > OperationsFileBound.fileBytes) {
        // No operations file that stations append to grows so large: it is set aside unread, and
        // the entries go on in a new one that says where it went.
        const QString aside = setAside(log, path, error);
        const QString note = QStringLiteral("%1 was %2 bytes, too large for an operations file, so it was set aside "
                                            "unread as %3.")
                                 .arg(log.files.OperationFilePath)
                                 .arg(qint64(status.st_size))
                                 .arg(aside);
        ok = !aside.isEmpty()
             && appendToFile(path, encodeText(OperationsLogEntry(log.formats, log.clock.now(), note), codePage) + entry,
                             false, &error)
                    == AppendResult::Appended;
        if (ok)
            qWarning("%s", qPrintable(note));
    } else if (regular && status.st_size > RotationSize) {
        const SharedFileRead current = readSharedFile(path, OperationsFileBound);
        if (!current.bytes)
            error = QStringLiteral("Cannot open %1: %2").arg(path, current.error);
        ok = current.bytes && replaceFileAtomically(resolveFilePath(log.files.OperationOldPath), *current.bytes, &error)
             && replaceFileAtomically(path, entry, &error);
    } else {
        ok = appendToFile(path, entry, false, &error) == AppendResult::Appended;
    }
    if (!ok)
        qWarning("Problem writing to file %s: %s", qPrintable(log.files.OperationFilePath), qPrintable(error));
    return ok;
}

QString CleanedTextNote(const QString& file, const QString& where)
{
    return QStringLiteral("Writing ") + file
           + QStringLiteral(": characters that would break its lines or fields were written as blanks ")
           + CleanLineText(where) + QLatin1Char('.');
}

bool NoteCleanedText(const OperationsLogTarget& log, const QString& file, const QString& where)
{
    return AppendOperationsLog(log, CleanedTextNote(file, where));
}

}  // namespace korvale
