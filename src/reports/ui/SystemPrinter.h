#pragma once

#include "reports/ui/ReportPrinter.h"

#include <QPrinter>

namespace korvale {

// The station's printer: the printer dialog over one printer kept for the run, so the printer
// chosen once is the one later jobs go to.
class SystemPrinter final : public ReportPrinter {
public:
    SystemPrinter();

    std::optional<int> chooseCopies(QWidget* parent, const QString& document) override;
    QPrinter& nextJob() override;

private:
    QPrinter m_printer;
};

}  // namespace korvale
