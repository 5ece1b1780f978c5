/*
 * Checks ReplyCollector, which gathers a meter's reply from serial data fed piece by piece and
 * judges each piece against a Port of three flags: whether the port is shared, and two that
 * together mark a running test with its window. Each feed returns a Fed that holds an outcome
 * (dropped, receiving, complete, a badge or a rejected one), the badge text, and flags for an
 * armed deadline and an overflow. The collector keeps its text, its judgement and its deadline
 * from one feed to the next until reset. Most tests build a fresh collector for each case.
 */
#include "station/ReplyCollector.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

using Outcome = ReplyCollector::Outcome;

const QByteArray Reply = "W=01.23M=OK, L=05.00M=OK, R=04.90M=OK, 00.75M<W<10.00M, 00.75M<F<35.00M";
// A port of its own (first flag false) with both other flags set, the only such combination that
// takesData accepts.
constexpr ReplyCollector::Port OwnPortInTest{false, true, true};

// Feeds the pieces one after the other and gives what each came to.
std::vector<Outcome> feedAll(ReplyCollector& collector, const std::vector<QByteArray>& pieces,
                             ReplyCollector::Port port = OwnPortInTest)
{
    // Only each feed's outcome is kept, in order, so a case can compare the whole sequence at once
    // and read the collector's text afterwards.
    std::vector<Outcome> outcomes;
    for (const QByteArray& piece : pieces)
        outcomes.push_back(collector.feed(piece, port).outcome);
    return outcomes;
}

TEST(ReplyCollector, ARepliesPiecesComeToOneCompleteReplyAtItsSeventyFirstCharacter)
{
    // The cases below split the reply at 40 and 70 and expect completion on the 71st character, so
    // they rely on this length.
    ASSERT_EQ(Reply.size(), 71);
    const struct {
        const char* what;
        std::vector<QByteArray> pieces;
        std::vector<Outcome> outcomes;
        QString text;
    } cases[] = {
        {"at once", {Reply}, {Outcome::Complete}, QString::fromLatin1(Reply)},
        {"in two", {Reply.left(40), Reply.mid(40)}, {Outcome::Receiving, Outcome::Complete}, QString::fromLatin1(Reply)},
        {"70 characters wait for more", {Reply.left(70)}, {Outcome::Receiving}, QString::fromLatin1(Reply.left(70))},
        {"the 71st completes", {Reply.left(70), Reply.mid(70)}, {Outcome::Receiving, Outcome::Complete},
         QString::fromLatin1(Reply)},
        {"a line end after the reply", {Reply + "\r\n"}, {Outcome::Complete}, QString::fromLatin1(Reply + "\r\n")},
        {"noise before the reply goes", {"xyz", Reply}, {Outcome::Dropped, Outcome::Complete},
         QString::fromLatin1(Reply)},
        {"a reply not beginning with W goes whole", {"X=01.23M=OK", "W=01"}, {Outcome::Dropped, Outcome::Receiving},
         QStringLiteral("W=01")},
        {"noise after the start stays in", {"W=0", "\x01?"}, {Outcome::Receiving, Outcome::Receiving},
         QStringLiteral("W=0\x01?")},
        {"empty data is no event", {QByteArray(), "W"}, {Outcome::Nothing, Outcome::Receiving}, QStringLiteral("W")},
    };
    // A fresh collector for each case, since text and judgement carry over from one feed to the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyCollector collector;
        EXPECT_EQ(feedAll(collector, c.pieces), c.outcomes);
        EXPECT_EQ(collector.text(), c.text);
    }
}

// Every byte is fed with its high bit set, for example 'W' (0x57) as 0xD7, and must come out as
// the plain reply.
TEST(ReplyCollector, CharactersLoseTheirParityBit)
{
    QByteArray withParity = Reply;
    for (char& c : withParity)
        c = char(c | 0x80);
    ReplyCollector collector;
    EXPECT_EQ(collector.feed(withParity, OwnPortInTest).outcome, Outcome::Complete);
    EXPECT_EQ(collector.text(), QString::fromLatin1(Reply));
}

// Only the first piece of a reply arms the deadline. Once it has passed and the reply is marked
// judged, later data only extends the text, and reset clears both the judgement and the deadline.
TEST(ReplyCollector, TheFirstDataOfAReplyArmsTheDeadlineWhichCompletesAPartialReply)
{
    ReplyCollector collector;
    EXPECT_TRUE(collector.feed("W=01", OwnPortInTest).deadlineSet);
    EXPECT_FALSE(collector.feed(".23", OwnPortInTest).deadlineSet) << "later pieces do not move it";

    EXPECT_TRUE(collector.deadlinePassed()) << "the partial reply is due for its judgement";
    collector.markJudged();
    EXPECT_EQ(collector.feed("M=OK", OwnPortInTest).outcome, Outcome::Receiving)
        << "a judged reply is shown, not judged again";
    EXPECT_FALSE(collector.deadlinePassed());

    collector.reset();
    EXPECT_FALSE(collector.judged());
    EXPECT_TRUE(collector.feed("W", OwnPortInTest).deadlineSet) << "reset keeps nothing of the deadline";
    // The timer found it judged already (a whole reply came meanwhile).
    collector.markJudged();
    // A reply marked judged before its deadline is not reported as due.
    EXPECT_FALSE(collector.deadlinePassed());

    // A reply whole at once needs no deadline, nor does noise that begins none.
    collector.reset();
    // A reply that is whole in one piece completes at once, so it arms no deadline.
    EXPECT_FALSE(collector.feed(Reply, OwnPortInTest).deadlineSet);
    collector.reset();
    EXPECT_FALSE(collector.feed("xyz", OwnPortInTest).deadlineSet);
}

