#pragma once

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

namespace korvale {

// How far a long transfer of employees has got, told on the event loop: `done` of `total`
// (total 0 while it is not known yet); done at or above a known total ends the showing.
using TransferProgress = std::function<void(const QString& label, qint64 done, qint64 total)>;

// A count that a worker thread raises and the event loop tells through `progress` while it
// waits for the worker (tell() is what RunOffEventLoop calls meanwhile).
class ProgressRelay {
public:
    ProgressRelay(TransferProgress progress, QString label);
    ~ProgressRelay();  // ends the showing
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    // From the worker: `done` of `total` so far.
    void advance(qint64 done, qint64 total)
    {
        m_total.store(total, std::memory_order_relaxed);
        m_done.store(done, std::memory_order_relaxed);
    }

    // On the event loop.
    void tell() const;

private:
    TransferProgress m_progress;
    QString m_label;
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

}  // namespace korvale
