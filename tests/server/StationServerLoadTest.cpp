#include "StationLoad.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Sixteen stations, four of them exit doors, each taking a badge and a meter reply every two
// seconds for a minute. Only counts and bytes are checked, however busy the machine: the
// figures are printed. A problem names its station and turn.
TEST(StationServerLoad, SixteenStationsServedForAMinuteLogEveryTestOnceAndAnswerEveryReply)
{
    test::StationLoad load(QStringLiteral(KORVALE_EXECUTABLE), {});
    QString why;
    ASSERT_TRUE(load.start(why)) << qPrintable(why);
    const test::StationLoadResult result = load.run();

    EXPECT_TRUE(result.problems.isEmpty()) << qPrintable(result.problems.join(QLatin1Char('\n')));
    EXPECT_GE(result.turns, 16);
    EXPECT_EQ(result.answered, result.answersDue);
    EXPECT_EQ(result.doorsOpened, result.doorsDue);
    EXPECT_GT(result.doorsDue, 0);
    EXPECT_EQ(result.linesLogged, result.linesExpected);
    std::printf("start-up %.1f s; %d turns, %d replies answered, %d doors opened, %d log lines; reply's last byte "
                "-> result byte: median %.2f ms, 99th percentile %.2f ms, max %.2f ms; load %s\n",
                load.startSeconds(), result.turns, result.answered, result.doorsOpened, result.linesLogged,
                result.percentile(0.5), result.percentile(0.99), result.percentile(1.0),
                test::LoadAverage().constData());
}

// The figures printed are values that were measured: a percentile of few values is one of
// them, never beyond the largest.
TEST(StationServerLoad, PercentilesAreNearestRanks)
{
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i)
        twenty.push_back(i);
    const struct {
        std::vector<double> values;
        double fraction;
        double expected;
    } cases[] = {
        {twenty, 0.99, 20}, {twenty, 0.95, 19}, {twenty, 0.5, 10}, {twenty, 1.0, 20},
        {twenty, 0.0, 1},   {twenty, 1.5, 20},  {twenty, -1, 1},   {{7}, 0.99, 7},
        {{}, 0.99, 0},      {std::vector<double>(100, 1.0), 0.99, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::NearestRank(c.values, c.fraction), c.expected) << c.values.size() << " " << c.fraction;
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred.push_back(i);
    EXPECT_EQ(test::NearestRank(hundred, 0.99), 99);  // not the largest: 0.99 x 100 is taken as 99
}

}  // namespace
}  // namespace korvale
