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

#include <QFileInfo>

namespace korvale {

namespace {

constexpr qint64 RotationSize = 20000;
// The file is read whole only when it rotates, a little past RotationSize; the room above it is
// for entries that other stations sharing the folder append meanwhile. A larger file is no
// operations file this program wrote.
constexpr qint64 RotationReadBytes = 1 << 20;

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
    const QByteArray entry = encodeText(OperationsLogEntry(log.formats, log.clock.now(), message),
                                        codePageForLanguage(log.language.LanguageOffset));

    QString error;
    bool ok;
    if (QFileInfo(path).size() > RotationSize) {
        const SharedFileRead current = readSharedFile(path, RotationReadBytes);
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
