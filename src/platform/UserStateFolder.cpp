/*
 * Works out the program's state folder from XDG_STATE_HOME or the home default, makes the base
 * folder with default permissions, then makes the program's own folder with mode 0700.
 */
#include "platform/UserStateFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace korvale {

QString userStateFolder(const QString& program, QString* error)
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value means nothing by the rule that names the variable.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + program);
    if (!QDir().mkpath(base)) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1").arg(base);
        return {};
    }
    // EEXIST counts as success, so a folder that already exists keeps whatever mode it has.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("Cannot make the folder %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    return folder;
}

}  // namespace korvale
