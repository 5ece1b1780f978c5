/*
 * Tests ExitPairing against a plain reference pairing kept in this file. In that pairing the
 * newest open entry of a key takes each exit, and older open entries of that key are closed.
 * Records leave a held list in arrival order once they are a day older than the newest line, and a
 * released exit within 34 seconds of a held entry of its key is dropped. A table of cases and many
 * random logs go through ExitPairing, by way of indexedPairing, and through referencePairing, and
 * the two Outcome lists must match exactly, order included.
 */
#include "reports/ExitPairing.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace korvale {
namespace {

// One log line: the employee key, its moment in seconds, and whether it is an exit rather than an
// entry.
struct Input {
    qint32 key;
    qint64 moment;
    bool exit;
};

// One released record: which input it was, and what became of it.
struct Outcome {
    // Index into the inputs, so outcomes are matched to lines by position.
    size_t input;
    // False when a released exit was dropped as a twin of a nearby held entry of its key.
    bool listed;
    bool hasExit;
    // Zero whenever hasExit is false, so the defaulted == compares nothing left over.
    qint64 exitMoment;

    bool operator==(const Outcome&) const = default;
};

// gtest finds this overload by argument lookup and uses it to print Outcome values in failure
// messages.
void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{input " << o.input << (o.listed ? ", listed" : ", dropped");
    if (o.hasExit)
        *os << ", exit " << o.exitMoment;
    *os << "}";
}

// The pairing written out plainly, walk for walk, from its rules: a held list scanned from its
// newest record for every exit and scanned whole for every released exit.
std::vector<Outcome> referencePairing(const std::vector<Input>& inputs)
{
    struct Held {
        size_t input;
        qint32 key;
        qint64 moment;
        bool exit;
        bool hasExit;
        qint64 exitMoment;
        // Set on an older open entry of the key when a newer one took an exit; later exits skip
        // it, so it is never paired again.
        bool noted;
    };
    std::deque<Held> held;
    std::vector<Outcome> out;
    // Pops the oldest held record; only an exit is checked for twins, against the records still
    // held after it, whether their moments lie before or after its own.
    const auto release = [&] {
        const Held x = held.front();
        held.pop_front();
        bool twin = false;
        if (x.exit) {
            for (const Held& h : held) {
                // "differs by less than 0.0004 day", in whole seconds without rounding
                const qint64 apart = std::abs(h.moment - x.moment);
                // 4*86400/10000 is 34.56 seconds: 34 s apart gives 340000 < 345600 and drops the
                // exit, while 35 s gives 350000 and keeps it.
                twin = twin || (!h.exit && h.key == x.key && apart * 10000 < 4 * 86400);
            }
        }
        // An entry's Held carries its own moment as exitMoment even without an exit, so it is
        // zeroed here to keep Outcome equality meaningful.
        out.push_back({x.input, !twin, x.hasExit, x.hasExit ? x.exitMoment : 0});
    };
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        bool paired = false;
        if (in.exit && !held.empty()) {
            // Newest first, so the latest open entry of the key takes the exit and older open ones
            // are closed unpaired: entries at 8h and 9h with an exit at 17h give 9h the exit and
            // mark 8h noted.
            for (auto h = held.rbegin(); h != held.rend(); ++h) {
                if (h->key != in.key || h->noted || h->exit || h->hasExit)
                    continue;
                if (!paired) {
                    h->hasExit = true;
                    h->exitMoment = in.moment;
                    paired = true;
                } else {
                    h->noted = true;
                }
            }
        }
        // A paired exit leaves no record of its own; an unpaired exit is held as its own record
        // with hasExit set, so it is listed with its own moment.
        if (!paired)
            held.push_back({i, in.key, in.moment, in.exit, in.exit, in.moment, false});
        // At most one record leaves per line, and never the only one held. A front record exactly
        // a day older than the current line goes (0 against Day), but one a second younger stays.
        if (held.size() >= 2 && held.front().moment <= in.moment - 86400)
            release();
    }
    while (!held.empty())
        release();
    return out;
}

