#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace korvale {

// How far a long transfer of employees has got, told on the event loop: `done` of `total`
// (total 0 while it is not known yet); done at or above a known total ends the showing.
using TransferProgress = std::function<void(const QString& label, qint64 done, qint64 total)>;

// A counter that a worker thread raises and the event loop tells through `progress` now and
// then, never more often than the eye can follow.
class ProgressRelay {
public:
    ProgressRelay(TransferProgress progress, QString label);
    ~ProgressRelay();  // ends the showing
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    // From the worker: `done` of `total` so far.
    void advance(qint64 done, qint64 total);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}  // namespace korvale