// Unlike the test above, markJudged is never called after the deadline, so the next piece
// completes the reply at only seven characters ("W=01.23").
TEST(ReplyCollector, AnUnjudgedReplyAfterItsDeadlineIsCompleteWithItsNextData)
{
    ReplyCollector collector;
    collector.feed("W=01", OwnPortInTest);
    collector.deadlinePassed();
    // The station had no one to judge the reply for yet (no test window then).
    EXPECT_EQ(collector.feed(".23", OwnPortInTest).outcome, Outcome::Complete);
}

TEST(ReplyCollector, APortOfItsOwnTakesDataOnlyDuringATestWithItsWindow)
{
    // Without the shared flag, data is taken only when the last two flags are both set. With the
    // shared flag it is taken even when both are clear.
    EXPECT_FALSE(ReplyCollector::takesData({false, false, false}));
    EXPECT_FALSE(ReplyCollector::takesData({false, true, false}));
    EXPECT_FALSE(ReplyCollector::takesData({false, false, true}));
    EXPECT_TRUE(ReplyCollector::takesData({false, true, true}));
    EXPECT_TRUE(ReplyCollector::takesData({true, false, false}));

    ReplyCollector collector;
    // Refused data gives Nothing and never reaches the text.
    EXPECT_EQ(collector.feed(Reply, {false, false, true}).outcome, Outcome::Nothing);
    EXPECT_TRUE(collector.text().isEmpty());
}

// When idle, the characters shown are accepted as a badge, while a semicolon, a blank or a meter
// reply is rejected. During a test, a line end before a whole reply makes the data a badge that
// arrived during the test, while a whole reply, or the start of one, is collected as usual.
TEST(ReplyCollector, OnASharedPortBadgesComeOutsideATestAndEndATestDuringOne)
{
    constexpr ReplyCollector::Port idle{true, false, false};
    constexpr ReplyCollector::Port testing{true, true, true};
    const struct {
        const char* what;
        ReplyCollector::Port port;
        QByteArray data;
        Outcome outcome;
        QString badge;
    } cases[] = {
        {"digits", idle, "123", Outcome::Badge, QStringLiteral("123")},
        {"with its line end", idle, "45\r\n", Outcome::Badge, QStringLiteral("45\r\n")},
        {"letters and signs above @", idle, "AB[z]", Outcome::Badge, QStringLiteral("AB[z]")},
        {"a semicolon", idle, "12;45\r", Outcome::IllegalBadge, {}},
        {"a blank", idle, "12 45", Outcome::IllegalBadge, {}},
        {"a meter reply outside a test is no badge", idle, "W=01", Outcome::IllegalBadge, {}},
        {"a short line during a test", testing, "777\r", Outcome::BadgeDuringTest, {}},
        {"a line feed during a test", testing, "W=0\n", Outcome::BadgeDuringTest, {}},
        {"a reply with its line end during a test", testing, Reply + "\r\n", Outcome::Complete, {}},
        {"a reply during a test", testing, Reply.left(20), Outcome::Receiving, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplyCollector collector;
        const ReplyCollector::Fed fed = collector.feed(c.data, c.port);
        EXPECT_EQ(fed.outcome, c.outcome);
        EXPECT_EQ(fed.badge, c.badge);
        // Only Complete and Receiving put data into the text; badges and rejected data leave it
        // empty.
        if (c.outcome != Outcome::Complete && c.outcome != Outcome::Receiving) {
            EXPECT_TRUE(collector.text().isEmpty());
        }
    }
}

// The first 3000 characters fit after the reply. The second batch runs past the limit and is
// reported once, and the third is reported no more.
TEST(ReplyCollector, TheTextStopsAtItsLimitAndSaysSoOnceUntilItEmpties)
{
    ReplyCollector collector;
    collector.feed(Reply, OwnPortInTest);
    collector.markJudged();
    const QByteArray chatter(3000, 'W');
    EXPECT_FALSE(collector.feed(chatter, OwnPortInTest).overflowed);
    EXPECT_TRUE(collector.feed(chatter, OwnPortInTest).overflowed);
    EXPECT_FALSE(collector.feed(chatter, OwnPortInTest).overflowed);
    // The text is cut to exactly InputLimit and keeps its earliest data, with the reply at the
    // front.
    EXPECT_EQ(collector.text().size(), ReplyCollector::InputLimit);
    EXPECT_TRUE(collector.text().startsWith(QString::fromLatin1(Reply)));

    collector.reset();
    // After reset the notice is given again: the text is filled to the limit exactly, and one more
    // character overflows it.
    collector.feed(QByteArray(ReplyCollector::InputLimit, 'W'), OwnPortInTest);
    EXPECT_TRUE(collector.feed("W", OwnPortInTest).overflowed) << "told again after the text emptied";
}

// The wait set by awaitData outlasts noise and ends only once a W starts a reply. Reset ends it as
// well.
TEST(ReplyCollector, AwaitingDataEndsWhenAReplyBegins)
{
    ReplyCollector collector;
    collector.awaitData();
    collector.feed("Hello", OwnPortInTest);
    EXPECT_TRUE(collector.awaitingData()) << "noise is no reply";
    collector.feed("W=0", OwnPortInTest);
    EXPECT_FALSE(collector.awaitingData());
    collector.reset();
    EXPECT_FALSE(collector.awaitingData()) << "a retest in the same window is no exit without a test";
}

}  // namespace
}  // namespace korvale