// The program's pairing, with the inputs it holds kept beside it as a listing keeps its lines.
std::vector<Outcome> indexedPairing(const std::vector<Input>& inputs)
{
    // Mirrors the held list by input index, relying on released records coming out in the order
    // they were added.
    std::deque<size_t> kept;
    std::vector<Outcome> out;
    ExitPairing pairing([&](const ExitPairing::Released& r) {
        out.push_back({kept.front(), r.listed, r.hasExit, r.hasExit ? r.exitMoment : 0});
        kept.pop_front();
    });
    for (size_t i = 0; i < inputs.size(); ++i) {
        // add reports whether the line was held; a line that became an earlier entry's exit is not
        // held, so it gets no index here.
        if (pairing.add(inputs[i].key, inputs[i].moment, inputs[i].exit))
            kept.push_back(i);
    }
    // Flushes whatever is still held through the callback.
    pairing.finish();
    return out;
}

constexpr qint64 Hour = 3600;
constexpr qint64 Day = 86400;

Input entry(qint64 moment, qint32 key = 0)
{
    return {key, moment, false};
}

Input out(qint64 moment, qint32 key = 0)
{
    return {key, moment, true};
}

TEST(ExitPairing, PairsAsTheListingRulesSay)
{
    struct Case {
        const char* what;
        std::vector<Input> inputs;
        std::vector<Outcome> expected;
    };
    // Each case lists its expected outcomes in release order, which is arrival order among the
    // held lines.
    const Case cases[] = {
        {"an exit closes the entry before it and is not listed",
         {entry(8 * Hour), out(12 * Hour)},
         {{0, true, true, 12 * Hour}}},
        {"the newer of two open entries takes the exit, the older keeps none",
         {entry(8 * Hour), entry(9 * Hour), out(17 * Hour)},
         {{0, true, false, 0}, {1, true, true, 17 * Hour}}},
        {"a second exit finds no open entry and is listed with its own moment",
         {entry(8 * Hour), out(12 * Hour), out(17 * Hour)},
         {{0, true, true, 12 * Hour}, {2, true, true, 17 * Hour}}},
        {"an entry closed without an exit is never paired again",
         {entry(8 * Hour), entry(9 * Hour), out(10 * Hour), entry(11 * Hour), out(12 * Hour), out(13 * Hour)},
         {{0, true, false, 0}, {1, true, true, 10 * Hour}, {3, true, true, 12 * Hour}, {5, true, true, 13 * Hour}}},
        {"an exit with no entry is listed by itself",
         {out(8 * Hour)},
         {{0, true, true, 8 * Hour}}},
        {"entries of another key are passed over",
         {entry(8 * Hour, 1), entry(9 * Hour, 2), out(10 * Hour, 1)},
         {{0, true, true, 10 * Hour}, {1, true, false, 0}}},
        {"an entry late in the evening takes the exit of the next morning",
         {entry(22 * Hour), out(Day + 6 * Hour)},
         {{0, true, true, Day + 6 * Hour}}},
        {"an exit 34 seconds from a held entry of its key is dropped",
         {out(8 * Hour), entry(8 * Hour + 34)},
         {{0, false, true, 8 * Hour}, {1, true, false, 0}}},
        {"an exit 35 seconds from it is listed",
         {out(8 * Hour), entry(8 * Hour + 35)},
         {{0, true, true, 8 * Hour}, {1, true, false, 0}}},
        {"a held entry written before the exit but 34 seconds earlier drops it too",
         {out(8 * Hour + 34), entry(8 * Hour)},
         {{0, false, true, 8 * Hour + 34}, {1, true, false, 0}}},
        {"an entry of another key near an exit does not drop it",
         {out(8 * Hour, 1), entry(8 * Hour + 10, 2)},
         {{0, true, true, 8 * Hour}, {1, true, false, 0}}},
        {"a lone held record is not released by age",
         {entry(0), entry(3 * Day)},
         {{0, true, false, 0}, {1, true, false, 0}}},
        {"an entry released at a day old can no longer take an exit",
         {entry(0, 1), entry(10, 2), entry(Day, 3), out(Day + 5, 1)},
         {{0, true, false, 0}, {1, true, false, 0}, {2, true, false, 0}, {3, true, true, Day + 5}}},
        {"a day less a second is not old enough",
         {entry(0, 1), entry(1, 2), entry(Day - 1, 3), out(Day - 1, 1)},
         {{0, true, true, Day - 1}, {1, true, false, 0}, {2, true, false, 0}}},
        {"one record at a time leaves, in the order the lines came",
         {entry(0, 1), entry(1, 2), entry(2, 3), entry(5 * Day, 4), entry(6 * Day, 5)},
         {{0, true, false, 0}, {1, true, false, 0}, {2, true, false, 0}, {3, true, false, 0}, {4, true, false, 0}}},
    };
    // Both the program and the reference are checked against the hand-written expectation, so a
    // mistake they share cannot pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(indexedPairing(c.inputs), c.expected);
        EXPECT_EQ(referencePairing(c.inputs), c.expected);
    }
}

