/*
 * Shows the whole test log in the text viewer. It first prepares a formatted-log job and a column
 * heading that fits the disabled straps. When the shown file has to differ from the log, it writes
 * that copy off the event loop with a progress window. It then hands the file to ShowFileInViewer.
 * Any failure ends in a message or in the offer of the outside viewer.
 */
#include "reports/ui/EntireLogView.h"

#include "common/OperationsLog.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/FolderLookup.h"
#include "reports/EntireLog.h"
#include "reports/ListingPass.h"
#include "reports/ReportText.h"
#include "reports/ui/DispForm.h"
#include "reports/ui/ReportPrinter.h"
#include "reports/ui/ReportWorker.h"
#include "reports/ui/ReportsMenu.h"

#include <QFileInfo>

namespace korvale {

QString EntireLogCaption(const Program& program)
{
    // The 12-hour setting is read as a flag: any non-zero value picks 12-hour times.
    return QStringLiteral("ISO-9000 ESD Protection Test Log   ") + program.settings.CompanyName
           + QStringLiteral(" as of ")
           + ReportMoment(program.formats, program.clock.now(), program.settings.Use12HourFormat != 0);
}

QString EntireLogPrintout(const ProgramFiles& files)
{
    // The folder of the monthly report joined to the log's file name. For example, "R/MONTHLY.TXT"
    // and "L/LOG.TXT" give "R/LOG.TXT".
    return QFileInfo(files.MonthlyTxtPath).path() + QLatin1Char('/') + QFileInfo(files.LogFilePath).fileName();
}

void ShowEntireLog(Program& program, ReportPrinter& printer, QWidget* window,
                   const std::function<bool(const QString& path)>& startAltViewer)
{
    UserInteraction& ui = program.ui;
    const Settings& s = program.settings;
    const QString caption = EntireLogCaption(program);
    // The view shows one point above the settings' printer size, and the printer gets two points
    // above. The printer size is set before the view opens.
    const float fontSize = s.PrinterFontSize + 1;
    const float printerFontSize = s.PrinterFontSize + 2;
    SetPrinterFontSize(printer, printerFontSize);
    const FormattedLogJob job = PrepareFormattedLog(program);
    const QString heading = EntireLogHeading(
        LogColumnFilter(job.disableStrapMask, job.use12HourFormat, job.formats.locale(), job.codePage));

    // A log that cannot be read may still open in the outside program, if the user wants.
    if (LogOpenError(job.logFilePath) != 0) {
        // The log cannot be read, so no copy is attempted.
        OfferAltViewer(ui, job.logFilePath, startAltViewer);
        return;
    }
    const QString shownPath = EntireLogShownFile(job);
    // A shown path other than the log itself means a filtered copy has to be written first.
    const bool filtered = shownPath != job.logFilePath;
    if (filtered) {
        std::optional<ReportStatus> copied;
        {
            // The busy cursor is scoped, so it is gone before any message below.
            BusyCursor busy(ui);
            // The job is captured by value, so the worker does not depend on this frame.
            copied = RunReportWithProgress(window, QStringLiteral("Copying the test log"),
                                           [job](const ReportProgress& progress) { return WriteFormattedLog(job, progress); });
        }
        // A copy the program's end cut short has nothing to show.
        if (!copied)
            return;
        const ReportStatus& status = *copied;
        if (!status.ok()) {
            ui.messageBox(status.failure, BoxButtons::Ok);
            return;
        }
        // A copy can succeed even though some lines could not be reformatted. The count goes to
        // the operations log rather than to the user.
        if (status.skippedLogLines > 0) {
            AppendOperationsLog(program.operationsLog(),
                                QStringLiteral("Test log view: ") + QString::number(status.skippedLogLines)
                                    + QStringLiteral(" line(s) of the test log had a time that could not be read and "
                                                     "were copied as they stand."));
        }
    }

    // ShowFileInViewer returns true once the file has been dealt with, so nothing more is needed.
    if (ShowFileInViewer(program, printer, window, shownPath, QStringLiteral("ViewLog.bat"),
                         {caption, heading, s.PrinterFontName, fontSize, printerFontSize, EntireLogPrintout(program.files)},
                         startAltViewer))
        return;
    // A copy that exists but will not open is reported as an error. The log itself is offered to
    // the outside viewer instead.
    if (filtered)
        ui.messageBox(QStringLiteral(" Error opening ") + shownPath, BoxButtons::Ok);
    else
        OfferAltViewer(ui, job.logFilePath, startAltViewer);
}

}  // namespace korvale
