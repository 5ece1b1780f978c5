#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

namespace korvale {

// Stations share folders with programs that treat file names without regard to case, so
// every lookup of a file in a folder ignores case. An exact match wins; among other matches the
// first in the order of caseVariants, so that every lookup takes the same file; when no entry
// matches, the path is returned as given, so a new file takes the spelling of the caller.
QString resolveFileName(const QString& folder, const QString& name);

// The same for a whole path: only the last component is looked up.
QString resolveFilePath(const QString& path);

// True for a folder that only Windows reaches (a drive letter or a network name): shared
// folders are mounted here, and reached by the paths they are mounted at.
bool IsWindowsOnlyFolder(const QString& folder);

// The names of the entries of `folder` that are `name` but for letter case: the exact spelling
// first when there is one, then the others in the order of their bytes.
QStringList caseVariants(const QString& folder, const QString& name);

// resolveFilePath for a path that is looked up again and again in a folder that seldom changes
// (a file of the program folder, looked for before each meter's answer): the folder is read
// again only when its entries may have changed since it was last read, as its change times say,
// taken with a margin for file systems that keep times coarsely; otherwise a look costs a stat.
class RepeatedFileLookup {
public:
    RepeatedFileLookup() = default;
    // `margin`: how long after a change of the folder its times may still be those the change
    // left (a file system that keeps them coarsely).
    explicit RepeatedFileLookup(std::chrono::nanoseconds margin)
        : m_margin(margin)
    {
    }

    QString resolve(const QString& path);
    // As resolve; `absent` is set when the look itself showed that nothing stands under any
    // spelling of the name, so the caller need not look at the answer again.
    QString resolve(const QString& path, bool& absent);

private:
    QString m_path;      // the path last looked up
    QString m_resolved;  // what the folder's read gave for it
    quint64 m_device = 0;
    quint64 m_inode = 0;
    qint64 m_modified = -1;  // the folder's change times then, in nanoseconds
    qint64 m_changed = -1;
    bool m_settled = false;  // the read came after the margin: no later change can share its times
    std::chrono::nanoseconds m_margin = std::chrono::seconds(2);
};

}  // namespace korvale
