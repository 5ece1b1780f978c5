#include "common/ui/InputPrompt.h"

#include "common/ui/WindowSizing.h"

#include <QInputDialog>
#include <QLabel>

namespace korvale {

void PrepareInputPrompt(QInputDialog& box, const QString& title, const QString& prompt, const QString& defaultText)
{
    box.setWindowTitle(title);
    box.setInputMode(QInputDialog::TextInput);
    // The dialog makes its label with the first text; made plain before it gets the prompt.
    box.setLabelText(QString());
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    FitToDesktop(&box);
}

}  // namespace korvale
