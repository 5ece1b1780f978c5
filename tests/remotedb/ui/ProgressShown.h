// A transfer long enough to show its progress window, without waiting for the time that takes.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

#include <functional>
#include <utility>

namespace korvale::test {

// While the program's events run (a transfer's wait among them), makes each transfer's progress
// window show as soon as it is made, as it shows once the transfer has lasted its second, and
// calls `shown` the first time one is on screen.
class ProgressShown {
public:
    explicit ProgressShown(std::function<void(QProgressDialog&)> shown)
        : m_shown(std::move(shown))
    {
        QObject::connect(&m_look, &QTimer::timeout, [this] { look(); });
        m_look.start(5);
    }

    bool seen() const { return m_seen; }

private:
    void look()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(window);
            if (!dialog)
                continue;
            if (dialog != m_hurried) {
                m_hurried = dialog;
                dialog->setMinimumDuration(0);
            }
            if (dialog->isVisible() && !m_seen) {
                m_seen = true;
                m_shown(*dialog);
            }
        }
    }

    std::function<void(QProgressDialog&)> m_shown;
    QTimer m_look;
    QPointer<QProgressDialog> m_hurried;
    bool m_seen = false;
};

}  // namespace korvale::test
