#pragma once

#include <QColor>
#include <QRect>

class QWidget;

namespace korvale {

// Station windows are designed in twips (1/1440 inch) and colours as blue-green-red values
// (red in the lowest byte).
inline constexpr int TwipsPerPixel = 15;
inline constexpr int twips(int value) { return value / TwipsPerPixel; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

inline constexpr qint32 BgrRed = 255;
inline constexpr qint32 BgrGreen = 65280;
inline constexpr qint32 BgrLightYellow = 0x0080FFFF;

QColor colourFromBgr(qint32 bgr);
qint32 bgrFromColour(const QColor& colour);

// A widget's own background.
void setBackColour(QWidget* widget, qint32 bgr);
void setBackColour(QWidget* widget, const QColor& colour);

// A widget's text colour.
void setForeColour(QWidget* widget, qint32 bgr);
qint32 foreColourOf(const QWidget* widget);

// Design fonts: Arial 8.25 bold.
void setDesignFont(QWidget* widget);

// Width of the screen the widget is on, in twips.
int screenWidthTwips(const QWidget* widget);

}  // namespace korvale
