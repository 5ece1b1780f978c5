#pragma once

#include "common/ui/PlainText.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>

#include <array>
#include <cstddef>

namespace korvale {

// What the two remote database setup windows do alike with their boxes and usage buttons.

// A new text box under the grid's rows, its label beside it.
inline QLineEdit* AddTextRow(QGridLayout* fields, const char* label)
{
    auto* box = new QLineEdit;
    const int at = fields->rowCount();
    fields->addWidget(new PlainLabel(QString::fromLatin1(label)), at, 0);
    fields->addWidget(box, at, 1);
    return box;
}

template <std::size_t N>
void FillBoxes(const std::array<QLineEdit*, N>& boxes, const std::array<QString, N>& texts)
{
    for (std::size_t i = 0; i < N; ++i)
        boxes[i]->setText(texts[i]);
}

template <std::size_t N>
std::array<QString, N> TextsOfBoxes(const std::array<QLineEdit*, N>& boxes)
{
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = boxes[i]->text();
    return texts;
}

// The usage buttons stand for 1 to 4; any other stored usage checks the last.
using UsageButtons = std::array<QRadioButton*, 4>;

inline void CheckUsage(const UsageButtons& buttons, qint32 usage)
{
    buttons[usage >= 1 && usage <= 3 ? std::size_t(usage - 1) : 3]->setChecked(true);
}

inline int CheckedUsage(const UsageButtons& buttons)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (buttons[i]->isChecked())
            return int(i) + 1;
    }
    return 4;
}

}  // namespace korvale
