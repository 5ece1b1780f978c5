/*
 * Converts between Qt colours and blue-green-red integers, and applies the design colours, the
 * design font and screen-width measurements to widgets.
 */
#include "station/ui/FormLook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korvale {

QColor colourFromBgr(qint32 bgr)
{
    // Red sits in the lowest byte, so BgrLightYellow 0x0080FFFF gives red 255, green 255 and blue
    // 128.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

qint32 bgrFromColour(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

void setBackColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without auto-fill, the palette's window colour is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

void setBackColour(QWidget* widget, qint32 bgr)
{
    setBackColour(widget, colourFromBgr(bgr));
}

void setForeColour(QWidget* widget, qint32 bgr)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colourFromBgr(bgr));
    widget->setPalette(palette);
}

qint32 foreColourOf(const QWidget* widget)
{
    return bgrFromColour(widget->palette().color(QPalette::WindowText));
}

void setDesignFont(QWidget* widget)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    widget->setFont(font);
}

int screenWidthTwips(const QWidget* widget)
{
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // Pixels divided by logical dots per inch give inches, and each inch is 1440 twips; with no
    // screen the result is 0.
    return int(screen->geometry().width() * 1440 / screen->logicalDotsPerInchX());
}

}  // namespace korvale
