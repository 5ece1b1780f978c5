#include "platform/FolderLookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace korvale {

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

QString resolveFileName(const QString& folder, const QString& name)
{
    const QString asGiven = joinPath(folder, name);
    if (name.isEmpty() || QFileInfo::exists(asGiven))
        return asGiven;
    const QStringList found = caseVariants(folder, name);
    return found.isEmpty() ? asGiven : joinPath(folder, found.first());
}

QStringList caseVariants(const QString& folder, const QString& name)
{
    QStringList found;
    if (name.isEmpty())
        return found;
    QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            found.append(it.fileName());
    }
    std::sort(found.begin(), found.end(), [&name](const QString& a, const QString& b) {
        if ((a == name) != (b == name))
            return a == name;
        return a < b;
    });
    return found;
}

QString resolveFilePath(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return resolveFileName(QString(), path);
    return resolveFileName(path.left(slash + 1), path.mid(slash + 1));
}

bool IsWindowsOnlyFolder(const QString& folder)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return folder.startsWith(QLatin1String("\\\\")) || drive.match(folder).hasMatch();
}

}  // namespace korvale
