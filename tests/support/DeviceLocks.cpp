/*
 * Builds the lock-file name a serial port would leave for a device and returns the ones that
 * exist, each under its resolved real path and listed once.
 */
#include "DeviceLocks.h"

#include <QFileInfo>

namespace korvale::test {

QStringList DeviceLockFiles(const QString& devicePath)
{
    static const char* const folders[] = {"/var/lock", "/etc/locks",  "/var/spool/locks",  "/var/spool/uucp",
                                          "/tmp",      "/var/tmp",    "/var/lock/lockdev", "/run/lock"};
    QString name = devicePath;
    // Strips a leading "/dev/" and turns the remaining slashes into underscores, so "/dev/pts/3"
    // becomes "pts_3" and the name looked up is "LCK..pts_3".
    name.remove(0, name.startsWith(QStringLiteral("/dev/")) ? 5 : 0).replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList found;
    for (const char* folder : folders) {
        // Some of these folders are links to others.
        const QString path =
            QFileInfo(QString::fromLatin1(folder) + QStringLiteral("/LCK..") + name).canonicalFilePath();
        // canonicalFilePath gives an empty string for a file that does not exist, so only present
        // locks are kept; two folders that lead to one file give one entry.
        if (!path.isEmpty() && !found.contains(path))
            found.append(path);
    }
    return found;
}

}  // namespace korvale::test
