#include "reports/ui/SystemPrinter.h"

#include "common/ui/ModalDialog.h"

#include <QPrintDialog>

namespace korvale {

SystemPrinter::SystemPrinter()
    : m_printer(QPrinter::HighResolution)
{
}

std::optional<int> SystemPrinter::chooseCopies(QWidget* parent)
{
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
