#pragma once

#include "setup/ui/TitleDialog.h"

namespace korvale {

// The title window of the edition 6 build; its picture carries the firm's contact details.
class TitleMorvena : public EditionTitleDialog {
    Q_OBJECT

public:
    explicit TitleMorvena(Program& program, QWidget* parent = nullptr);
};

}  // namespace korvale
