#include "remotedb/TransferProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <memory>
#include <mutex>

namespace korvale {

struct ProgressRelay::Shared {
    TransferProgress progress;
    QString label;
    std::mutex mutex;
    QElapsedTimer sinceTold;
    std::atomic<bool> ended{false};
};

ProgressRelay::ProgressRelay(TransferProgress progress, QString label)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->progress = std::move(progress);
    m_shared->label = std::move(label);
    m_shared->sinceTold.start();
}

ProgressRelay::~ProgressRelay()
{
    m_shared->ended = true;
    if (m_shared->progress)
        m_shared->progress(m_shared->label, 1, 1);
}

void ProgressRelay::advance(qint64 done, qint64 total)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!m_shared->progress || !app)
        return;
    {
        const std::lock_guard lock(m_shared->mutex);
        if (m_shared->sinceTold.elapsed() < 100)
            return;
        m_shared->sinceTold.restart();
    }
    // Told on the event loop, and only while the transfer is still on: a late one would show
    // the dialog again after it ended.
    QMetaObject::invokeMethod(
        app,
        [shared = m_shared, done, total] {
            if (!shared->ended)
                shared->progress(shared->label, done, total);
        },
        Qt::QueuedConnection);
}

}  // namespace korvale
