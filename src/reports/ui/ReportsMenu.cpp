#include "reports/ui/ReportsMenu.h"

#include "common/AdminGate.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/FolderLookup.h"
#include "reports/MonthlyReport.h"
#include "reports/ReportPrompts.h"
#include "reports/ReportRun.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"
#include "reports/ui/OutsidePrograms.h"
#include "reports/ui/ReportPrinter.h"
#include "reports/ui/ReportWorker.h"
#include "station/ui/NameForm.h"

#include <QFile>
#include <QScopedValueRollback>

namespace korvale {

namespace {

const QString MonthlyCaption = QStringLiteral("ISO-9000 ESD Protection Monthly Test Report");

}  // namespace

ReportsMenu::ReportsMenu(Program& program, ReportPrinter& printer, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_printer(printer)
    , m_window(window)
{
}

bool ReportsMenu::mayStart()
{
    if (!m_running)
        return true;
    m_program.ui.messageBox(QStringLiteral("A report is being written.  Please try again when it is finished."),
                            BoxButtons::Ok, BoxIcon::Information);
    return false;
}

std::optional<ReportParameters> ReportsMenu::askMonthlyReport()
{
    if (!CheckPassWord(m_program.adminSession()))
        return std::nullopt;
    ReReadNamesFileIfNeeded(m_program.names(), m_program.messages());

    const Services services = m_program.services();
    std::optional<ReportParameters> parameters = GetReportMonth(services, m_program.report);
    if (parameters)
        parameters = GetReportWorkGroup(services, *parameters);
    if (!parameters)
        return std::nullopt;
    // A work group covers every employee of the group, whoever an earlier report was for.
    parameters->ReportEmployeeIndex = ReportParameters::AllEmployees;
    parameters->ReportEmployeeName.clear();
    if (parameters->ReportWorkGroup.isEmpty())
        parameters = GetIndividualName(m_program.employees, *parameters, m_window);
    if (!parameters)
        return std::nullopt;
    // What was asked stays for the next command, as the prompts keep their answers.
    const QString batchName = m_program.report.ViewerBatchName;
    m_program.report = *parameters;
    m_program.report.ViewerBatchName = batchName;
    return parameters;
}

bool ReportsMenu::writeMonthlyReport(const ReportParameters& parameters)
{
    const MonthlyReportJob job = PrepareMonthlyReport(m_program, parameters);
    if (job.previousYear)
        TellReportNotice(PreviousYearWarning(), ReportAudience::User, m_program.ui, m_program.operationsLog());
    ReportStatus status;
    {
        BusyCursor busy(m_program.ui);
        status = RunReportWithProgress(m_window, QStringLiteral("Writing the monthly report"),
                                       [&job](const ReportProgress& progress) { return WriteMonthlyReport(job, progress); });
    }
    TellReportStatus(status, QStringLiteral("Monthly report"), ReportAudience::User, m_program.ui,
                     m_program.operationsLog());
    return status.ok();
}

void ReportsMenu::mnuDisplayReport_Click()
{
    if (!mayStart())
        return;
    const QScopedValueRollback running(m_running, true);
    const std::optional<ReportParameters> parameters = askMonthlyReport();
    if (!parameters || !writeMonthlyReport(*parameters))
        return;
    const float size = m_program.settings.PrinterFontSize;
    showReportFile(m_program.files.MonthlyTxtPath, {QStringLiteral("Report.bat"), MonthlyCaption, size, size, true});
}

void ReportsMenu::mnuPrintReport_Click()
{
    if (!mayStart())
        return;
    const QScopedValueRollback running(m_running, true);
    const std::optional<ReportParameters> parameters = askMonthlyReport();
    if (!parameters || !writeMonthlyReport(*parameters))
        return;
    const std::optional<int> copies = m_printer.chooseCopies(m_window);
    if (!copies) {
        m_program.ui.messageBox(QStringLiteral(" Cancel pressed or printer error"), BoxButtons::Ok);
        return;
    }
    // Each copy is a print job of its own; after a failure, which was told, the rest would fail alike.
    for (int copy = 0; copy < *copies; ++copy) {
        if (!PrintMonthlyReport())
            return;
    }
}

bool ReportsMenu::PrintMonthlyReport()
{
    UserInteraction& ui = m_program.ui;
    const Settings& s = m_program.settings;
    if (!SetPrinterFontName(m_printer, s.PrinterFontName)) {
        ui.messageBox(s.PrinterFontName + QStringLiteral(" not accepted as a printer font name.  Click Setup "
                                                         "GeneralConfiguration and try Courier or Courier New"),
                      BoxButtons::Ok, BoxIcon::Warning);
    }
    m_printer.state.orientation = QPageLayout::Landscape;
    if (!SetPrinterFontSize(m_printer, s.PrinterFontSize)) {
        ui.messageBox(PlainNumberText(s.PrinterFontSize) + QStringLiteral(" not accepted as a font size"), BoxButtons::Ok,
                      BoxIcon::Warning);
        return false;
    }

    bool printed = false;
    {
        BusyCursor busy(ui);
        QFile file(resolveFilePath(m_program.files.MonthlyTxtPath));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            printed = file.error() == QFileDevice::NoError
                      && PrintLines(m_printer, splitLines(decodeText(bytes, m_program.codePage())));
        }
    }
    if (!printed)
        ui.messageBox(QStringLiteral(" Error opening report file to print it"), BoxButtons::Ok);
    return printed;
}

bool ReportsMenu::startAltViewer(const QString& path)
{
    const QString setting = m_program.settings.AltViewerPath.trimmed();
    const QString viewer = AltViewerProgram(setting);
    if (!setting.isEmpty() && viewer != setting) {
        ShowMessage(m_program.messages(),
                    QStringLiteral("The alternate viewer ") + setting
                        + QStringLiteral(" is a Windows path.  The report is opened with ") + viewer
                        + QStringLiteral(" instead; set the alternate viewer in the Setup General Configuration "
                                         "window."),
                    5);
    }
    if (StartAltViewer(viewer, path))
        return true;
    m_program.ui.messageBox(QStringLiteral(" Could not find ") + viewer
                                + QStringLiteral(". Please check the path of the alternate viewer in the Setup General "
                                                 "Configuration window."),
                            BoxButtons::Ok, BoxIcon::Warning);
    return false;
}

void ReportsMenu::showReportFile(const QString& path, const ReportView& view)
{
    SetPrinterFontSize(m_printer, view.printerFontSize);
    if (view.landscape)
        m_printer.state.orientation = QPageLayout::Landscape;

    // A file that cannot be read may still open in the outside program, if the user wants.
    const auto offerAltViewer = [&] {
        const BoxAnswer answer =
            m_program.ui.messageBox(QStringLiteral(" Error opening ") + path
                                        + QStringLiteral(" . The file may be too large. Open it with the viewer?"),
                                    BoxButtons::OkCancel, BoxIcon::Question);
        if (answer == BoxAnswer::Ok)
            startAltViewer(path);
    };
    QFile file(resolveFilePath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        offerAltViewer();
        return;
    }
    // The size decides before anything is read: a large report is never loaded only to be
    // handed to another program. When that program cannot start, the viewer takes the file.
    if (file.size() > ViewerSizeLimit && startAltViewer(file.fileName()))
        return;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        file.close();
        offerAltViewer();
        return;
    }
    file.close();

    m_program.report.ViewerBatchName = view.batchName;
    ShowViewerText(m_program, m_printer,
                   {view.caption, decodeText(bytes, m_program.codePage()), m_program.settings.PrinterFontName,
                    view.fontSize, view.printerFontSize},
                   m_window);
}

void InstallReportsMenu(NameForm& form, Program& program, ReportPrinter& printer)
{
    auto* menu = new ReportsMenu(program, printer, &form, &form);
    form.setMenuCommand(form.mnuDisplayReport, [menu] { menu->mnuDisplayReport_Click(); });
    form.setMenuCommand(form.mnuPrintReport, [menu] { menu->mnuPrintReport_Click(); });
}

}  // namespace korvale
