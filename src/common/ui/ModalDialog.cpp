#include "common/ui/ModalDialog.h"

#include <QDialog>
#include <QWindow>

namespace korvale {

void PlaceOver(QWidget& dialog, QWidget* over)
{
    Q_ASSERT(!dialog.parent());
    QWindow* const overWindow = over ? over->window()->windowHandle() : nullptr;
    if (!overWindow)
        return;
    // The transient parent is a guarded reference: it clears itself when that window goes.
    dialog.winId();
    dialog.windowHandle()->setTransientParent(overWindow);
}

int RunModal(QDialog& dialog, QWidget* over)
{
    PlaceOver(dialog, over);
    return dialog.exec();
}

}  // namespace korvale
