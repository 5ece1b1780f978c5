/*
 * Helpers for station port input: they mask bytes to 7 bits, sort shared-port fragments into badge
 * or reply text, bound the buffers and pick the meter port's next step from its collected text.
 */
#include "server/StationReceive.h"

#include "server/StationFeedback.h"

namespace korvale {

namespace {

constexpr uchar SevenBits = 0x7F;
constexpr uchar LowestSharedCode = 10;

}  // namespace

QByteArray MaskTo7Bits(const QByteArray& bytes)
{
    QByteArray masked = bytes;
    for (char& byte : masked)
        byte = char(uchar(byte) & SevenBits);
    return masked;
}

QByteArray CleanSharedFragment(const QByteArray& fragment)
{
    QByteArray cleaned;
    cleaned.reserve(fragment.size());
    for (const char byte : fragment) {
        const uchar c = uchar(byte) & SevenBits;
        // Bytes 0 to 9 are dropped; line feed (10) and carriage return (13) stay.
        if (c >= LowestSharedCode)
            cleaned.append(char(c));
    }
    return cleaned;
}

bool IsBadgeFragment(const QByteArray& cleaned, bool replyBeingCollected)
{
    if (replyBeingCollected)
        return false;
    for (const char byte : cleaned) {
        const uchar c = uchar(byte);
        // Blank (32), comma (44) and "=" (61) fail this test; an empty fragment passes.
        if (!((c >= '0' && c <= '9') || c == '\r' || c == '\n' || c >= 'A'))
            return false;
    }
    return true;
}

qsizetype AppendToStationBuffer(QByteArray& buffer, const QByteArray& bytes)
{
    buffer += bytes;
    // For example, 4000 buffered plus 200 new makes 4200: the first 104 bytes go and 104 is
    // returned.
    const qsizetype excess = buffer.size() - StationBufferLimit;
    if (excess <= 0)
        return 0;
    buffer.remove(0, excess);
    return excess;
}

MeterTextStep OnMeterText(PortState state, const QByteArray& buffer)
{
    MeterTextStep step;
    step.next = state;
    if (buffer.isEmpty())
        return step;
    // A buffer not starting with "W", or one arriving when no test is awaited, is dropped and the
    // state stays as it was.
    if (buffer.front() != 'W' || (state != PortState::ReplyArriving && state != PortState::AwaitingTest)) {
        step.kind = MeterTextStep::Kind::Dropped;
        return step;
    }
    step.next = PortState::ReplyArriving;
    step.showReadings = true;
    if (buffer.size() < CompleteReplyLength) {
        step.kind = MeterTextStep::Kind::Collecting;
        step.interval = FragmentTimeoutMilliseconds;
        return step;
    }
    step.kind = MeterTextStep::Kind::Complete;
    return step;
}

}  // namespace korvale
