/*
 * Checks how a station's reply is judged for an employee. CheckReadingsMultiple takes the raw
 * reply, the employee, the settings and the outcome held before. It returns an evaluation whose
 * outcome holds the three statuses, the result code and the bits, and the measurement log row
 * built from that outcome gives the verdict text. A reply that does not parse becomes a
 * communication failure, and no employee gives no evaluation at all.
 */
#include "server/StationEvaluation.h"

#include "EmployeeBuilder.h"
#include "common/Settings.h"
#include "common/TestLog.h"
#include "server/MeasurementLog.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Wrist, left and right readings, each followed by its verdict, then the wrist and foot limits.
// Counting from 1, the wrist reading starts at 3, its verdict at 8, the right reading at 29 and
// its verdict at 34.
const QByteArray Reply = "W=01.50M=OK, L=02.00M=OK, R=03.00M=OK, 00.75M<W<10.00M, 00.75M<F<50.00M";

// Overwrites as many characters as the text has, starting at a position counted from 1, so the
// reply keeps its length of 71.
QByteArray with(QByteArray reply, int position, const char* text)
{
    return reply.replace(position - 1, qsizetype(qstrlen(text)), text);
}

Settings settings()
{
    Settings s;
    SetSettingsDefaults(s);
    return s;
}

// The verdict the measurement log shows for the evaluated turn: "Pass", "FAIL ***" or "ComFail".
QString loggedVerdict(const StationEvaluation& evaluation, const EmployeeRecord& employee)
{
    return MeasurementLogRow(QDateTime(QDate(2026, 3, 16), QTime(7, 0)), 0, employee, StationTurn::Tested,
                             evaluation.outcome)
        .at(5);
}

TEST(StationEvaluation, StationTextIsTheStationIdAndTheIndexFromZero)
{
    EXPECT_EQ(StationText(QStringLiteral("A01"), 3), QStringLiteral("A01 3"));
    // LogStationText drops every blank, so "A 1" with index 12 gives "A112".
    EXPECT_EQ(LogStationText(StationText(QStringLiteral("A01"), 0)), QStringLiteral("A010"));
    EXPECT_EQ(LogStationText(StationText(QStringLiteral("A 1"), 12)), QStringLiteral("A112"));
}

TEST(StationEvaluation, JudgesTheStationsReplyForItsEmployee)
{
    ASSERT_EQ(Reply.size(), 71);
    const EmployeeRecord employee = test::EmployeeBuilder().required(FlagTrue, FlagTrue).build();
    struct Case {
        QByteArray reply;
        const char* statuses;
        qint16 code;
        qint16 bits;
    };
    const Case cases[] = {
        {Reply, "Wok Lok Rok", 0, 0},
        {with(Reply, 29, "00.50"), "Wok Lok Rlo", 3, 0x04},
        {with(with(Reply, 29, "00.50"), 3, "20.00"), "Whi Lok Rlo", 3, 0x0C},
        {with(Reply, 34, "M=??"), "Wok Lok Rok", 0, 0},  // the right foot's verdict is not read
    };
    for (const Case& c : cases) {
        const std::optional<StationEvaluation> evaluation = CheckReadingsMultiple(c.reply, &employee, settings(), {});
        ASSERT_TRUE(evaluation);
        const TestOutcome& o = evaluation->outcome;
        EXPECT_EQ(o.WristStatus + QLatin1Char(' ') + o.LeftStatus + QLatin1Char(' ') + o.RightStatus,
                  QLatin1String(c.statuses));
        EXPECT_EQ(o.ResultCode, c.code);
        EXPECT_EQ(o.ResultBits, c.bits);
        EXPECT_EQ(evaluation->passed(), c.bits == 0);
        EXPECT_EQ(loggedVerdict(*evaluation, employee),
                  c.bits == 0 ? QStringLiteral("Pass") : QStringLiteral("FAIL ***"));
        // The foot's upper limit is read from the reply's last field.
        EXPECT_EQ(o.FootLimitHi, 50.0f);
        EXPECT_EQ(o.TwoDecimalMeter, FlagTrue);
    }
}

TEST(StationEvaluation, AMalformedReplyIsACommunicationFailureThatKeepsTheStatusesBefore)
{
    const EmployeeRecord employee = test::EmployeeBuilder().build();
    TestOutcome before;
    before.WristStatus = QStringLiteral("Wok");
    before.LeftStatus = QStringLiteral("Lok");
    before.RightStatus = QStringLiteral("Rok");
    // A complete reply without its closing "M", and one with a bad wrist verdict.
    for (const QByteArray& reply : {QByteArray(Reply.left(70) + '\r'), with(Reply, 8, "M=??")}) {
        const std::optional<StationEvaluation> evaluation = CheckReadingsMultiple(reply, &employee, settings(), before);
        ASSERT_TRUE(evaluation);
        EXPECT_EQ(loggedVerdict(*evaluation, employee), QStringLiteral("ComFail"));
        EXPECT_FALSE(evaluation->passed());
        EXPECT_EQ(evaluation->outcome.ResultCode, 16);
        EXPECT_EQ(evaluation->outcome.ResultBits, 0x80);
        // The right status is "Rok" from the outcome before, not one read from the reply.
        EXPECT_EQ(evaluation->outcome.RightStatus, QStringLiteral("Rok"));
    }
}

TEST(StationEvaluation, ExemptEmployeesPassAndNobodyIsNotJudged)
{
    const EmployeeRecord exempt = test::EmployeeBuilder().id("eXe-1").build();
    const std::optional<StationEvaluation> evaluation =
        CheckReadingsMultiple(with(Reply, 3, "20.00"), &exempt, settings(), {});
    ASSERT_TRUE(evaluation);
    EXPECT_TRUE(evaluation->passed());
    // The exempt employee passes even though the wrist reading of 20.00 is above its 10.00 limit.
    EXPECT_EQ(evaluation->outcome.WristStatus, QStringLiteral("W- "));

    EXPECT_FALSE(CheckReadingsMultiple(Reply, nullptr, settings(), {}));
}

}  // namespace
}  // namespace korvale
