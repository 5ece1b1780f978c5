/*
 * Checks the relay timer command. MakeRelayTimerCommand turns a relay number and a hold time into
 * seven bytes, plus the relay and seconds it actually sends. RelayPortIndex picks which opened
 * port of a station table a relay command may go to.
 */
#include "server/RelayCommand.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(RelayCommand, SevenBytesForTheRelayAndItsHoldTimeKeptWithinTheBoardsRange)
{
    struct Case {
        qint64 relay;
        qint64 seconds;
        const char* bytes;
        qint64 relaySent;
        qint64 secondsSent;
    };
    // The relay is kept to 1 through 8 and the seconds to 1 through 59 before the bytes are made,
    // so a request out of range gives the same bytes as its kept values: relay 0 with 5 seconds
    // matches relay 1 with 5, and 75 or 99 seconds match 59.
    const Case cases[] = {
        {1, 5, "FE323200000500", 1, 5},
        {2, 10, "FE323300000A01", 2, 10},
        {8, 59, "FE323900003B07", 8, 59},
        {0, 5, "FE323200000500", 1, 5},    // relay 0 is relay 1
        {9, 5, "FE323900000507", 8, 5},    // the window accepts 9; the board has 8
        {1, 0, "FE323200000100", 1, 1},
        {1, 75, "FE323200003B00", 1, 59},
        {1, 99, "FE323200003B00", 1, 59},
        {-3, -1, "FE323200000100", 1, 1},
    };
    for (const Case& c : cases) {
        const RelayTimerCommand command = MakeRelayTimerCommand(c.relay, c.seconds);
        EXPECT_EQ(command.bytes, QByteArray::fromHex(c.bytes)) << c.relay << " " << c.seconds;
        EXPECT_EQ(command.relay, c.relaySent);
        EXPECT_EQ(command.seconds, c.secondsSent);
        // The hold comes from the seconds sent, not those asked, so asking for 75 gives 59000
        // milliseconds.
        EXPECT_EQ(command.holdMilliseconds(), c.secondsSent * 1000);
    }
}

TEST(RelayCommand, GoesOnlyToAMeterOrSharedPortOpenedOnTheDoorPort)
{
    StationTable table;
    table.ComPortMap[3] = ReaderPortOffset + 0;  // station 0's reader
    table.ComPortMap[4] = 1;                     // station 0's meter
    table.ComPortMap[5] = 0;                     // station 0's shared port

    // ComPortMap maps a port number to an opened index. A meter's index is accepted and a
    // reader's, offset by ReaderPortOffset, is not; index 0 is accepted only when the last
    // argument marks the port as shared.
    EXPECT_EQ(RelayPortIndex(table, 4, false), 1);
    EXPECT_EQ(RelayPortIndex(table, 3, false), std::nullopt);
    EXPECT_EQ(RelayPortIndex(table, 7, false), std::nullopt);  // nothing opened there
    EXPECT_EQ(RelayPortIndex(table, 5, true), 0);
    EXPECT_EQ(RelayPortIndex(table, 5, false), std::nullopt);  // index 0 is a reader of two ports
    EXPECT_EQ(RelayPortIndex(table, 257, false), std::nullopt);
    EXPECT_EQ(RelayPortIndex(table, -1, false), std::nullopt);
}

}  // namespace
}  // namespace korvale
