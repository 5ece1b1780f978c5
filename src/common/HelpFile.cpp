/*
 * Shows a help file in the report viewer. The file is read with readSharedFile, capped at
 * HelpFileBound, and decoded with the program's code page. The viewer gets the caption, the
 * printer font name, that font's size plus one and plus two, and the path.
 */
#include "common/HelpFile.h"

#include "common/Program.h"
#include "platform/CodePage.h"
#include "platform/FolderLookup.h"
#include "platform/SharedFile.h"
#include "platform/UserInteraction.h"

#include <QFile>

namespace korvale {

void ShowHelpFile(Program& program, const ShowInViewer& viewer, const QString& path, const QString& caption)
{
    // Set before the read, so the batch name changes even when the file cannot be shown.
    program.report.ViewerBatchName = QStringLiteral("Help.bat");
    const SharedFileRead file = readSharedFile(resolveFilePath(path), HelpFileBound);
    // A missing file shows only its path; any other failure adds its error text.
    if (!file.bytes) {
        // A file that is there says why it was not shown.
        program.ui.messageBox(QStringLiteral(" Error opening ") + path
                                  + (file.missing() ? QString() : QStringLiteral(": ") + file.error),
                              BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    const QByteArray& bytes = *file.bytes;
    const Settings& s = program.settings;
    // With no viewer given, the file is still read but nothing is shown.
    if (viewer) {
        viewer({caption, decodeText(bytes, program.codePage()), s.PrinterFontName, s.PrinterFontSize + 1,
                s.PrinterFontSize + 2, path});
    }
}

}  // namespace korvale
