#include "reports/ui/SystemPrinter.h"

#include "common/ui/ModalDialog.h"
#include "platform/UserInteraction.h"

#include <QPrintDialog>

namespace korvale {

SystemPrinter::SystemPrinter(UserInteraction& ui)
    : m_ui(ui)
    , m_printer(QPrinter::HighResolution)
{
}

std::optional<int> SystemPrinter::chooseCopies(QWidget* parent, const QString& document)
{
    // The dialog offers a printout to a file under the name the printer holds, else one name
    // for every printout: each report's own, beside it. A name the gate refuses is told here
    // rather than offered, as the dialog would ask whether to overwrite it.
    QString refusal;
    const QString file = OfferedPrintFile(document, &refusal);
    if (!refusal.isEmpty())
        m_ui.messageBox(refusal, BoxButtons::Ok, BoxIcon::Warning);
    const QPrinter::OutputFormat format = m_printer.outputFormat();
    const QString printerName = m_printer.printerName();
    m_printer.setOutputFileName(file);
    if (format == QPrinter::NativeFormat) {
        // Naming a PDF file turned the printer to PDF; it stays the printer chosen, and the
        // dialog drops the file name again when a printer is chosen in it.
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(printerName);
    }
    QPrintDialog dialog(&m_printer);
    if (RunModal(dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    const int copies = m_printer.copyCount();
    // Each copy is a print job of its own.
    m_printer.setCopyCount(1);
    return copies;
}

QPrinter& SystemPrinter::nextJob()
{
    return m_printer;
}

}  // namespace korvale
