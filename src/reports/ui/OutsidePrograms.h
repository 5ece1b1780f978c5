#pragma once

#include <QString>

#include <functional>

namespace korvale {

// Programs the report windows start and do not wait for. They start with an argument list,
// never through a shell line, so no path or name can turn into a command.

// The site batch file `name` of a view in the program folder, found without regard to case;
// empty when the view has none or no such file exists.
QString FindViewerBatch(const QString& programDir, const QString& name);

// Runs a batch file with /bin/sh, without arguments, in the program folder; false when it
// could not be started.
bool StartViewerBatch(const QString& path, const QString& programDir);

// The desktop's opener, which shows a file in the program the desktop picks for it.
inline constexpr QLatin1StringView DesktopOpener{"xdg-open"};

// A path as Windows writes it ("C:\...", or any "\"): such a setting, left from a station of
// the old platform, names no program here.
bool IsWindowsPath(const QString& path);

// The program that shows report files too large for the viewer: AltViewerPath, or the
// desktop's opener when the setting is empty or holds a Windows path.
QString AltViewerProgram(const QString& altViewerPath);

// Starts `program` with `file` as its one argument; false when it could not be started.
// `ended` runs on the event loop once the program has ended; never for the desktop's opener,
// which hands the file on to another program and ends at once.
bool StartAltViewer(const QString& program, const QString& file, const std::function<void()>& ended = {});

}  // namespace korvale
