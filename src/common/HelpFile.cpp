#include "common/HelpFile.h"

#include "common/Program.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/UserInteraction.h"

#include <QFile>

namespace korvale {

void ShowHelpFile(Program& program, const ShowInViewer& viewer, const QString& path, const QString& caption)
{
    program.report.ViewerBatchName = QStringLiteral("Help.bat");
    QFile file(resolveFilePath(path));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        program.ui.messageBox(QStringLiteral(" Error opening ") + path, BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    const Settings& s = program.settings;
    if (viewer) {
        viewer({caption, decodeText(bytes, program.codePage()), s.PrinterFontName, s.PrinterFontSize + 1,
                s.PrinterFontSize + 2, path});
    }
}

}  // namespace korvale
