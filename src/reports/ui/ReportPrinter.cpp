#include "reports/ui/ReportPrinter.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QPrinter>

namespace korvale {

namespace {

QString resolvedFamily(const QString& name)
{
    return QFontInfo(QFont(name)).family();
}

}  // namespace

ReportPrinter::ReportPrinter()
{
    state.fontName = resolvedFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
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
    QFont font(printer.state.fontName);
    font.setPointSizeF(printer.state.fontSize);
    painter.setFont(font);

    const QFontMetrics metrics = painter.fontMetrics();
    const int pageHeight = device.pageLayout().paintRectPixels(device.resolution()).height();
    int y = 0;
    for (const QString& line : lines) {
        if (y > 0 && y + metrics.height() > pageHeight) {
            if (!device.newPage()) {
                device.abort();
                painter.end();
                return false;
            }
            y = 0;
        }
        painter.drawText(0, y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
    return painter.end();
}

}  // namespace korvale
