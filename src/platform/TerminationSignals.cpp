#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvale {

namespace {

// One process, one pair: a signal handler can reach nothing but a plain global.
int signalSockets[2] = {-1, -1};

// Set as soon as the end is asked for, by the handler itself, ahead of the events already
// waiting before the wake-up is read.
std::atomic<bool> endRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Painting that no one will see: every window closes at the end.
bool paints(QEvent::Type type)
{
    return type == QEvent::UpdateRequest || type == QEvent::Paint || type == QEvent::Expose;
}

void writeWakeUp(int)
{
    const int savedErrno = errno;
    endRequested.store(true, std::memory_order_relaxed);
    const char byte = 1;
    // A full socket already holds a wake-up; nothing is lost by not adding one.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[0], &byte, 1);
    errno = savedErrno;
}

// A handler that cannot be set leaves its signal the default action.
void installHandler(int signalNumber)
{
    struct sigaction action{};
    action.sa_handler = writeWakeUp;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signalNumber, &action, nullptr);
}

}  // namespace

bool TerminationRequested()
{
    return endRequested.load(std::memory_order_relaxed);
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    if (signalSockets[0] >= 0)
        return;
    endRequested.store(false, std::memory_order_relaxed);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);
    installHandler(SIGTERM);
    installHandler(SIGINT);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    delete m_notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
    endRequested.store(false, std::memory_order_relaxed);
}

bool TerminationSignals::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        // Taken here, so no window that refuses to close can turn it down.
        request();
        return true;
    }
    // Between the signal and the end a window just opened (or disabled) would be painted first:
    // on a busy machine, a large window's paint took longer than the whole rest of the end.
    if (paints(event->type()) && endRequested.load(std::memory_order_relaxed))
        return true;
    return QObject::eventFilter(watched, event);
}

void TerminationSignals::drain()
{
    char bytes[16];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    request();
}

void TerminationSignals::request()
{
    endRequested.store(true, std::memory_order_relaxed);
    emit requested();
}

}  // namespace korvale
