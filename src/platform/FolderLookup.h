#pragma once

#include <QString>
#include <QStringList>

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

}  // namespace korvale
