#include "station/ReplyCollector.h"

#include <algorithm>
#include <utility>

namespace korvale {

namespace {

// A reply is whole once it is longer than its 70 characters.
constexpr qsizetype ReplyLength = 70;

// Badge data on the shared port may hold digits, letters, a few signs and line ends only.
bool isIllegalBadgeCharacter(QChar c)
{
    const ushort code = c.unicode();
    return (code < 48 && code != 10 && code != 13) || (code >= 58 && code <= 64);
}

// The meter sends seven-bit characters; the eighth bit is parity.
QString sevenBit(const QByteArray& bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text)
        c = QChar(c.unicode() & 127);
    return text;
}

}  // namespace

bool ReplyCollector::append(const QByteArray& bytes)
{
    if (m_text.isEmpty())
        m_overflowNoted = false;
    const qsizetype room = std::max<qsizetype>(InputLimit - m_text.size(), 0);
    // The reply begins the text; what a meter sends on and on after it is what goes.
    m_text += sevenBit(bytes.left(room));
    return bytes.size() > room && !std::exchange(m_overflowNoted, true);
}

ReplyCollector::Fed ReplyCollector::feed(const QByteArray& bytes, Port port)
{
    Fed fed;
    if (!takesData(port) || bytes.isEmpty())
        return fed;
    fed.overflowed = append(bytes);

    if (port.shared) {
        if (!port.testInProgress) {
            // Outside a test the reader that shares the port sent a badge.
            if (std::any_of(m_text.cbegin(), m_text.cend(), isIllegalBadgeCharacter)) {
                m_text.clear();
                fed.outcome = Outcome::IllegalBadge;
                return fed;
            }
            fed.outcome = Outcome::Badge;
            fed.badge = std::exchange(m_text, QString());
            return fed;
        }
        if ((m_text.contains(QLatin1Char('\r')) || m_text.contains(QLatin1Char('\n'))) && m_text.size() < ReplyLength) {
            m_text.clear();
            fed.outcome = Outcome::BadgeDuringTest;
            return fed;
        }
    }

    if (!m_text.startsWith(QLatin1Char('W'))) {
        m_text.clear();
        fed.outcome = Outcome::Dropped;
        return fed;
    }
    m_awaitingData = false;

    const bool whole = m_text.size() > ReplyLength || m_deadlinePassed;
    if (whole && !m_judged) {
        fed.outcome = Outcome::Complete;
        return fed;
    }
    fed.outcome = Outcome::Receiving;
    if (!whole && !m_deadlineSet) {
        m_deadlineSet = true;
        fed.deadlineSet = true;
    }
    return fed;
}

void ReplyCollector::reset()
{
    m_text.clear();
    m_deadlineSet = false;
    m_deadlinePassed = false;
    m_judged = false;
}

bool ReplyCollector::deadlinePassed()
{
    m_deadlinePassed = true;
    return !m_judged;
}

}  // namespace korvale
