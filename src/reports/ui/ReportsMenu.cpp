/*
 * Carries out the Reports menu of the name form. The monthly commands check the administrator's
 * password, re-read the names file and ask for the month and the work group or employee. The
 * answers are kept in the program's report parameters, so that the next report starts from them.
 * The report is then written under a progress dialog, and either shown in the viewer or printed
 * copy by copy. runCommand lets only one command run at a time. A file the viewer cannot take is
 * handed to the alternate viewer as a private copy, never under its shared name.
 */
#include "reports/ui/ReportsMenu.h"

#include "common/AdminGate.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/FolderLookup.h"
#include "platform/PrivateCopy.h"
#include "platform/SharedFile.h"
#include "reports/MonthlyReport.h"
#include "reports/ReportPrompts.h"
#include "reports/ReportRun.h"
#include "reports/ReportText.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/IndividualEmployeeSelectionForm.h"
#include "reports/ui/OutsidePrograms.h"
#include "reports/ui/ReportPrinter.h"
#include "reports/ui/ReportWorker.h"
#include "station/ui/NameForm.h"

#include <QFile>
#include <QScopedValueRollback>

#include <fcntl.h>

namespace korvale {

namespace {

const QString MonthlyCaption = QStringLiteral("ISO-9000 ESD Protection Monthly Test Report");

}  // namespace

// m_remote refers either to the given implementation, which must outlive the menu, or to the
// menu's own m_remoteNotSetUp built on program.ui.
ReportsMenu::ReportsMenu(Program& program, ReportPrinter& printer, QWidget* window, QObject* parent,
                         RemoteDatabaseReports* remote)
    : QObject(parent)
    , m_program(program)
    , m_printer(printer)
    , m_window(window)
    , m_remoteNotSetUp(program.ui)
    , m_remote(remote ? *remote : m_remoteNotSetUp)
{
}

void ReportsMenu::runCommand(const std::function<void()>& command)
{
    // The questions and the viewer are modal, but their event loops let the menu be used.
    if (m_running) {
        m_program.ui.messageBox(QStringLiteral("A report is being written.  Please try again when it is finished."),
                                BoxButtons::Ok, BoxIcon::Information);
        return;
    }
    // m_running stays true for the command and goes back to false however it returns, so a click
    // served by a modal loop meanwhile is refused above.
    const QScopedValueRollback running(m_running, true);
    command();
}

bool ReportsMenu::passGate()
{
    // A refused password ends the command before the names file is re-read or anything is asked.
    if (!CheckPassWord(m_program.adminSession()))
        return false;
    // Re-read before the questions, so that they work from the current names file.
    ReReadNamesFileIfNeeded(m_program.names(), m_program.messages());
    return true;
}

std::optional<ReportParameters> ReportsMenu::askWorkGroup(std::optional<ReportParameters> parameters, bool employee)
{
    // An answer that is already missing skips this question; the work-group question can itself
    // return none, which ends the asking.
    if (parameters)
        parameters = GetReportWorkGroup(m_program.services(), *parameters);
    if (!parameters)
        return std::nullopt;
    // A work group covers every employee of the group, whoever an earlier report was for.
    parameters->ReportEmployeeIndex = ReportParameters::AllEmployees;
    parameters->ReportEmployeeName.clear();
    // With no work group chosen and `employee` set, the report is for a single employee, asked for
    // by name over m_window.
    if (employee && parameters->ReportWorkGroup.isEmpty())
        parameters = GetIndividualName(m_program.employees, *parameters, m_window);
    return parameters;
}

std::optional<ReportParameters> ReportsMenu::askPeriod(ReportParameters parameters)
{
    const Services services = m_program.services();
    // The stop is asked first, from the clock's present moment.
    std::optional<ReportParameters> asked = GetReportStopDateTime(services, m_program.clock.now(), parameters);
    if (asked)
        asked = GetReportStartDateTime(services, asked->ReportStop.addSecs(-12 * 60 * 60), *asked);
    return asked;
}

std::optional<ReportParameters> ReportsMenu::askMonthlyReport()
{
    if (!passGate())
        return std::nullopt;
    // The month question starts from m_program.report, the answers that were kept last.
    const std::optional<ReportParameters> parameters =
        askWorkGroup(GetReportMonth(m_program.services(), m_program.report), true);
    // Answers are kept only when every question was answered, so an abandoned question leaves the
    // earlier answers in place.
    if (parameters)
        keepAnswers(*parameters);
    return parameters;
}

void ReportsMenu::keepAnswers(const ReportParameters& parameters)
{
    // ViewerBatchName is not an answer: ShowFileInViewer sets it for the view last shown, so it is
    // carried across the assignment rather than taken from `parameters`.
    const QString batchName = m_program.report.ViewerBatchName;
    m_program.report = parameters;
    m_program.report.ViewerBatchName = batchName;
}

std::optional<ReportStatus> ReportsMenu::runReport(const QString& label, ReportWork work)
{
    const BusyCursor busy(m_program.ui);
    return withProgress(label)(std::move(work));
}

bool ReportsMenu::tellReport(const QString& title, const std::optional<ReportStatus>& status)
{
    // A run the program's end cut short has nothing to tell.
    if (!status)
        return false;
    // The outcome goes to the user and to the operations log; the return says whether the report
    // succeeded.
    TellReportStatus(*status, title, ReportAudience::User, m_program.ui, m_program.operationsLog());
    return status->ok();
}

ReportRunner ReportsMenu::withProgress(const QString& label)
{
    // The runner holds `this` and a copy of the label, so it is usable only while the menu lives.
    // Each run shows its dialog over m_window after the default delay.
    return [this, label](ReportWork work) { return RunReportWithProgress(m_window, label, std::move(work)); };
}

namespace {

// The reports that read the test log; before the first test there is none to read.
bool readsTestLog(ReportKind kind)
{
    // Every kind is listed without a default case; a kind missing from the list falls out of the
    // switch and gets false.
    switch (kind) {
    case ReportKind::Monthly:
    case ReportKind::Exceptions:
    case ReportKind::DailyLog:
    case ReportKind::IndividualLog:
    case ReportKind::Attendance:
    case ReportKind::Occupancy:
        return true;
    case ReportKind::Vacation:
    case ReportKind::Certification:
    case ReportKind::Training:
    case ReportKind::RemovedEmployees:
        break;
    }
    return false;
}

}  // namespace

bool ReportsMenu::testLogThere()
{
    const QString log = m_program.files.LogFilePath;
    // When the log is present, the report opens and reads it itself; only its absence is told
    // here.
    if (sharedNameTaken(resolveFilePath(log)))
        return true;
    // Said as what it is rather than as the error of a file that cannot be opened.
    m_program.ui.messageBox(QStringLiteral("No tests are logged yet: there is no ") + log + QLatin1Char('.'),
                            BoxButtons::Ok);
    return false;
}

bool ReportsMenu::writeReport(const QString& label, const ReportToRun& report)
{
    // Only the reports that read the test log need one; the others run even before the first test.
    if (readsTestLog(report.kind) && !testLogThere())
        return false;
    // A run the program's end cut short has nothing to show.
    const std::optional<ReportStatus> status = RunReport(m_program, report, ReportAudience::User, withProgress(label));
    return status && status->ok();
}

bool ReportsMenu::writeMonthlyReport(const ReportParameters& parameters)
{
    return writeReport(QStringLiteral("Writing the monthly report"), MonthlyReportToRun(m_program, parameters));
}

void ReportsMenu::mnuDisplayReport_Click()
{
    runCommand([this] {
        const std::optional<ReportParameters> parameters = askMonthlyReport();
        // The file is shown only when every question was answered and the report was written
        // without failure; the view is landscape and uses the site batch Report.bat.
        if (parameters && writeMonthlyReport(*parameters))
            showReportFile(m_program.files.MonthlyTxtPath,
                           reportView(QStringLiteral("Report.bat"), MonthlyCaption, true));
    });
}

void ReportsMenu::mnuPrintReport_Click()
{
    runCommand([this] { printMonthly(); });
}

void ReportsMenu::printMonthly()
{
    const std::optional<ReportParameters> parameters = askMonthlyReport();
    if (!parameters || !writeMonthlyReport(*parameters))
        return;
    // The report file names the document the printout stands for.
    const std::optional<int> copies = m_printer.chooseCopies(m_window, m_program.files.MonthlyTxtPath);
    if (!copies) {
        m_program.ui.messageBox(QStringLiteral(" Cancel pressed or printer error"), BoxButtons::Ok);
        return;
    }
    // Each copy is a print job of its own; after a failure, which was told, the rest would fail alike.
    for (int copy = 0; copy < *copies; ++copy) {
        if (!PrintMonthlyReport())
            return;
    }
    // Zero copies printed nothing, so there is no print file to tell of.
    if (*copies > 0)
        TellPrintFile(m_program.messages(), m_printer);
}

bool ReportsMenu::PrintMonthlyReport()
{
    UserInteraction& ui = m_program.ui;
    const Settings& s = m_program.settings;
    // An unaccepted font name is only warned of, and printing goes on in the font the printer
    // already holds; an unaccepted size below stops the copy.
    if (!SetPrinterFontName(m_printer, s.PrinterFontName)) {
        ui.messageBox(s.PrinterFontName + QStringLiteral(" not accepted as a printer font name.  Click Setup "
                                                         "GeneralConfiguration and try Courier or Courier New"),
                      BoxButtons::Ok, BoxIcon::Warning);
    }
    // The monthly report always prints landscape, whatever an earlier view set.
    m_printer.state.orientation = QPageLayout::Landscape;
    if (!SetPrinterFontSize(m_printer, s.PrinterFontSize)) {
        ui.messageBox(PlainNumberText(s.PrinterFontSize) + QStringLiteral(" not accepted as a font size"), BoxButtons::Ok,
                      BoxIcon::Warning);
        return false;
    }

    bool printed = false;
    QString problem;  // the report's refusal, or why the printout failed, when either says
    {
        BusyCursor busy(ui);
        // The read goes through the shared-file gate up to ShownFileBound; a refused name gives
        // its reason in file.error.
        const SharedFileRead file = readSharedFile(resolveFilePath(m_program.files.MonthlyTxtPath), ShownFileBound);
        problem = file.refused() ? m_program.files.MonthlyTxtPath + QStringLiteral(" is ") + file.error : QString();
        // PrintLines runs only when bytes were read: they are decoded in the program's code page
        // and split into lines. An error it gives replaces the refusal text in problem.
        printed = file.bytes && PrintLines(m_printer, splitLines(decodeText(*file.bytes, m_program.codePage())), &problem);
    }
    if (!printed)
        ui.messageBox(QStringLiteral(" Error opening report file to print it")
                          + (problem.isEmpty() ? QString() : QStringLiteral(": ") + problem),
                      BoxButtons::Ok);
    return printed;
}

bool ReportsMenu::startAltViewer(const QString& path)
{
    const QString setting = m_program.settings.AltViewerPath.trimmed();
    const QString viewer = AltViewerProgram(setting);
    // The setting is already trimmed, so a difference from it can only mean that a Windows path
    // was replaced by the desktop opener.
    if (!setting.isEmpty() && viewer != setting) {
        ShowMessage(m_program.messages(),
                    QStringLiteral("The alternate viewer ") + setting
                        + QStringLiteral(" is a Windows path.  The report is opened with ") + viewer
                        + QStringLiteral(" instead; set the alternate viewer in the Setup General Configuration "
                                         "window."),
                    5);
    }
    // The copy it shows goes once it has ended.
    if (StartAltViewer(viewer, path, [path] { removePrivateCopy(path); }))
        return true;
    // Reached when the chosen program could not be started, whether that is the setting or the
    // opener.
    m_program.ui.messageBox(QStringLiteral(" Could not find ") + viewer
                                + QStringLiteral(". Please check the path of the alternate viewer in the Setup General "
                                                 "Configuration window."),
                            BoxButtons::Ok, BoxIcon::Warning);
    return false;
}

void ReportsMenu::showReportFile(const QString& path, const ReportView& view)
{
    // Later print jobs inherit these: a refused size leaves the size held earlier, and nothing
    // here sets portrait back.
    SetPrinterFontSize(m_printer, view.printerFontSize);
    if (view.landscape)
        m_printer.state.orientation = QPageLayout::Landscape;

    // Handed down so that both the viewer and OfferAltViewer start the alternate viewer through
    // startAltViewer, with its Windows-path check and removal of the copy.
    const AltViewerStarter start = [this](const QString& file) { return startAltViewer(file); };
    // A file that cannot be read may still open in the outside program, if the user wants.
    if (!ShowFileInViewer(m_program, m_printer, m_window, path, view.batchName,
                          {view.caption, view.heading, m_program.settings.PrinterFontName, view.fontSize,
                           view.printerFontSize},
                          start))
        OfferAltViewer(m_program.ui, path, start);
}

QString ReportsMenu::asOf(bool twelveHour) const
{
    // The moment is the clock's present time in the program's formats, on the twelve-hour clock
    // when `twelveHour` is set.
    return QStringLiteral(" as of ") + ReportMoment(m_program.formats, m_program.clock.now(), twelveHour);
}

ReportView ReportsMenu::reportView(const QString& batchName, const QString& caption, bool landscape) const
{
    const float size = m_program.settings.PrinterFontSize;
    // Both size members take the PrinterFontSize setting.
    return {batchName, caption, size, size, landscape, {}};
}

namespace {

// The outside program is given a private copy of the file, never its shared name, which may
// name another file by the time the program opens it.
bool startOnCopy(const QString& file, const AltViewerStarter& startAltViewer, int& errorNumber)
{
    // No viewer starts without a copy; errorNumber is written only by privateCopy.
    const QString copy = privateCopy(file, OutsideViewerCopyBound, errorNumber);
    return !copy.isEmpty() && startAltViewer(copy);
}

}  // namespace

void OfferAltViewer(UserInteraction& ui, const QString& path, const AltViewerStarter& startAltViewer)
{
    FileDescriptor file;
    // Opened only to learn what the name holds: a name that holds no regular file is refused
    // outright, without offering the viewer.
    const SharedFileOpen opened = openSharedFile(resolveFilePath(path), O_RDONLY);
    file.fd = opened.fd;
    if (opened.notRegular()) {
        ui.messageBox(QStringLiteral(" Error opening ") + path + QStringLiteral(": ") + sharedFileError(opened),
                      BoxButtons::Ok);
        return;
    }
    // Any other failure, such as a file too large for the viewer, leads to the offer.
    const BoxAnswer answer = ui.messageBox(QStringLiteral(" Error opening ") + path
                                               + QStringLiteral(" . The file may be too large. Open it with the viewer?"),
                                           BoxButtons::OkCancel, BoxIcon::Question);
    int error = 0;
    // Only privateCopy sets error, so only a failed copy is told here; a failed start that leaves
    // it at 0 gets no second box.
    if (answer == BoxAnswer::Ok && !startOnCopy(resolveFilePath(path), startAltViewer, error) && error != 0)
        ui.messageBox(QStringLiteral(" Error opening ") + path + QStringLiteral(": ") + sharedFileError(error),
                      BoxButtons::Ok);
}

bool ShowFileInViewer(Program& program, ReportPrinter& printer, QWidget* window, const QString& path,
                      const QString& batchName, ViewerText view, const AltViewerStarter& startAltViewer)
{
    const QString file = resolveFilePath(path);
    // Bounded at ViewerSizeLimit, so that a larger file comes back as FileTooLarge instead of
    // being loaded.
    SharedFileRead read = readSharedFile(file, {ViewerSizeLimit, ViewerSizeLimit});
    // A file too large goes first to the alternate viewer as a private copy. Only when that fails
    // is it read again within ShownFileBound for the viewer built in.
    if (read.errorNumber == FileTooLarge) {
        int error = 0;
        if (startOnCopy(file, startAltViewer, error))
            return true;
        read = readSharedFile(file, ShownFileBound);
    }
    // No bytes: the caller then falls back to OfferAltViewer.
    if (!read.bytes)
        return false;
    const QByteArray& bytes = *read.bytes;

    // Recorded in program.report before the viewer opens; keepAnswers leaves it as it is when a
    // later report's answers arrive.
    program.report.ViewerBatchName = batchName;
    // Appended, so text already in view.text stays ahead of the file's contents.
    view.text += decodeText(bytes, program.codePage());
    // Without a document of its own, the view stands for `path` as given, not for the resolved
    // name.
    if (view.document.isEmpty())
        view.document = path;
    ShowViewerText(program, printer, view, window);
    return true;
}

void InstallReportsMenu(NameForm& form, Program& program, ReportPrinter& printer, RemoteDatabaseReports* remote)
{
    // The form is both the menu's parent, which deletes it, and the window its dialogs are placed
    // over.
    auto* menu = new ReportsMenu(program, printer, &form, &form, remote);
    const std::pair<QAction*, void (ReportsMenu::*)()> commands[] = {
        {form.mnuPrintReport, &ReportsMenu::mnuPrintReport_Click},
        {form.mnuDisplayReport, &ReportsMenu::mnuDisplayReport_Click},
        {form.mnuViewLog, &ReportsMenu::mnuViewLog_Click},
        {form.mnuDaily, &ReportsMenu::mnuDaily_Click},
        {form.mnuIndividualLog, &ReportsMenu::mnuIndividualLog_Click},
        {form.mnuExceptions, &ReportsMenu::mnuExceptions_Click},
        {form.mnuExceptions2, &ReportsMenu::mnuExceptions2_Click},
        {form.mnuCertification, &ReportsMenu::mnuCertification_Click},
        {form.mnuAttendance, &ReportsMenu::mnuAttendance_Click},
        {form.mnuVacation, &ReportsMenu::mnuVacation_Click},
        {form.mnuTraining, &ReportsMenu::mnuTraining_Click},
        {form.mnuScrub, &ReportsMenu::mnuScrub_Click},
        {form.mnuOccupancy, &ReportsMenu::mnuOccupancy_Click},
        {form.mnuErrorLog, &ReportsMenu::mnuErrorLog_Click},
    };
    // Each command holds the menu pointer, which stays valid while the form that owns the menu
    // lives.
    for (const auto& [item, command] : commands)
        form.setMenuCommand(item, [menu, command] { (menu->*command)(); });
}

}  // namespace korvale
