#pragma once

#include "server/StationTable.h"

#include <QByteArray>

#include <optional>

namespace korvale {

// The relay board of an exit door closes one relay for a number of seconds on one command and
// opens it again by itself.
inline constexpr qint64 FirstRelay = 1;
inline constexpr qint64 LastRelay = 8;
inline constexpr qint64 ShortestHoldSeconds = 1;
inline constexpr qint64 LongestHoldSeconds = 59;

// The timer command FE 32 (31 + relay) 00 00 seconds (relay - 1), sent a byte at a time, with
// the relay and the seconds it was built for: both are kept within what the board takes, and
// the station holds its door for the seconds actually sent.
struct RelayTimerCommand {
    qint64 relay = FirstRelay;
    qint64 seconds = ShortestHoldSeconds;
    QByteArray bytes;

    qint32 holdMilliseconds() const { return qint32(seconds * 1000); }
};
RelayTimerCommand MakeRelayTimerCommand(qint64 relay, qint64 seconds);

// The station port the command for door port `doorPort` goes to: only a meter or shared port
// opened on that port number. A reader port never takes it, nor does a port number on which
// nothing was opened.
std::optional<int> RelayPortIndex(const StationTable& table, qint64 doorPort, bool shared);

}  // namespace korvale
