#include "common/ui/InputPrompt.h"

#include "common/ui/WindowSizing.h"

#include <QInputDialog>
#include <QLabel>

namespace korvale {

void PrepareInputPrompt(QInputDialog& box, const QString& title, const QString& prompt, const QString& defaultText)
{
    box.setWindowTitle(title);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setWordWrap(true);
    FitToDesktop(&box);
}

}  // namespace korvale
