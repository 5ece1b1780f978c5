/*
 * Sizes a dialog from a 7200 by 5400 twip design and paints the edition picture as its background
 * with white text. It then places labels and an Ok button at fixed twip positions inside that
 * design.
 */
#include "setup/EditionTitleLook.h"

#include "setup/TitlePictures.h"
#include "station/FormLook.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace korvale {

namespace {

// All geometry below is given in these twip units and lies inside this area.
constexpr int DesignWidth = 7200;
constexpr int DesignHeight = 5400;

}  // namespace

void SetUpEditionTitleWindow(QDialog* window, const QString& firmName, const QStringList& pictureLines)
{
    window->setWindowTitle(QStringLiteral("ISO-9000 ESD PROTECTION TEST LOG"));
    window->setFixedSize(twips(DesignWidth), twips(DesignHeight));
    QPalette palette = window->palette();
    // The picture is built at window->size(), so it must follow setFixedSize, or it would be drawn
    // at the old size.
    palette.setBrush(QPalette::Window, EditionPicture(window->size(), firmName, pictureLines));
    palette.setColor(QPalette::WindowText, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QLabel* EditionTitleLabel(QWidget* parent, int top, qreal points, bool bold)
{
    auto* label = new QLabel(parent);
    label->setGeometry(twipsRect(480, top, 6240, 300));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QLabel* EditionVersionLabel(QWidget* parent)
{
    // Narrowed to 5040 twips: starting at 480, it ends at 5520, before the Ok button at 5760. Its
    // rows (4560 to 4860) overlap the button's rows (4440 to 4935).
    QLabel* label = EditionTitleLabel(parent, 4560, 9, true);
    label->resize(twips(5040), label->height());
    return label;
}

QPushButton* EditionOkButton(QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Ok"), parent);
    button->setGeometry(twipsRect(5760, 4440, 1095, 495));
    // As the default button, it is pressed by Enter in the dialog.
    button->setDefault(true);
    return button;
}

}  // namespace korvale
