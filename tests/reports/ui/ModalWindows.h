#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace korvale::test {

// Answers the modal windows a command opens, in the order they appear: each step gets the
// window and must close it. A window no step was given for fails the test and is closed, so
// the command goes on. Progress dialogs are left alone: whether one shows depends on how
// long the work takes.
class ModalWindows {
public:
    ModalWindows()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    template <class Window>
    void then(std::function<void(Window&)> step)
    {
        m_steps.push_back([step = std::move(step)](QWidget& widget) {
            auto* window = qobject_cast<Window*>(&widget);
            if (!window) {
                ADD_FAILURE() << "expected a " << Window::staticMetaObject.className() << ", got a "
                              << widget.metaObject()->className();
                closeWindow(widget);
                return;
            }
            step(*window);
        });
    }

    // Windows given no step that have not appeared yet.
    size_t pending() const { return m_steps.size(); }
    int shown = 0;

private:
    static void closeWindow(QWidget& widget)
    {
        if (auto* dialog = qobject_cast<QDialog*>(&widget))
            dialog->reject();
        else
            widget.close();
    }

    void poll()
    {
        QWidget* widget = QApplication::activeModalWidget();
        if (!widget || widget == m_last || qobject_cast<QProgressDialog*>(widget))
            return;
        m_last = widget;
        ++shown;
        if (m_steps.empty()) {
            ADD_FAILURE() << "a window was not expected: " << widget->metaObject()->className();
            closeWindow(*widget);
            return;
        }
        const auto step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*widget);
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::deque<std::function<void(QWidget&)>> m_steps;
};

}  // namespace korvale::test
