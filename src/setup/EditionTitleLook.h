#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace korvale {

// The look that the title windows of editions 5 and 6 share: the edition's picture filling
// the window, white labels and an "Ok" button at the bottom right.
void SetUpEditionTitleWindow(QDialog* window, const QString& firmName, const QStringList& pictureLines);
QLabel* EditionTitleLabel(QWidget* parent, int top, qreal points = 10, bool bold = false);
QLabel* EditionVersionLabel(QWidget* parent);
QPushButton* EditionOkButton(QWidget* parent);

inline const QString TitleVersionPrefix = QStringLiteral("ISO-9000 ESD Protection Test Log Ver ");

}  // namespace korvale
