#pragma once

#include "common/ReportParameters.h"

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace korvale {

class NameForm;
class Program;
class ReportPrinter;

// How a command shows a report's text file.
struct ReportView {
    QString batchName;      // the site batch file of "Print via macro"
    QString caption;
    float fontSize = 0;     // of the viewer's text
    float printerFontSize = 0;
    bool landscape = false;
};

// Report files larger than this go to the outside text program instead of the viewer.
inline constexpr qint64 ViewerSizeLimit = 32000;

// The commands of the Reports menu: each passes the administrator gate, asks for its report's
// parameters, has the report written off the event loop and shows or prints it.
class ReportsMenu : public QObject {
    Q_OBJECT

public:
    // `window` is the window the command's questions and the viewer are shown over.
    ReportsMenu(Program& program, ReportPrinter& printer, QWidget* window, QObject* parent = nullptr);

    // "View or Print Monthly": the monthly report in the viewer, in landscape.
    void mnuDisplayReport_Click();
    // "Print Monthly": the monthly report printed, each copy a print job of its own.
    void mnuPrintReport_Click();

    // Prints REPORT.TXT once in landscape; false when it was not printed (after saying why).
    bool PrintMonthlyReport();

    // A report's text file in the viewer, or in the outside text program when it is larger
    // than the viewer takes.
    void showReportFile(const QString& path, const ReportView& view);

private:
    // The gate, the names file read again when another station changed it, and the prompts of
    // the monthly report; none when the command ends there.
    std::optional<ReportParameters> askMonthlyReport();
    // Writes the monthly report; whether it was written.
    bool writeMonthlyReport(const ReportParameters& parameters);
    // Starts the outside text program on `path`; false after telling the user it could not.
    bool startAltViewer(const QString& path);
    // A second report while one is being written is refused: true when this one may start.
    bool mayStart();

    Program& m_program;
    ReportPrinter& m_printer;
    QWidget* m_window;
    bool m_running = false;
};

// Puts the Reports menu commands of the reports built so far on the main window's items; the
// others stay disabled.
void InstallReportsMenu(NameForm& form, Program& program, ReportPrinter& printer);

}  // namespace korvale
