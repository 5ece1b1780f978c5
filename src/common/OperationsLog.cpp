#include "common/OperationsLog.h"

#include "common/Program.h"
#include "common/Secrets.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/LocaleFormats.h"

#include <QFile>
#include <QFileInfo>

namespace korvale {

namespace {

constexpr qint64 RotationSize = 20000;

}  // namespace

QString OperationsLogEntry(const Program& program, const QDateTime& at, const QString& message)
{
    const QString d = program.formats.dateSeparator();
    const QString t = program.formats.timeSeparator();
    const QDate date = at.date();
    const QTime time = at.time();
    const QString stamp = date.toString(QStringLiteral("MM")) + d + date.toString(QStringLiteral("dd")) + d
                          + date.toString(QStringLiteral("yyyy")) + QLatin1Char(' ')
                          + time.toString(QStringLiteral("hh")) + t + time.toString(QStringLiteral("mm")) + t
                          + time.toString(QStringLiteral("ss"));
    return QString(LineEnd) + stamp + QStringLiteral(", ") + maskSecrets(message);
}

bool AppendOperationsLog(Program& program, const QString& message)
{
    const QString path = resolveFilePath(program.files.OperationFilePath);
    const QByteArray entry =
        encodeText(OperationsLogEntry(program, program.clock.now(), message), program.codePage());

    QString error;
    bool ok;
    if (QFileInfo(path).size() > RotationSize) {
        QFile current(path);
        ok = current.open(QIODevice::ReadOnly);
        const QByteArray previous = ok ? current.readAll() : QByteArray();
        current.close();
        ok = ok && replaceFileAtomically(resolveFilePath(program.files.OperationOldPath), previous, &error)
             && replaceFileAtomically(path, entry, &error);
    } else {
        ok = appendToFile(path, entry, false, &error) == AppendResult::Appended;
    }
    if (!ok)
        qWarning("Problem writing to file %s: %s", qPrintable(program.files.OperationFilePath), qPrintable(error));
    return ok;
}

}  // namespace korvale
