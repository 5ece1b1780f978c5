#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvale {

// SIGTERM and SIGINT brought into the event loop: the handler only writes a byte to a socket
// pair, and the notifier on the other end emits `requested` between events, where the
// program can close its serial ports and end as File > Exit does. Without this the default
// action kills the program and leaves the ports' lock files behind, which a later start under
// another user cannot remove. The application's quit request (the desktop session ending) is
// taken and told the same way, so no window that refuses to close can turn it down. From the
// moment a signal arrives nothing is painted any more: the end closes every window.
// Whether the end was asked for (a signal or the quit request) and not yet carried out: long work
// that runs between two events stops at its next safe point.
bool TerminationRequested();

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drain();
    void request();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace korvale
