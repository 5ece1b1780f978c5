/*
 * Reads the clock's moment from a file: now() rereads it on each call, and a changed trimmed text
 * that parses as an ISO date-time becomes the new base, restarting an elapsed timer. Time runs on
 * from that base, while waits and monotonic time come from a SystemClock.
 */
#include "app/FileClock.h"

#include <QFile>
#include <QMutexLocker>

namespace korvale {

FileClock::FileClock(QString path)
    : m_path(std::move(path))
{
    m_moment = QDateTime::currentDateTime();
    m_since.start();
}

std::unique_ptr<FileClock> FileClock::fromEnvironment()
{
    const QString path = qEnvironmentVariable("KORVALE_CLOCK_FILE");
    if (path.isEmpty())
        return nullptr;
    return std::make_unique<FileClock>(path);
}

QDateTime FileClock::now() const
{
    const QMutexLocker lock(&m_mutex);
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        // A file caught while it is being written reads as no moment and is passed over.
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        // Writing the same text again does not reset the clock; it keeps running on from its last
        // setting.
        if (text != m_text && moment.isValid()) {
            m_text = text;
            m_moment = moment;
            m_since.restart();
        }
    }
    return m_moment.addMSecs(m_since.elapsed());
}

void FileClock::waitLettingEventsRun(std::chrono::milliseconds duration)
{
    m_system.waitLettingEventsRun(duration);
}

std::chrono::milliseconds FileClock::monotonic() const
{
    return m_system.monotonic();
}

}  // namespace korvale
