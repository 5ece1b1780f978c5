#pragma once

#include "common/TextViewer.h"

#include <QString>

namespace korvale {

class Program;

// The bound of a help file read: far more than the longest help text.
inline constexpr qint64 HelpFileBytes = 8 << 20;

// Shows a help file in the report viewer under its caption, in the printer's font one point
// larger, with Help.bat as the viewer's batch file. A file that cannot be read gets
// " Error opening " and its path in a box instead.
void ShowHelpFile(Program& program, const ShowInViewer& viewer, const QString& path,
                  const QString& caption = QStringLiteral("Help"));

}  // namespace korvale
