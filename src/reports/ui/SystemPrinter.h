#pragma once

#include "reports/ui/ReportPrinter.h"

#include <QPrinter>

namespace korvale {

// The station's printer: the printer dialog over one printer kept for the run, so the printer
// chosen once is the one later jobs go to. The dialog offers printers alone: on a PC without a
// printer the printout goes to a PDF file that the program names after the report, beside it.
class SystemPrinter final : public ReportPrinter {
public:
    SystemPrinter();

    std::optional<int> chooseCopies(QWidget* parent, const QString& document) override;
    QPrinter& nextJob() override;
    QString printFile() const override;

private:
    QPrinter m_printer;
    QString m_file;
};

}  // namespace korvale
