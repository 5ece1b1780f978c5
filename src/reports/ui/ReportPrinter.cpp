#include "reports/ui/ReportPrinter.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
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

bool PrintLines(ReportPrinter& printer, const QStringList& lines)
{
    QPrinter& device = printer.nextJob();
    if (!device.setPageOrientation(printer.state.orientation))
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect page = device.pageLayout().paintRectPixels(device.resolution());
    painter.setFont(fittedFont(printer.state, lines, device, page.width()));

    const QFontMetrics metrics = painter.fontMetrics();
    const QFontMetricsF exact(painter.font(), &device);
    int y = 0;
    for (const QString& line : lines) {
        for (const QString& piece : pieces(line, exact, page.width())) {
            if (y > 0 && y + metrics.height() > page.height()) {
                if (!device.newPage()) {
                    device.abort();
                    painter.end();
                    return false;
                }
                y = 0;
            }
            painter.drawText(0, y + metrics.ascent(), piece);
            y += metrics.lineSpacing();
        }
    }
    return painter.end();
}

}  // namespace korvale