TEST(ExitPairing, ReleasesByAgeWhileTheLogGoesOn)
{
    // Each new line a day later lets the one before go, so over a long log one record is held.
    std::vector<size_t> released;
    ExitPairing pairing([&](const ExitPairing::Released&) { released.push_back(0); });
    for (qint64 day = 0; day < 100; ++day)
        pairing.add(qint32(day % 7), day * Day, false);
    // Every add after the first finds the previous line exactly a day older, so 100 lines release
    // 99, and finish releases the last.
    EXPECT_EQ(released.size(), 99u);
    pairing.finish();
    EXPECT_EQ(released.size(), 100u);
}

// Logs made up at random, with few employees, moments close together and now and then out of
// order, so that pairing, closing, release by age and dropped twins all meet.
std::vector<Input> randomLog(std::mt19937& random, size_t lines)
{
    std::uniform_int_distribution<qint32> key(0, 3);
    std::uniform_int_distribution<int> step(0, 9);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<qint64> seconds(0, 60);
    std::vector<Input> log;
    qint64 moment = 0;
    for (size_t i = 0; i < lines; ++i) {
        // Ten equal steps: 0 jumps about a day, 1 goes back up to an hour, 2 and 3 add eight
        // hours, and the rest add up to a minute.
        switch (step(random)) {
        case 0:
            moment += Day + seconds(random) - 30;  // about a day on, either side of it
            break;
        case 1:
            moment -= seconds(random) * 60;  // a line written late
            break;
        case 2:
        case 3:
            moment += 8 * Hour;
            break;
        default:
            moment += seconds(random);
            break;
        }
        // About 40 percent of the lines are exits.
        log.push_back({key(random), moment, percent(random) < 40});
    }
    return log;
}

TEST(ExitPairing, AgreesWithThePlainPairingOnGeneratedLogs)
{
    // A fixed seed, so a failing run can be repeated from its reported number.
    std::mt19937 random(20261214);
    int dropped = 0;
    int paired = 0;
    for (int run = 0; run < 2000; ++run) {
        // Log lengths cycle through 1 to 60 lines.
        const std::vector<Input> log = randomLog(random, size_t(1 + run % 60));
        const std::vector<Outcome> expected = referencePairing(log);
        const std::vector<Outcome> actual = indexedPairing(log);
        ASSERT_EQ(actual, expected) << "run " << run;
        for (const Outcome& o : expected) {
            dropped += o.listed ? 0 : 1;
            // Counts entries that received an exit; an exit listed alone also has hasExit, so it
            // is excluded by checking its input.
            paired += o.hasExit && !log[o.input].exit ? 1 : 0;
        }
    }
    // The logs met every rule many times over.
    EXPECT_GT(dropped, 100);
    // Guards against logs that so rarely drop or pair that agreement would prove little.
    EXPECT_GT(paired, 1000);
}

}  // namespace
}  // namespace korvale
