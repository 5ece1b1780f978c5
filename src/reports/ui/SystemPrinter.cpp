#include "reports/ui/SystemPrinter.h"

#include "common/ui/ModalDialog.h"

#include <QPrintDialog>

namespace korvale {

SystemPrinter::SystemPrinter()
    : m_printer(QPrinter::HighResolution)
{
}

std::optional<int> SystemPrinter::chooseCopies(QWidget* parent, const QString& document)
{
    m_file.clear();
    QPrintDialog dialog(&m_printer);
    // Qt's own printout to a file would have the dialog open the name typed or offered in it
    // (its default in the home folder included), through a link or into a pipe.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (RunModal(dialog, parent) != QDialog::Accepted)
        return std::nullopt;
    // No printer was there to choose: Qt turns such a printer to PDF.
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        m_file = PrintFileFor(document);
    const int copies = m_printer.copyCount();
    // Each copy is a print job of its own.
    m_printer.setCopyCount(1);
    return copies;
}

QPrinter& SystemPrinter::nextJob()
{
    return m_printer;
}

QString SystemPrinter::printFile() const
{
    return m_file;
}

}  // namespace korvale
