#pragma once

#include "reports/ui/ReportPrinter.h"

#include <QPrinter>

namespace korvale {

class UserInteraction;

// The station's printer: the printer dialog over one printer kept for the run, so the printer
// chosen once is the one later jobs go to. A name the dialog does not offer for a printout to
// a file is told through `ui`.
class SystemPrinter final : public ReportPrinter {
public:
    explicit SystemPrinter(UserInteraction& ui);

    std::optional<int> chooseCopies(QWidget* parent, const QString& document) override;
    QPrinter& nextJob() override;

private:
    UserInteraction& m_ui;
    QPrinter m_printer;
};

}  // namespace korvale
