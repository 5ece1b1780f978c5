#include "common/ui/ModalDialog.h"

#include "platform/Diagnostics.h"
#include "platform/OpenWaits.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWindow>

namespace korvale {

namespace {

// Whether `window` is `owner` or stands over it, through the windows it is inside or transient
// for, as a modal window's start walks them. The walk is bounded: a chain that loops already
// (made elsewhere) does not hold it.
bool standsOver(const QWindow* window, const QWindow* owner)
{
    QList<const QWindow*> seen;
    for (const QWindow* step = window; step && !seen.contains(step);
         step = step->parent(QWindow::IncludeTransients)) {
        if (step == owner)
            return true;
        seen.append(step);
    }
    return false;
}

}  // namespace

bool PlaceOver(QWidget& dialog, QWidget* over)
{
    Q_ASSERT(!dialog.parent());
    QWindow* const overWindow = over ? over->window()->windowHandle() : nullptr;
    if (!overWindow)
        return false;
    dialog.winId();
    QWindow* const window = dialog.windowHandle();
    if (standsOver(overWindow, window))
        return false;
    // The transient parent is a guarded reference: it clears itself when that window goes.
    window->setTransientParent(overWindow);
    return true;
}

namespace {

// Keeps a modal window above the windows that open while it runs: each becomes the window it
// stands over. The window it was first placed over may retire meanwhile, and without this a
// window opened later (the next test's) would cover it while it blocks that window's input.
// Only the innermost modal window moves; one opened inside it stays above it.
class KeptAbove final : public QObject {
public:
    explicit KeptAbove(QDialog& dialog)
        : m_dialog(dialog)
    {
        qApp->installEventFilter(this);
    }
    ~KeptAbove() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* shown = static_cast<QWidget*>(watched);
        const Qt::WindowType type = shown->windowType();
        if (shown == &m_dialog || (type != Qt::Window && type != Qt::Dialog) || shown->isModal()
            || QApplication::activeModalWidget() != &m_dialog)
            return false;
        // A window of its own (a transfer's progress asked from it) already stands above it.
        if (PlaceOver(m_dialog, shown))
            m_dialog.raise();
        return false;
    }

private:
    QDialog& m_dialog;
};

// Keys sent before a modal window is the active window go to the window behind it, which it
// blocks: whoever drives the program from outside sends them once this step names the window.
class ReadyStep final : public QObject {
public:
    explicit ReadyStep(QDialog& dialog) { dialog.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::ActivationChange && window->isActiveWindow())
            qCDebug(lcSteps, "modal window ready: %s", qUtf8Printable(window->windowTitle()));
        return false;
    }
};

}  // namespace

int RunModal(QDialog& dialog, QWidget* over)
{
    PlaceOver(dialog, over);
    const KeptAbove kept(dialog);
    const ReadyStep ready(dialog);
    // A person answers it, not a peer: it is no wait, but a command chosen meanwhile runs
    // once it has closed, after the work that asked it.
    const OpenQuestion question;
    return dialog.exec();
}

}  // namespace korvale
