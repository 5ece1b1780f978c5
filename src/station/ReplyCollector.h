#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace korvale {

// Collects the meter's reply on one meter port, without windows: it is fed the bytes as
// they come and says what they come to. A reply is whole at its 71st character, or when its
// deadline, CompletionTime after its first data, has passed; whoever owns the port arms a
// timer for CompletionTime when the first data comes and calls deadlinePassed() when it fires.
class ReplyCollector {
public:
    // The collected text holds no more than this: a meter that keeps sending while the test
    // window stays open would grow it without end. What comes beyond is dropped.
    static constexpr qsizetype InputLimit = 4096;
    static constexpr std::chrono::milliseconds CompletionTime{2000};

    enum class Outcome {
        Nothing,          // no test runs on a port of its own; the data was not taken
        Dropped,          // the data does not begin a reply and went
        Receiving,        // a reply is coming (or a judged reply goes on): show it
        Complete,         // the reply is whole and not judged yet: judge it
        Badge,            // a badge on the port shared with the reader, outside a test
        IllegalBadge,     // the same, with characters a badge never has; it went
        BadgeDuringTest,  // a short line on the shared port during a test: it ends the test
    };

    struct Fed {
        Outcome outcome = Outcome::Nothing;
        QString badge;               // with Badge
        bool overflowed = false;     // characters were dropped, told once until the text empties
        bool deadlineSet = false;    // this data began the reply: arm the deadline's timer
    };

    // The meter port's situation as the bytes arrive.
    struct Port {
        bool shared = false;          // the badge reader sends on the same port
        bool testInProgress = false;
        bool testWindowOpen = false;
    };

    // Whether data is taken from the port now: a port of its own keeps it outside a test,
    // until the next test drops it.
    static bool takesData(Port port) { return port.shared || (port.testInProgress && port.testWindowOpen); }

    Fed feed(const QByteArray& bytes, Port port);

    // Readies for a new reply: empty, not judged, no deadline.
    void reset();
    // Empties the text only (the port was just opened and emptied).
    void clear() { m_text.clear(); }
    // The reply the meter simulator made takes the place of what came.
    void setText(const QString& text) { m_text = text; }

    // The deadline's timer fired: true when the reply, whole or not, is now due for its
    // judgement.
    bool deadlinePassed();

    // The reply is being (or has been) judged: later data is shown, not judged again.
    void markJudged() { m_judged = true; }
    bool judged() const { return m_judged; }

    // Set when the test window opens; cleared when a reply begins. A test left while it is
    // still set is an exit without a test.
    void awaitData() { m_awaitingData = true; }
    bool awaitingData() const { return m_awaitingData; }

    const QString& text() const { return m_text; }

private:
    bool append(const QByteArray& bytes);

    QString m_text;
    bool m_deadlineSet = false;
    bool m_deadlinePassed = false;
    bool m_judged = false;
    bool m_awaitingData = false;
    bool m_overflowNoted = false;
};

}  // namespace korvale
