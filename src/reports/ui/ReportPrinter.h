#pragma once

#include <QPageLayout>
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace korvale {

struct MessageCentre;

// The font and orientation of the printer. The viewer and the report commands set them, and
// every later print job of the run inherits them, as a printer keeps what it was last told.
struct PrinterState {
    QString fontName;
    float fontSize = 10;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The printer of the reports for the whole run: its dialog, the printer each print job goes
// to, and the state those jobs inherit.
class ReportPrinter {
public:
    ReportPrinter();
    virtual ~ReportPrinter() = default;
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    // The printer dialog for a printout of `document`, the file the printed text stands for:
    // the number of copies chosen; none when it was cancelled or failed.
    virtual std::optional<int> chooseCopies(QWidget* parent, const QString& document) = 0;

    // The printer of the next print job.
    virtual QPrinter& nextJob() = 0;

    // The file the next print job goes to, named by the program and written through the file
    // gate; empty when it goes to the printer.
    virtual QString printFile() const { return {}; }

    PrinterState state;
};

// The file a printout of `document` goes to when it is printed to a file: beside the document,
// under its name with ".pdf" for its extension (DAILY.TXT: DAILY.pdf), so that each report's
// printout keeps its own file.
QString PrintFileFor(const QString& document);

// Tells where the printout went when it went to a file, with the file's path, in the message
// window, which OPERATION.TXT keeps; nothing for a printout on a printer.
void TellPrintFile(const MessageCentre& messages, const ReportPrinter& printer);

// Font names the font system neither has nor maps to a font of its own are refused, as a
// printer refuses a font it lacks; such a name falls to the one default every unknown name gets.
bool FontNameAccepted(const QString& name);

// Sizes a printer can take: above 0 and up to 1638 points.
bool FontSizeAccepted(float size);

// Set the state's font when it is accepted, else keep the one it has; whether it was accepted.
bool SetPrinterFontName(ReportPrinter& printer, const QString& name);
bool SetPrinterFontSize(ReportPrinter& printer, float size);

// Prints `lines` as one print job in the state's font and orientation: a line per printed
// line, a new page when one is full. No text is lost off the page's right edge: lines wider
// than the page make the font smaller, within limits, and what is still too wide goes on to
// the next printed line after a blank or a comma. False when the job failed; it is then dropped rather than printed in
// part.
// A job to the printer's printFile goes through the file gate: into a fresh file beside it that
// then replaces it whole, and not at all when its name holds anything but a regular file;
// `error` then says why, naming the file.
bool PrintLines(ReportPrinter& printer, const QStringList& lines, QString* error = nullptr);

}  // namespace korvale
