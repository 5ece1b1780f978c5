#pragma once

#include "setup/TitleDialog.h"

class QLabel;
class QPushButton;

namespace korvale {

class Program;

// The title window of the edition 5 build.
class TitleVanteo : public TitleDialog {
    Q_OBJECT

public:
    explicit TitleVanteo(Program& program, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();

    QLabel* Label1 = nullptr;   // the firm's address
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;   // telephone and fax
    QLabel* Label4 = nullptr;   // web address
    QLabel* Label13 = nullptr;  // version
    QPushButton* Command1 = nullptr;

private:
    Program& m_program;
};

}  // namespace korvale
