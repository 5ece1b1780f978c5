#pragma once

#include "common/TextViewer.h"

#include <QString>

namespace korvale {

class Program;

// Shows a help file in the report viewer under its caption, in the printer's font one point
// larger, with Help.bat as the viewer's batch file. A file that cannot be read gets
// " Error opening " and its path in a box instead.
void ShowHelpFile(Program& program, const ShowInViewer& viewer, const QString& path,
                  const QString& caption = QStringLiteral("Help"));

}  // namespace korvale
