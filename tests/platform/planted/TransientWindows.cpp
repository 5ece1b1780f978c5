// Windows made transient for another past the one helper that places them, for the check over
// what the built code calls to find (it must name each function); and windows placed through
// it, which it must pass over. Compiled into a library of its own, never linked.
#include "common/ui/ModalDialog.h"

#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace korvale::planted {

void windowMadeTransientByHand(QWindow& window, QWindow* over)
{
    window.setTransientParent(over);
}

void dialogMadeTransientThroughItsHandle(QDialog& dialog, QWidget& over)
{
    dialog.winId();
    dialog.windowHandle()->setTransientParent(over.window()->windowHandle());
}

// None of these places a window past the helper.

bool placedThroughTheGate(QWidget& dialog, QWidget* over)
{
    return PlaceOver(dialog, over);
}

int runThroughTheWrapper(QDialog& dialog, QWidget* over)
{
    return RunModal(dialog, over);
}

bool transientParentLookedAt(const QWindow& window, const QWindow* over)
{
    return window.transientParent() == over;
}

QString textNamingPlacementCalls()
{
    return QStringLiteral("window->setTransientParent(over) is PlaceOver's");
}

}  // namespace korvale::planted
