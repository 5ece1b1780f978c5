/*
 * Draws the station's pictures with QPainter onto white pixmaps of the requested size: the frames
 * of the press-button animation, the stick figure with its wrist strap, and a shoe for either
 * foot. Every coordinate is a fraction of the width or height, so each picture scales to any size.
 * A result state selects both a colour (green OK, amber LO, red HI) and a label, and drawStateText
 * paints the two together.
 */
#include "station/ui/StationPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace korvale {

namespace {

QColor stateColour(StrapPicture state)
{
    switch (state) {
    case StrapPicture::Ok:
        return QColor(0, 160, 0);
    case StrapPicture::Low:
        return QColor(230, 170, 0);
    case StrapPicture::High:
        return QColor(210, 0, 0);
    }
    // This is reached only by a value outside the three states, which is drawn in black.
    return Qt::black;
}

QString stateText(StrapPicture state)
{
    switch (state) {
    case StrapPicture::Ok:
        return QStringLiteral("OK");
    case StrapPicture::Low:
        return QStringLiteral("LO");
    case StrapPicture::High:
        return QStringLiteral("HI");
    }
    // A value outside the three states gets no label text.
    return QString();
}

QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    return pixmap;
}

void drawStateText(QPainter& painter, StrapPicture state, const QRectF& box)
{
    QFont font = painter.font();
    font.setBold(true);
    // The text is 60% of the box height and never smaller than 8 pixels: a 20-pixel box gives 12,
    // and a 10-pixel box gives 8 instead of 6.
    font.setPixelSize(qMax(8, int(box.height() * 0.6)));
    painter.setFont(font);
    painter.setPen(stateColour(state));
    painter.drawText(box, Qt::AlignCenter, stateText(state));
}

}  // namespace

QPixmap PressButtonFrame(int frame, QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The frame is clamped to 0..4 and mapped onto 0..1: frame 2 gives step 0.5, frame 9 is drawn
    // as frame 4 (step 1), and -1 is drawn as frame 0.
    const qreal step = qBound(0, frame, PressFrameCount - 1) / qreal(PressFrameCount - 1);

    // The meter with its button; the button sinks and lights up as the finger presses it.
    const QRectF meter(w * 0.15, h * 0.55, w * 0.7, h * 0.4);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRoundedRect(meter, 6, 6);
    // The button starts 8% of the height above the meter and sinks to the meter's top. With h 100
    // the meter's top is 55, so the button's top is 47 at step 0, 51 at step 0.5 and 55 at step 1.
    // Its bottom always stays 4% of the height inside the meter.
    const qreal buttonTop = meter.top() - h * 0.08 * (1.0 - step);
    const QRectF button(w * 0.4, buttonTop, w * 0.2, meter.top() - buttonTop + h * 0.04);
    // Only the last frame (step exactly 1) lights the button green; every earlier frame draws it
    // red.
    painter.setBrush(step >= 1.0 ? QColor(0, 200, 0) : QColor(160, 0, 0));
    painter.drawRect(button);

    // The finger comes down from above.
    const qreal fingerBottom = h * 0.08 + (buttonTop - h * 0.08) * step;
    const QRectF finger(w * 0.44, fingerBottom - h * 0.4, w * 0.12, h * 0.4);
    painter.setBrush(QColor(240, 200, 160));
    painter.drawRoundedRect(finger, w * 0.06, w * 0.06);
    return pixmap;
}

QPixmap PersonPicture(StrapPicture state, QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // The line width grows with the picture and is at least 2 pixels: a width of 200 gives 5.
    painter.setPen(QPen(Qt::black, qMax(2.0, w / 40)));

    painter.drawEllipse(QPointF(w * 0.5, h * 0.12), w * 0.1, w * 0.1);   // head
    painter.drawLine(QPointF(w * 0.5, h * 0.12 + w * 0.1), QPointF(w * 0.5, h * 0.6));  // body
    const QPointF shoulder(w * 0.5, h * 0.28);
    const QPointF leftHand(w * 0.2, h * 0.5);
    const QPointF rightHand(w * 0.8, h * 0.5);
    painter.drawLine(shoulder, leftHand);
    painter.drawLine(shoulder, rightHand);
    painter.drawLine(QPointF(w * 0.5, h * 0.6), QPointF(w * 0.3, h * 0.95));  // legs
    painter.drawLine(QPointF(w * 0.5, h * 0.6), QPointF(w * 0.7, h * 0.95));

    // The wrist strap and its cord.
    const QColor colour = stateColour(state);
    painter.setPen(QPen(colour, qMax(3.0, w / 25)));
    // The wrist lies 12% of the way from the left hand towards the shoulder.
    const QPointF wrist = leftHand + (shoulder - leftHand) * 0.12;
    painter.drawLine(wrist + QPointF(-w * 0.04, -w * 0.04), wrist + QPointF(w * 0.04, w * 0.04));
    painter.setPen(QPen(colour, 1, Qt::DashLine));
    // The dashed cord runs from the wrist down to the left edge at three quarters of the height.
    painter.drawLine(wrist, QPointF(w * 0.1, h * 0.75));

    drawStateText(painter, state, QRectF(w * 0.55, h * 0.62, w * 0.4, h * 0.12));
    return pixmap;
}

QPixmap FootPicture(FootSide side, StrapPicture state, QSize size)
{
    QPixmap pixmap = blank(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();

    // A shoe seen from the side, toe outwards, with its heel strap in the colour of the result.
    QPainterPath shoe;
    shoe.moveTo(w * 0.1, h * 0.85);
    shoe.lineTo(w * 0.1, h * 0.35);
    shoe.lineTo(w * 0.4, h * 0.35);
    shoe.quadTo(w * 0.55, h * 0.55, w * 0.9, h * 0.6);
    shoe.lineTo(w * 0.9, h * 0.85);
    shoe.closeSubpath();
    // For the left foot the painter mirrors horizontally (x becomes w - x) so the toe points the
    // other way. The transform is reset before the label is drawn, so its text is not mirrored.
    if (side == FootSide::Left)
        painter.setTransform(QTransform(-1, 0, 0, 1, w, 0));
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(QColor(90, 60, 40));
    painter.drawPath(shoe);
    painter.setBrush(stateColour(state));
    // The heel strap is a rectangle at the back of the shoe, filled in the result's colour.
    painter.drawRect(QRectF(w * 0.1, h * 0.7, w * 0.25, h * 0.15));
    painter.resetTransform();

    // The label fills the top 32% of the picture, above the shoe.
    drawStateText(painter, state, QRectF(0, 0, w, h * 0.32));
    return pixmap;
}

}  // namespace korvale
