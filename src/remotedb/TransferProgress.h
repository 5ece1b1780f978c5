#pragma once

#include "common/Job.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace korvale {

// How far a long transfer of employees has got, told on the event loop: `done` of `total`
// (total 0 while it is not known yet); done at or above a known total ends the showing. It
// answers whether the person waiting still waits: false once they have chosen Cancel.
using TransferProgress = std::function<bool(const QString& label, qint64 done, qint64 total)>;

// The showing of a transfer that runs as a job: while the caller waits, the progress the job's
// work tells goes to `progress` under `label`, and Cancel chosen there ends the wait (the job
// ends as CancelChosen); the end of the showing ends it.
class TransferShowing {
public:
    TransferShowing(TransferProgress progress, QString label);
    ~TransferShowing();
    TransferShowing(const TransferShowing&) = delete;
    TransferShowing& operator=(const TransferShowing&) = delete;

    // The options of the job: its kind, told as it goes.
    JobOptions options(JobKind* kind = nullptr) const;

private:
    void tell(const JobControl& control) const;

    TransferProgress m_progress;
    QString m_label;
    mutable bool m_cancelChosen = false;
};

}  // namespace korvale
