#pragma once

#include "common/ReportParameters.h"
#include "common/TextViewer.h"
#include "reports/ExceptionFindings.h"
#include "reports/ui/RemoteDatabaseReports.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace korvale {

class NameForm;
class Program;
class ReportPrinter;
class UserInteraction;

// How a command shows a report's text file.
struct ReportView {
    QString batchName;      // the site batch file of "Print via macro"
    QString caption;
    float fontSize = 0;     // of the viewer's text
    float printerFontSize = 0;
    bool landscape = false;
    // Shown above the file's text in the viewer only; the outside program shows the file alone.
    QString heading;
};

// Report files larger than this go to the outside text program instead of the viewer.
inline constexpr qint64 ViewerSizeLimit = 32000;

// Starts the outside text program on a file and says whether it started, after telling the
// user when not.
using AltViewerStarter = std::function<bool(const QString& path)>;

// Asks whether a file the viewer could not read should open in the outside program, and
// starts it on a private copy of the file when the user wants; a name that is no regular file,
// or a file too large to copy, is only told of.
void OfferAltViewer(UserInteraction& ui, const QString& path, const AltViewerStarter& startAltViewer);

// Shows the file at `path` in the viewer, below `view.text` and with the site batch file
// `batchName`; a printout to a file is named after it, unless `view.document` names the file
// the printout stands for. The size decides before anything is read: a file larger than the
// viewer takes is never loaded only to be handed to the outside program, which gets a private
// copy of it; when that program cannot start, the viewer takes the file, within the bound of a
// file shown. False, with nothing shown, when the file cannot be read.
bool ShowFileInViewer(Program& program, ReportPrinter& printer, QWidget* window, const QString& path,
                      const QString& batchName, ViewerText view, const AltViewerStarter& startAltViewer);

// The commands of the Reports menu: each passes the administrator gate, asks for its report's
// parameters, has the report written off the event loop and shows or prints it. A command
// whose report could not be written shows nothing: an earlier run's file would pass for this
// one's.
class ReportsMenu : public QObject {
    Q_OBJECT

public:
    // `window` is the window the command's questions and the viewer are shown over. Without
    // `remote` the commands that need the remote databases say that they are not set up.
    ReportsMenu(Program& program, ReportPrinter& printer, QWidget* window, QObject* parent = nullptr,
                RemoteDatabaseReports* remote = nullptr);

    // "View or Print Monthly": the monthly report in the viewer, in landscape.
    void mnuDisplayReport_Click();
    // "Print Monthly": the monthly report printed, each copy a print job of its own.
    void mnuPrintReport_Click();

    // The other reports, each asked for, written and shown in the viewer.
    void mnuViewLog_Click();
    void mnuDaily_Click();
    void mnuIndividualLog_Click();
    void mnuExceptions_Click();
    void mnuExceptions2_Click();
    void mnuCertification_Click();
    void mnuAttendance_Click();
    void mnuVacation_Click();
    void mnuTraining_Click();
    // The employees updated from the remote employee database, and those removed shown.
    void mnuScrub_Click();
    void mnuOccupancy_Click();
    // The operation messages file, created first when there is none.
    void mnuErrorLog_Click();

    // Prints REPORT.TXT once in landscape; false when it was not printed (after saying why).
    bool PrintMonthlyReport();

    // A report's text file in the viewer, or in the outside text program when it is larger
    // than the viewer takes.
    void showReportFile(const QString& path, const ReportView& view);

private:
    // Runs `command` unless a report is being written already, which it then tells the user.
    void runCommand(const std::function<void()>& command);
    // The administrator gate and, when passed, the names file read again when another station
    // changed it; false when the command ends there.
    bool passGate();
    // The work group and, only when every group was asked for and `employee` is set, the one
    // employee; none when the command ends there.
    std::optional<ReportParameters> askWorkGroup(std::optional<ReportParameters> parameters, bool employee);
    // The last and then the first moment of a period, the first offered 12 hours before the last.
    std::optional<ReportParameters> askPeriod(ReportParameters parameters);
    // The gate, the names file read again when another station changed it, and the prompts of
    // the monthly report; none when the command ends there.
    std::optional<ReportParameters> askMonthlyReport();
    // What was asked stays for the next command, as the prompts keep their answers.
    void keepAnswers(const ReportParameters& parameters);
    // Runs a report as every caller does (RunReport), with a progress dialog; whether it was
    // written. A report over the test log asked for before the first test says so instead.
    bool writeReport(const QString& label, const ReportToRun& report);
    // Whether the test log is there; before the first test it is not, and that is said.
    bool testLogThere();
    // A report's work as a job with a progress dialog labelled `label`.
    ReportRunner withProgress(const QString& label);
    // The report whose work the remote databases hand over: its run under the busy pointer
    // and a progress dialog (nullopt when the program's end cut it short), and the telling of
    // its outcome.
    std::optional<ReportStatus> runReport(const QString& label, ReportWork work);
    bool tellReport(const QString& title, const std::optional<ReportStatus>& status);
    // Writes the monthly report; whether it was written.
    bool writeMonthlyReport(const ReportParameters& parameters);
    void printMonthly();
    void exceptionsCommand(ExceptionReportKind kind);
    // The end of a caption: " as of " and the moment of the command.
    QString asOf(bool twelveHour) const;
    // The fonts of a report's view: the printer font size in the viewer and on the printer.
    ReportView reportView(const QString& batchName, const QString& caption, bool landscape = false) const;
    // Starts the outside text program on `path`, a private copy, which goes once that program
    // has ended; false after telling the user it could not.
    bool startAltViewer(const QString& path);

    Program& m_program;
    ReportPrinter& m_printer;
    QWidget* m_window;
    RemoteDatabaseReportsNotSetUp m_remoteNotSetUp;
    RemoteDatabaseReports& m_remote;
    bool m_running = false;
};

// Puts the Reports menu commands on the main window's items. Without `remote` the commands
// that need the remote databases say that they are not set up.
void InstallReportsMenu(NameForm& form, Program& program, ReportPrinter& printer,
                        RemoteDatabaseReports* remote = nullptr);

}  // namespace korvale
