/*
 * Appends a horizontal row holding OK and Cancel, both owned by `window`, to the layout and
 * returns the pair for the caller to connect.
 */
#include "setup/ui/OkCancelButtons.h"

#include <QBoxLayout>
#include <QPushButton>

namespace korvale {

OkCancelButtons AddOkCancelButtons(QBoxLayout* layout, QWidget* window)
{
    OkCancelButtons buttons;
    auto* row = new QHBoxLayout;
    buttons.ok = new QPushButton(QStringLiteral("OK"), window);
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("Cancel"), window);
    // Keeps Enter on OK even while Cancel has the focus.
    buttons.cancel->setAutoDefault(false);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout->addLayout(row);
    return buttons;
}

}  // namespace korvale
