/*
 * Finds and starts the outside programs of the report windows: a view's batch file in the program
 * folder, which /bin/sh runs, and the alternate viewer. AltViewerProgram picks the program that
 * StartAltViewer then starts, and falls back to the desktop opener.
 */
#include "reports/ui/OutsidePrograms.h"

#include "platform/FolderLookup.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace korvale {

QString FindViewerBatch(const QString& programDir, const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString path = resolveFileName(programDir, name);
    return QFileInfo(path).isFile() ? path : QString();
}

bool StartViewerBatch(const QString& path, const QString& programDir)
{
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {path}, programDir);
}

bool IsWindowsPath(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
}

QString AltViewerProgram(const QString& altViewerPath)
{
    const QString path = altViewerPath.trimmed();
    if (path.isEmpty() || IsWindowsPath(path))
        return DesktopOpener;
    return path;
}

bool StartAltViewer(const QString& program, const QString& file, const std::function<void()>& ended)
{
    // With no callback to run, or for the opener that ends at once, there is nothing to watch, so
    // the program starts detached.
    if (!ended || program == DesktopOpener)
        return QProcess::startDetached(program, {file});
    // Watched to its end, so that what it was given can go then.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, ended] {
        ended();
        process->deleteLater();
    });
    process->start(program, {file});
    // A failed start never emits finished, so the process is freed here and `ended` is never
    // called.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    process->closeWriteChannel();
    return true;
}

}  // namespace korvale
