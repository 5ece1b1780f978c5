#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>

#include <memory>

namespace korvale {

// A clock a test of the whole program sets: the file named by KORVALE_CLOCK_FILE holds a
// moment (ISO 8601, local time), and the clock reads that moment when the file is written
// and goes on from it in real time. Writing another moment sets it again, so a test can
// bring a due time near without waiting for it. Waits are those of the system. Only the program
// the tests drive, korvale_with_test_seams, has it: it sets the time of every line it writes.
class FileClock final : public Clock {
public:
    explicit FileClock(QString path);

    // The clock of KORVALE_CLOCK_FILE; none when the variable is not set.
    static std::unique_ptr<FileClock> fromEnvironment();

    QDateTime now() const override;
    void waitLettingEventsRun(std::chrono::milliseconds duration) override;
    std::chrono::milliseconds monotonic() const override;

private:
    QString m_path;
    SystemClock m_system;
    mutable QMutex m_mutex;
    mutable QByteArray m_text;
    mutable QDateTime m_moment;
    mutable QElapsedTimer m_since;
};

}  // namespace korvale
