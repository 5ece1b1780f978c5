#pragma once

#include <QString>

namespace korvale {

// Stations share folders with programs that treat file names without regard to case, so
// every lookup of a file in a folder ignores case. An exact match wins; when no entry
// matches, the path is returned as given, so a new file takes the spelling of the caller.
QString resolveFileName(const QString& folder, const QString& name);

// The same for a whole path: only the last component is looked up.
QString resolveFilePath(const QString& path);

// True for a folder that only Windows reaches (a drive letter or a network name): shared
// folders are mounted here, and reached by the paths they are mounted at.
bool IsWindowsOnlyFolder(const QString& folder);

}  // namespace korvale
