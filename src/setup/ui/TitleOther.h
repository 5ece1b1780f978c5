#pragma once

#include "setup/ui/TitleDialog.h"

class QLabel;
class QPushButton;

namespace korvale {

class Program;

// The title window for station languages other than English: the distributor's picture,
// with the button in the station language.
class TitleOther : public TitleDialog {
    Q_OBJECT

public:
    explicit TitleOther(Program& program, QWidget* parent = nullptr);

    // False when DistributorLogo.bmp cannot be loaded: the window is not to be shown then.
    bool Form_Load();
    void CommandButton1_Click();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;  // rights notice
    QLabel* Label2 = nullptr;  // version
    QPushButton* CommandButton1 = nullptr;

private:
    Program& m_program;
};

}  // namespace korvale
