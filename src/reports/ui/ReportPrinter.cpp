#include "reports/ui/ReportPrinter.h"

#include "common/MessageWindow.h"
#include "platform/AtomicFile.h"
#include "platform/SharedFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace korvale {

namespace {

// A line wider than the page makes the font smaller, down to this share of the size asked, so
// that the columns stay lined up; what is wider still goes on to the next printed line.
constexpr qreal SmallestFittedShare = 2.0 / 3.0;

QString resolvedFamily(const QString& name)
{
    return QFontInfo(QFont(name)).family();
}

// The font of `lines` on a page `width` wide: as asked when every line fits, else as small as
// the widest line needs, within the share above.
QFont fittedFont(const PrinterState& state, const QStringList& lines, QPaintDevice& device, int width)
{
    QFont font(state.fontName);
    font.setPointSizeF(state.fontSize);
    const QFontMetricsF metrics(font, &device);
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest > width)
        font.setPointSizeF(state.fontSize * std::max(width / widest, SmallestFittedShare));
    return font;
}

// `line` cut into pieces of at most `width`, each at least one character. A piece ends after
// the last blank or comma that fits, so that words and numbers stay whole; only a word wider
// than the page is cut inside, and never between the two halves of a character outside the
// basic plane.
QStringList pieces(const QString& line, const QFontMetricsF& metrics, int width)
{
    QStringList cut;
    QString rest = line;
    while (metrics.horizontalAdvance(rest) > width) {
        qsizetype fits = 1;
        qsizetype tooWide = rest.size();
        while (tooWide - fits > 1) {
            const qsizetype middle = (fits + tooWide) / 2;
            if (metrics.horizontalAdvance(rest.left(middle)) <= width)
                fits = middle;
            else
                tooWide = middle;
        }
        const qsizetype separator = std::max(rest.lastIndexOf(QLatin1Char(' '), fits - 1),
                                             rest.lastIndexOf(QLatin1Char(','), fits - 1));
        if (separator >= 0)
            fits = separator + 1;
        else if (rest.at(fits - 1).isHighSurrogate() && fits < rest.size())
            fits += fits > 1 ? -1 : 1;
        cut.append(rest.left(fits));
        rest.remove(0, fits);
    }
    if (!rest.isEmpty() || cut.isEmpty())
        cut.append(rest);
    return cut;
}

// Paints `lines` from the top of the page down, a new page when one is full; false when a new
// page failed.
bool paintLines(QPainter& painter, QPagedPaintDevice& device, int resolution, const PrinterState& state,
                const QStringList& lines)
{
    const QRect page = device.pageLayout().paintRectPixels(resolution);
    painter.setFont(fittedFont(state, lines, device, page.width()));

    const QFontMetrics metrics = painter.fontMetrics();
    const QFontMetricsF exact(painter.font(), &device);
    int y = 0;
    for (const QString& line : lines) {
        for (const QString& piece : pieces(line, exact, page.width())) {
            if (y > 0 && y + metrics.height() > page.height()) {
                if (!device.newPage())
                    return false;
                y = 0;
            }
            painter.drawText(0, y + metrics.ascent(), piece);
            y += metrics.lineSpacing();
        }
    }
    return true;
}

// A printer (and its dialog) would open a file by the name it holds, through a link, into a
// pipe that then holds it for good, or onto a device. So the printout is made in memory, on the
// printer's pages, and written through the file gate.
bool printToFile(const QPrinter& printer, const QString& file, const PrinterState& state, const QStringList& lines,
                 QString* error)
{
    if (sharedNameRefused(file)) {
        if (error)
            *error = QStringLiteral("Cannot write ") + file + QStringLiteral(": ") + sharedFileError(NotRegularFile);
        return false;
    }
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        writer.setResolution(printer.resolution());
        if (!writer.setPageLayout(printer.pageLayout()))
            return false;
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const bool painted = paintLines(painter, writer, writer.resolution(), state, lines);
        if (!painter.end() || !painted)
            return false;
    }
    return replaceFileAtomically(file, pdf, error);
}

}  // namespace

ReportPrinter::ReportPrinter()
{
    state.fontName = resolvedFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

QString PrintFileFor(const QString& document)
{
    const QFileInfo info(document);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
}

void TellPrintFile(const MessageCentre& messages, const ReportPrinter& printer)
{
    if (const QString file = printer.printFile(); !file.isEmpty()) {
        ShowMessage(messages,
                    QStringLiteral("No printer is set up on this PC: the printout was written to the file ") + file
                        + QStringLiteral(", which the next printout of this report replaces."),
                    0);
    }
}

bool FontNameAccepted(const QString& name)
{
    if (name.trimmed().isEmpty())
        return false;
    if (QFontDatabase::hasFamily(name))
        return true;
    // The font system maps a known alias ("Courier") to a font of its own choice and every
    // unknown name to one default: a name that ends there is not known.
    static const QString unknown = QStringLiteral("korvale-no-such-font-family");
    return resolvedFamily(name).compare(resolvedFamily(unknown), Qt::CaseInsensitive) != 0;
}

bool FontSizeAccepted(float size)
{
    return size > 0 && size <= 1638;
}

bool SetPrinterFontName(ReportPrinter& printer, const QString& name)
{
    if (!FontNameAccepted(name))
        return false;
    printer.state.fontName = name;
    return true;
}

bool SetPrinterFontSize(ReportPrinter& printer, float size)
{
    if (!FontSizeAccepted(size))
        return false;
    printer.state.fontSize = size;
    return true;
}

bool PrintLines(ReportPrinter& printer, const QStringList& lines, QString* error)
{
    QPrinter& device = printer.nextJob();
    if (!device.setPageOrientation(printer.state.orientation))
        return false;
    if (const QString file = printer.printFile(); !file.isEmpty())
        return printToFile(device, file, printer.state, lines, error);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    if (!paintLines(painter, device, device.resolution(), printer.state, lines)) {
        device.abort();
        painter.end();
        return false;
    }
    return painter.end();
}

}  // namespace korvale
