/*
 * Finds the spelling a file name really has in a folder, ignoring letter case. resolveFileName
 * first tries the name as given with access(), and only when that fails reads the folder's entry
 * names through caseVariants, which puts the exact spelling first. resolveFilePath splits a path
 * at its last slash and passes the two halves on. RepeatedFileLookup wraps resolveFilePath with
 * one cached answer, kept against the parent folder's device, inode and modify and change times,
 * so an unchanged folder costs an lstat and a stat per look.
 */
#include "platform/FolderLookup.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvale {

namespace {

QString joinPath(const QString& folder, const QString& name)
{
    // An empty folder leaves the name as it is, relative to the working directory.
    if (folder.isEmpty())
        return name;
    // No doubled slash: "a/" with "b" and "a" with "b" both give "a/b".
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

QString resolveFileName(const QString& folder, const QString& name)
{
    const QString asGiven = joinPath(folder, name);
    // The system's own look: a test's answer to the meter waits for it.
    if (name.isEmpty() || ::access(QFile::encodeName(asGiven).constData(), F_OK) == 0)
        return asGiven;
    const QStringList found = caseVariants(folder, name);
    // With no matching entry the caller's own spelling comes back, so a new file is created under
    // it.
    return found.isEmpty() ? asGiven : joinPath(folder, found.first());
}

QStringList caseVariants(const QString& folder, const QString& name)
{
    QStringList found;
    if (name.isEmpty())
        return found;
    // The names alone: a look that stats every entry of a station's folder costs a test's
    // answer a large part of its time.
    DIR* entries = ::opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!entries)
        return found;
    while (const dirent* entry = ::readdir(entries)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (entryName != QLatin1String(".") && entryName != QLatin1String("..")
            && entryName.compare(name, Qt::CaseInsensitive) == 0)
            found.append(entryName);
    }
    ::closedir(entries);
    // For "log.txt" among "Log.txt", "LOG.TXT" and "log.txt", the order is "log.txt", "LOG.TXT",
    // "Log.txt", since 'O' sorts before 'o'.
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
    // The folder keeps its trailing slash: "/srv/a/b.txt" gives "/srv/a/" and "b.txt".
    return resolveFileName(path.left(slash + 1), path.mid(slash + 1));
}

namespace {

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

QString RepeatedFileLookup::resolve(const QString& path)
{
    bool absent = false;
    return resolve(path, absent);
}

QString RepeatedFileLookup::resolve(const QString& path, bool& absent)
{
    absent = false;
    struct stat status {};
    // The name as given is there: no other spelling is looked for.
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // "x" gives ".", "/x" gives "/", and "a/b" gives "a".
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return resolveFilePath(path);
    const qint64 modified = nanoseconds(status.st_mtim);
    const qint64 changed = nanoseconds(status.st_ctim);
    if (m_settled && path == m_path && quint64(status.st_dev) == m_device && quint64(status.st_ino) == m_inode
        && modified == m_modified && changed == m_changed) {
        // The read found no other spelling, and the name as given is not there now.
        absent = m_resolved == path;
        return m_resolved;
    }
    m_resolved = resolveFilePath(path);
    m_path = path;
    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
    m_modified = modified;
    m_changed = changed;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // With the 2 s margin, a folder last changed 5 s before the read is settled. One changed 1 s
    // before is not, so the next call reads it again even if its times are the same.
    m_settled = nanoseconds(now) - std::max(modified, changed) >= m_margin.count();
    return m_resolved;
}

bool IsWindowsOnlyFolder(const QString& folder)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    // "\\\\server\\share" and "C:\\data" match, "/mnt/c" does not.
    return folder.startsWith(QLatin1String("\\\\")) || drive.match(folder).hasMatch();
}

}  // namespace korvale
