#include "common/HeldLogLines.h"

#include "common/ProgramFiles.h"
#include "common/ResultDatabase.h"
#include "common/Settings.h"
#include "common/TestLog.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"

#include <QStringList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace korvale {

namespace {

// Where `bytes` went among the files, as the program names them; empty when none took them.
QString keepInAFile(const TestLogWriter& log, const QByteArray& bytes)
{
    const ProgramFiles& files = log.files;
    const QString logPath = resolveFilePath(files.LogFilePath);
    const QString pendingPath = resolveFilePath(files.PendingLogFilePath);
    const auto appendTo = [&bytes](const QString& path) {
        return appendLineToFile(resolveFilePath(path), bytes, false) == AppendResult::Appended;
    };
    struct Place {
        QString name;
        std::function<bool()> take;
    };
    std::vector<Place> places{
        {files.LogFilePath,
         [&] {
             // Once, without waiting: a lock that another program keeps is written past only when
             // the settings allow it, as every append does.
             const AppendResult result = appendLineToFile(logPath, bytes, true);
             if (log.settings.LockLogFile == 0
                 && (result == AppendResult::NotLocked || result == AppendResult::LockHeld))
                 return appendTo(logPath);
             return result == AppendResult::Appended;
         }},
        {files.PendingLogFilePath, [&] { return appendDurably(pendingPath, bytes) == AppendResult::Appended; }},
        {files.UnrecordedFilePath, [&] { return appendTo(files.UnrecordedFilePath); }},
        {files.LocalUnrecordedFilePath, [&] { return appendTo(files.LocalUnrecordedFilePath); }},
    };
    if (sharedNameTaken(pendingPath))
        std::swap(places[0], places[1]);
    for (const Place& place : places) {
        if (place.take())
            return place.name;
    }
    return {};
}

}  // namespace

QString KeepHeldLogLinesAtEnd(const TestLogWriter& log, const QString& systemLogSocket)
{
    QByteArray& held = log.transfer.heldLines;
    if (held.isEmpty())
        return {};
    QStringList lines;
    const QString text = decodeText(held, codePageForLanguage(log.language.LanguageOffset));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    QString place = keepInAFile(log, held);
    const QString systemLog = QStringLiteral("the system log (") + systemLogSocket + QLatin1Char(')');
    bool allSent = place.isEmpty();
    for (const QString& line : lines) {
        const bool sent = place.isEmpty()
                          && SendToSystemLog("Test not recorded in any file: " + line.toUtf8(), systemLogSocket);
        allSent = allSent && sent;
        if (!place.isEmpty() || sent)
            std::fprintf(stderr, "Written at the end to %s: %s\n", qPrintable(sent ? systemLog : place),
                         qPrintable(line));
        else
            std::fprintf(stderr, "Lost at the end, no file nor the system log took it: %s\n", qPrintable(line));
    }
    if (allSent)
        place = systemLog;
    std::fflush(stderr);
    held.clear();
    return place;
}

}  // namespace korvale
