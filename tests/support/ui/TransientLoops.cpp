#include "TransientLoops.h"

#include <QGuiApplication>
#include <QWindow>

namespace korvale::test {

QStringList TransientLoops()
{
    QStringList looping;
    const QList<QWindow*> windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        QList<const QWindow*> seen;
        const QWindow* step = window;
        while (step && !seen.contains(step)) {
            seen.append(step);
            step = step->parent(QWindow::IncludeTransients);
        }
        // A chain that ends reaches no window twice; one that loops comes back to a window seen.
        if (step)
            looping.append(window->title().isEmpty() ? window->objectName() : window->title());
    }
    return looping;
}

}  // namespace korvale::test
