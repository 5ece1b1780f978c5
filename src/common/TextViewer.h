#pragma once

#include <QString>

#include <functional>

namespace korvale {

// A text for the report viewer: shown modal with its caption, in the font named (a font that
// cannot be set is ignored) at the size given, and printed at the printer size. The caller
// sets ViewerBatchName first, which the viewer's "Print via macro" runs.
// `document` is the file the text stands for (a report's text file, a help file): a printout
// of the text to a file is named after it.
struct ViewerText {
    QString caption;
    QString text;
    QString fontName;
    float fontSize = 0;
    float printerFontSize = 0;
    QString document{};
};

// The viewer belongs to the reports; app hands it to the windows of the other subsystems. Unset: nothing is shown.
using ShowInViewer = std::function<void(const ViewerText&)>;

}  // namespace korvale
