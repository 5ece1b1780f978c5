#pragma once

#include "platform/UserInteraction.h"

#include <QString>

class QMessageBox;

namespace korvale {

// The program's message box with its text, buttons, icon and title (the program's name when
// it has none).
void PrepareMessageBox(QMessageBox& box, const QString& text, BoxButtons buttons, BoxIcon icon, const QString& title);

}  // namespace korvale
