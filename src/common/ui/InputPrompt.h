#pragma once

class QInputDialog;
class QString;

namespace korvale {

// Sets up the input box the program asks its questions with. A long question wraps, so the
// box stays within its screen with its OK and Cancel buttons in sight.
void PrepareInputPrompt(QInputDialog& box, const QString& title, const QString& prompt, const QString& defaultText);

}  // namespace korvale
