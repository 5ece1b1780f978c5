/*
 * Supplies the firm texts that the title windows show and paints their backgrounds in code.
 * MakerFirm and EditionFirm hand out function-local statics built on the first call, so the
 * returned reference and pointers stay valid for the rest of the program. Both backgrounds start
 * from a vertical gradient and add the shield-and-bolt emblem through drawEmblem. EditionPicture
 * also writes the firm's name in capitals, with any given lines beneath it.
 */
#include "setup/ui/TitleBranding.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace korvale {

const FirmTexts& MakerFirm()
{
    static const FirmTexts maker{
        QStringLiteral("Korvale"),
        QStringLiteral("12 Meadow Lane"),
        QStringLiteral("Brookfield"),
        QStringLiteral("Tel (555) 010-2000    Fax (555) 010-2001"),
        QStringLiteral("www.korvale.example"),
        QStringLiteral("Protecting what you build"),
    };
    return maker;
}

const FirmTexts* EditionFirm(qint16 edition)
{
    static const std::array<FirmTexts, 5> firms{{
        {QStringLiteral("Pellard"), QStringLiteral("400 Harbour Road"), QStringLiteral("Northport"),
         QStringLiteral("Tel (555) 014-3100    Fax (555) 014-3101"), QStringLiteral("www.pellard.example"), {}},
        {QStringLiteral("Orrindale"), QStringLiteral("7 Station Square"), QStringLiteral("Westbury"),
         QStringLiteral("Tel (555) 016-4400    Fax (555) 016-4401"), QStringLiteral("www.orrindale.example"), {}},
        {QStringLiteral("Quellin"), QStringLiteral("88 Foundry Street"), QStringLiteral("Eastham"),
         QStringLiteral("Tel (555) 018-5200    Fax (555) 018-5201"), QStringLiteral("www.quellin.example"), {}},
        {QStringLiteral("Vanteo"), QStringLiteral("2150 Commerce Park Drive"), QStringLiteral("Lakeside"),
         QStringLiteral("Tel (555) 012-7700    Fax (555) 012-7701"), QStringLiteral("www.vanteo.example"), {}},
        {QStringLiteral("Morvena"), QStringLiteral("31 Mill Race"), QStringLiteral("Southgate"),
         QStringLiteral("Tel (555) 019-8800    Fax (555) 019-8801"), QStringLiteral("www.morvena.example"), {}},
    }};
    // Editions outside 2 to 6, such as 1 or 7, get null, and callers fall back to MakerFirm.
    if (edition < 2 || edition > 6)
        return nullptr;
    // Entry N belongs to edition N + 2; edition 4, for example, returns firms[2].
    return &firms[size_t(edition - 2)];
}

namespace {

// A shield with a lightning bolt: the sign of protection against electrostatic discharge.
void drawEmblem(QPainter& painter, const QRectF& box, const QColor& colour)
{
    // Every point is a fraction of the box, so the emblem scales with it; the shield's two halves
    // mirror each other about the vertical centre line.
    const qreal w = box.width();
    const qreal h = box.height();
    QPainterPath shield;
    shield.moveTo(box.left() + w / 2, box.top());
    shield.lineTo(box.right(), box.top() + h * 0.18);
    shield.cubicTo(box.right(), box.top() + h * 0.65, box.left() + w * 0.75, box.bottom() - h * 0.1,
                   box.left() + w / 2, box.bottom());
    shield.cubicTo(box.left() + w * 0.25, box.bottom() - h * 0.1, box.left(), box.top() + h * 0.65, box.left(),
                   box.top() + h * 0.18);
    shield.closeSubpath();
    // The outline is a thirtieth of the width but at least 2: a 90-wide box gets 3, and a 45-wide
    // box gets 2.
    painter.setPen(QPen(colour, qMax<qreal>(2, w / 30)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shield);

    const QPolygonF bolt{
        QPointF(box.left() + w * 0.56, box.top() + h * 0.16), QPointF(box.left() + w * 0.34, box.top() + h * 0.55),
        QPointF(box.left() + w * 0.5, box.top() + h * 0.55),  QPointF(box.left() + w * 0.42, box.top() + h * 0.86),
        QPointF(box.left() + w * 0.68, box.top() + h * 0.44), QPointF(box.left() + w * 0.52, box.top() + h * 0.44),
    };
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(bolt);
}

QPixmap gradientPixmap(QSize size, const QColor& top, const QColor& bottom)
{
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    // The gradient covers every pixel, so the pixmap's undefined initial contents never show.
    painter.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

}  // namespace

QPixmap TitleFormBackground(QSize size)
{
    QPixmap pixmap = gradientPixmap(size, QColor(40, 80, 200), QColor(10, 30, 120));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The emblem is 60% of the height tall and three quarters of that wide: at height 400 it is
    // 180 by 240, starting at x = width - 204 and 40 down.
    const qreal side = size.height() * 0.6;
    drawEmblem(painter, QRectF(size.width() - side * 0.85, size.height() * 0.1, side * 0.75, side),
               QColor(255, 255, 255, 40));
    return pixmap;
}

QPixmap EditionPicture(QSize size, const QString& firmName, const QStringList& lines)
{
    QPixmap pixmap = gradientPixmap(size, QColor(10, 20, 80), QColor(0, 5, 40));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // The name box starts one emblem height from the left margin, a quarter of that beyond the
    // emblem's right edge.
    const qreal side = size.height() * 0.32;
    drawEmblem(painter, QRectF(size.width() * 0.06, size.height() * 0.08, side * 0.75, side), QColor(250, 200, 40));

    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setBold(true);
    // A seventh of the height, at least 12 pixels: a height of 360 gives 51.
    nameFont.setPixelSize(qMax(12, size.height() / 7));
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    const QRectF nameBox(size.width() * 0.06 + side, size.height() * 0.08, size.width() * 0.9 - side, side);
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, firmName.toUpper());

    QFont lineFont(QStringLiteral("Arial"));
    lineFont.setPixelSize(qMax(9, size.height() / 24));
    painter.setFont(lineFont);
    painter.setPen(QColor(220, 225, 255));
    // Lines start halfway down, each in a box a sixteenth of the height tall, spaced a fifteenth
    // apart: at height 360 the tops are 180, 204, 228.
    qreal top = size.height() * 0.5;
    for (const QString& line : lines) {
        painter.drawText(QRectF(size.width() * 0.06, top, size.width() * 0.9, size.height() / 16.0),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += size.height() / 15.0;
    }
    return pixmap;
}

}  // namespace korvale
