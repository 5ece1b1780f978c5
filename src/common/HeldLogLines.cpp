#include "common/HeldLogLines.h"

#include "common/PendingLog.h"
#include "common/ProgramFiles.h"
#include "common/ResultDatabase.h"
#include "common/Settings.h"
#include "common/TestLog.h"
#include "platform/CodePage.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "platform/UserStateFolder.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace korvale {

namespace {

// The file of unrecorded lines in the user's own folder of the program's state, which outlives
// every folder the settings name; empty when it cannot be made.
QString userUnrecordedFilePath(const ProgramFiles& files)
{
    const QString folder = userStateFolder(QStringLiteral("korvale"));
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QFileInfo(files.LocalUnrecordedFilePath).fileName();
}

// Where `bytes` went among the files, as the program names them; empty when none took them.
// Each place takes them durably: the program ends next.
QString keepInAFile(const TestLogWriter& log, const QByteArray& bytes)
{
    const ProgramFiles& files = log.files;
    const QString logPath = resolveFilePath(files.LogFilePath);
    const auto appended = [&bytes](const QString& path) {
        return appendDurably(resolveFilePath(path), bytes) == AppendResult::Appended;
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
             const AppendResult result = appendLineToFile(logPath, bytes, true, nullptr, {.durable = true});
             if (log.settings.LockLogFile == 0
                 && (result == AppendResult::NotLocked || result == AppendResult::LockHeld))
                 return appended(logPath);
             return result == AppendResult::Appended;
         }},
        {files.PendingLogFilePath, [&] { return keepPendingLines(log, bytes, nullptr) == AppendResult::Appended; }},
        {files.UnrecordedFilePath, [&] { return appended(files.UnrecordedFilePath); }},
        {files.LocalUnrecordedFilePath, [&] { return appended(files.LocalUnrecordedFilePath); }},
    };
    // Behind lines that wait, which are older.
    if (pendingLinesWait(log))
        std::swap(places[0], places[1]);
    for (const Place& place : places) {
        if (place.take())
            return place.name;
    }
    // Every folder of the station refused them: the user's own folder, before the system log.
    const QString own = userUnrecordedFilePath(files);
    if (!own.isEmpty() && appended(own))
        return own;
    return {};
}

}  // namespace

namespace {

QStringList heldLines(const TestLogWriter& log)
{
    QStringList lines;
    const QString text = decodeText(log.transfer.heldLines, codePageForLanguage(log.language.LanguageOffset));
    for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }
    return lines;
}

}  // namespace

QString KeepHeldLogLinesAtEnd(const TestLogWriter& log, const QString& systemLogSocket)
{
    QByteArray& held = log.transfer.heldLines;
    if (held.isEmpty())
        return {};
    const QStringList lines = heldLines(log);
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

QString HeldLogLinesEndQuestion(const TestLogWriter& log)
{
    const QStringList lines = heldLines(log);
    if (lines.isEmpty())
        return {};
    return QStringLiteral("The program holds %1 that no file took, in memory only:\n%2\n\nEnded now, it tries once "
                          "more at the end to write %3 into a file of this station, else into a file of your own, "
                          "else into the system log. Kept running, it writes %3 with the next test that is recorded."
                          "\n\nEnd the program anyway?")
        .arg(lines.size() == 1 ? QStringLiteral("a test") : QStringLiteral("%1 tests").arg(lines.size()),
             lines.join(QLatin1Char('\n')), lines.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"));
}

}  // namespace korvale
