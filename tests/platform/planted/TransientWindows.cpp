// Windows made transient for another past the one helper that places them, for the check over
// what the built code calls to find (it must name each function); and windows placed through
// it, which it must pass over. Compiled into a library of its own, never linked.
#include "common/ui/ModalDialog.h"

#include <QApplication>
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

// A window made the child of another once made: the toolkit places it over that window.
void windowMadeTheChildOfAnother(QWidget& window, QWidget& over)
{
    window.setParent(&over, Qt::Dialog);
}

void windowHandleMadeTheChildOfAnother(QWindow& window, QWindow* over)
{
    window.setParent(over);
}

// The running modal window taken for the owner of a window made over it.
QDialog* dialogOwnedByTheModalWindow()
{
    return new QDialog(QApplication::activeModalWidget());
}

// None of these places a window past the helper.

// A control moved into another window is no window of its own.
void controlMovedIntoAWindow(QWidget& control, QWidget& window)
{
    control.setParent(&window);
}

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
