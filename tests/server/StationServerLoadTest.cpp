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

}  // namespace
}  // namespace korvale
