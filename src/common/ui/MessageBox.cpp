/*
 * Fills a QMessageBox from the program's own button and icon choices. The title falls back to the
 * application's name, the text is made plain before it is set, and each BoxButtons value maps to
 * Qt's standard buttons.
 */
#include "common/ui/MessageBox.h"

#include "common/ui/PlainText.h"

#include <QApplication>
#include <QMessageBox>

namespace korvale {

void PrepareMessageBox(QMessageBox& box, const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title)
{
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    // Done before setText, so a text whose first line looks like HTML is never parsed as markup.
    ShowTextPlain(box);
    box.setText(text);
    switch (icon) {
    case BoxIcon::None:
        break;
    case BoxIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case BoxIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case BoxIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case BoxButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Only this choice changes Qt's default button, so Enter answers No.
        box.setDefaultButton(QMessageBox::No);
        break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
}

}  // namespace korvale
