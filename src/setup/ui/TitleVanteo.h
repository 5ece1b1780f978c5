#pragma once

#include "setup/ui/TitleDialog.h"

namespace korvale {

// The title window of the edition 5 build.
class TitleVanteo : public EditionTitleDialog {
    Q_OBJECT

public:
    explicit TitleVanteo(Program& program, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // the firm's address
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;  // telephone and fax
    QLabel* Label4 = nullptr;  // web address
};

}  // namespace korvale
