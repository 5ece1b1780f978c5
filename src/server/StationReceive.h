#pragma once

#include "server/StationTable.h"

#include <QByteArray>

#include <optional>

namespace korvale {

// What the station ports receive, taken apart without the ports: which buffer a fragment goes
// to and what the meter port does when reply text has collected.

// A meter reply is complete at 71 characters.
inline constexpr qsizetype CompleteReplyLength = 71;
// A reader or meter buffer keeps at most this many bytes: a device that sends without end
// cannot grow it without bound.
inline constexpr qsizetype StationBufferLimit = 4096;

// Every byte with its top bit cleared: the meters speak 7 bits.
QByteArray MaskTo7Bits(const QByteArray& bytes);

// A fragment of a port that carries both the badge and the meter reply: its bytes of 7 bits,
// without those below 10.
QByteArray CleanSharedFragment(const QByteArray& fragment);

// Whether a cleaned fragment of such a port is badge text: digits, line ends and characters
// from "A" up only. The meter reply always holds "=", "," and blanks. While a reply is being
// collected every fragment belongs to it, whatever its characters.
bool IsBadgeFragment(const QByteArray& cleaned, bool replyBeingCollected);

// Appends `bytes`, dropping the oldest bytes beyond StationBufferLimit (the newest hold the end
// of what is being read). Returns how many were dropped.
qsizetype AppendToStationBuffer(QByteArray& buffer, const QByteArray& bytes);

// What the meter port does with the reply text collected in `buffer` in `state`.
struct MeterTextStep {
    enum class Kind {
        Nothing,     // the buffer is empty
        Dropped,     // not a reply ("W" first), or nobody waits to test: the buffer is emptied
        Collecting,  // more is to come: the fragment timer starts again
        Complete,    // the reply is complete: the timer stops, the reply is evaluated
    };
    Kind kind = Kind::Nothing;
    PortState next = PortState::Idle;
    std::optional<qint32> interval;  // the timer's interval from now on; none: stopped
    bool showReadings = false;       // the buffer is shown in the row's "Readings"
};
MeterTextStep OnMeterText(PortState state, const QByteArray& buffer);

}  // namespace korvale
