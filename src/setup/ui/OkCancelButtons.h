#pragma once

class QBoxLayout;
class QPushButton;
class QWidget;

namespace korvale {

struct OkCancelButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

// "OK" and "Cancel" side by side at the end of a setup window's layout; Enter presses OK.
OkCancelButtons AddOkCancelButtons(QBoxLayout* layout, QWidget* window);

}  // namespace korvale
