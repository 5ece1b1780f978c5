/*
 * Tests the receive helpers of a station port. MaskTo7Bits clears top bits, CleanSharedFragment
 * also drops control bytes below 10, and IsBadgeFragment sorts a shared port's fragment into badge
 * or meter text. AppendToStationBuffer caps a buffer at StationBufferLimit. OnMeterText decides
 * from the port state and the buffered text whether a reply is collecting, complete, dropped or
 * nothing.
 */
#include "server/StationReceive.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using Kind = MeterTextStep::Kind;

// A complete meter reply; its first 70 bytes are still incomplete.
const QByteArray Reply = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";

TEST(StationReceive, MeterBytesLoseTheirTopBit)
{
    // Each byte loses its top bit: D7 becomes 57, B0 becomes 30 and FF becomes 7F.
    EXPECT_EQ(MaskTo7Bits(QByteArray::fromHex("D73D00B0FF")), QByteArray::fromHex("573D00307F"));
    // A shared port's fragment loses the bytes below 10 as well.
    EXPECT_EQ(CleanSharedFragment(QByteArray::fromHex("8A0D8957003031")), QByteArray("\n\rW01"));
    // After masking, 00, 01 and 09 are all below 10, so nothing is left.
    EXPECT_EQ(CleanSharedFragment(QByteArray::fromHex("000189")), QByteArray());
}

TEST(StationReceive, ASharedPortsFragmentIsClassifiedByItself)
{
    struct Case {
        const char* fragment;
        bool badge;
    };
    const Case cases[] = {
        {"12345\r\n", true}, {"OK", true}, {"00", true}, {"ab[]", true},  // "[" and "]" stand above "A"
        {"W=01.", false},    {"12 34", false}, {"12-34\r", false}, {"1:2", false}, {"@", false},
    };
    // The second argument says whether a reply is already arriving on the port.
    for (const Case& c : cases)
        EXPECT_EQ(IsBadgeFragment(c.fragment, false), c.badge) << c.fragment;
    // Digits in the middle of a reply belong to it.
    EXPECT_FALSE(IsBadgeFragment("00", true));
}

TEST(StationReceive, BuffersKeepTheirNewestBytes)
{
    QByteArray buffer(StationBufferLimit - 2, 'x');
    // The return value is how many of the oldest bytes were dropped. "ab" exactly fills the
    // buffer, so 0 are dropped; "cde" then pushes out 3.
    EXPECT_EQ(AppendToStationBuffer(buffer, "ab"), 0);
    EXPECT_EQ(AppendToStationBuffer(buffer, "cde"), 3);
    EXPECT_EQ(buffer.size(), StationBufferLimit);
    EXPECT_TRUE(buffer.endsWith("abcde"));
}

TEST(StationReceive, AReplyIsCollectedOnlyWhileSomeoneWaitsToTest)
{
    struct Case {
        PortState state;
        QByteArray buffer;
        Kind kind;
        PortState next;
        std::optional<qint32> interval;
    };
    // A start of reply while awaiting a test, or more of it, keeps collecting with a 1000 ms
    // interval. The full reply, with or without a line end, is complete.
    const Case cases[] = {
        {PortState::AwaitingTest, "W=01.5", Kind::Collecting, PortState::ReplyArriving, 1000},
        {PortState::ReplyArriving, Reply.left(70), Kind::Collecting, PortState::ReplyArriving, 1000},
        {PortState::ReplyArriving, Reply, Kind::Complete, PortState::ReplyArriving, std::nullopt},
        {PortState::ReplyArriving, Reply + "\r\n", Kind::Complete, PortState::ReplyArriving, std::nullopt},
        {PortState::AwaitingTest, "OK=01", Kind::Dropped, PortState::AwaitingTest, std::nullopt},
        {PortState::AwaitingTest, "\r\n", Kind::Dropped, PortState::AwaitingTest, std::nullopt},
        {PortState::AwaitingTest, "", Kind::Nothing, PortState::AwaitingTest, std::nullopt},
    };
    for (const Case& c : cases) {
        const MeterTextStep step = OnMeterText(c.state, c.buffer);
        EXPECT_EQ(step.kind, c.kind) << c.buffer.constData();
        EXPECT_EQ(step.next, c.next) << c.buffer.constData();
        EXPECT_EQ(step.interval, c.interval) << c.buffer.constData();
        // Readings are shown only while a reply is collecting or complete.
        EXPECT_EQ(step.showReadings, c.kind == Kind::Collecting || c.kind == Kind::Complete);
    }
    // A reply, or the line end after one, in any other state is dropped: nobody waits.
    for (PortState state : {PortState::Idle, PortState::PassPulseDelay, PortState::PassPulseLow,
                            PortState::FailPulseDelay, PortState::FailPulseLow, PortState::RelayHeld}) {
        // In every listed state other than AwaitingTest and ReplyArriving, a full reply is dropped
        // and the state is unchanged.
        const MeterTextStep step = OnMeterText(state, Reply);
        EXPECT_EQ(step.kind, Kind::Dropped) << int(state);
        EXPECT_EQ(step.next, state);
    }
}

}  // namespace
}  // namespace korvale
