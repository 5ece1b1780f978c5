/*
 * Paints a picture of the primary screen: a solid background, then each window in list order, so
 * later windows cover earlier ones. Each gets a dark bar of TitleBarAllowance height at its
 * frame's top, and its grabbed contents are drawn below that.
 */
#include "ScenePicture.h"

#include "WindowFit.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace korvale::test {

QImage ScenePicture(const std::vector<QWidget*>& windows)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&picture);
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const int titleHeight = TitleBarAllowance();
    for (QWidget* window : windows) {
        const QRect frame = window->frameGeometry();
        const QRect title(frame.x(), frame.y(), frame.width(), titleHeight);
        painter.fillRect(title, QColor(0x30, 0x30, 0x38));
        painter.setPen(Qt::white);
        // The caption is inset by one bar height on the left and three on the right. For a
        // 20-pixel bar on a 400-pixel frame, that leaves 320 pixels, and the title is elided to
        // fit them.
        const QRect caption = title.adjusted(titleHeight, 0, -3 * titleHeight, 0);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(window->windowTitle(), Qt::ElideRight, caption.width()));
        painter.drawPixmap(window->geometry().topLeft() + QPoint(0, titleHeight), window->grab());
    }
    return picture;
}

}  // namespace korvale::test
