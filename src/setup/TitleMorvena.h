#pragma once

#include "setup/TitleDialog.h"

class QLabel;
class QPushButton;

namespace korvale {

class Program;

// The title window of the edition 6 build; its picture carries the firm's contact details.
class TitleMorvena : public TitleDialog {
    Q_OBJECT

public:
    explicit TitleMorvena(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel* Label13 = nullptr;  // version
    QPushButton* Command1 = nullptr;

private:
    Program& m_program;
};

}  // namespace korvale
