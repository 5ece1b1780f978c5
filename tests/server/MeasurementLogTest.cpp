/*
 * Checks the measurement log's row texts and its grid. MeasurementLogRow turns a date and time, a
 * turn count, an employee, how the station's turn ended and a test outcome into one row of
 * MeasurementLogColumns texts. LogGridRows turns a window height into a row limit, and
 * AddLogGridRow puts a row into a grid under that limit. TestGrid stands in for the grid as a
 * plain table of texts, so each test reads the texts back without a window. Each test builds its
 * own grid and outcomes, and they share only the fixed time Now.
 */
#include "server/MeasurementLog.h"

#include "EmployeeBuilder.h"
#include "common/TestOutcome.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

// The grid's texts as the window keeps them, captions in row 0.
class TestGrid {
public:
    // Starts as the window's grid does, with the captions row and one blank row; AddLogGridRow
    // fills that blank row before it adds any, as the first two additions below show.
    TestGrid() { setRowCount(2); }

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return MeasurementLogColumns; }
    // Growing pads each new row with MeasurementLogColumns empty texts; shrinking drops rows from
    // the end.
    void setRowCount(int rows) { m_rows.resize(size_t(rows), QStringList(MeasurementLogColumns, QString())); }
    // The row index goes through std::vector::at, which throws on a row past the end, so a row the
    // grid lacks fails the test instead of reading beyond it.
    QString text(int row, int column) const { return m_rows.at(size_t(row)).at(column); }
    void setText(int row, int column, const QString& text) { m_rows.at(size_t(row))[column] = text; }

private:
    std::vector<QStringList> m_rows;
};

QStringList texts(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* text : list)
        result.append(QLatin1String(text));
    return result;
}

// A blank row numbered only in its first column, so the scrolling tests can tell which entry sits
// in which grid row.
QStringList entry(int n)
{
    QStringList row(MeasurementLogColumns, QString());
    row[0] = QString::number(n);
    return row;
}

// Builds an outcome from the three straps' statuses and readings; twoDecimal sets the meter flag
// that picks the reading format, two decimals as in 01.50 or one as in 001.5.
TestOutcome outcome(const char* wrist, float w, const char* left, float l, const char* right, float r,
                    bool twoDecimal = true)
{
    TestOutcome test;
    test.WristStatus = QLatin1String(wrist);
    test.LeftStatus = QLatin1String(left);
    test.RightStatus = QLatin1String(right);
    test.WristReading = w;
    test.LeftReading = l;
    test.RightReading = r;
    test.TwoDecimalMeter = twoDecimal ? FlagTrue : FlagFalse;
    return test;
}

const QDateTime Now(QDate(2026, 3, 5), QTime(14, 7, 9));

TEST(MeasurementLog, RowOfAJudgedTurn)
{
    const EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").build();
    struct Case {
        TestOutcome test;
        QStringList columns;  // 5 to 8
    };
    // A status of Llo or Rhi makes the row FAIL ***, while statuses with a dash, as in the fourth
    // case, still pass.
    const Case cases[] = {
        {outcome("Wok", 1.5f, "Lok", 2, "Rok", 3),
         texts({"Pass", "Wok 01.50 Megohms", "Lok 02.00 Megohms", "Rok 03.00 Megohms"})},
        {outcome("Wok", 1.5f, "Llo", 0.5f, "Rok", 3),
         texts({"FAIL ***", "Wok 01.50 Megohms", "Llo 00.50 Megohms", "Rok 03.00 Megohms"})},
        // Over range the reading is left out; a strap not judged keeps its blank.
        {outcome("Wok", 1.5f, "L- ", 2, "Rhi", 100),
         texts({"FAIL ***", "Wok 01.50 Megohms", "L-  02.00 Megohms", "Rhi"})},
        {outcome("W- ", 20, "L- ", 2, "R- ", 3),
         texts({"Pass", "W-  20.00 Megohms", "L-  02.00 Megohms", "R-  03.00 Megohms"})},
        {outcome("Wok", 1.5f, "Lok", 2, "Rok", 1000, false),
         texts({"Pass", "Wok 001.5 Megohms", "Lok 002.0 Megohms", "Rok"})},
    };
    for (const Case& c : cases) {
        // The count passed is 2 and the row shows " 3", the count plus one after a space; the exit
        // case below passes 11 and shows " 12".
        const QStringList row = MeasurementLogRow(Now, 2, jane, StationTurn::Tested, c.test);
        ASSERT_EQ(row.size(), MeasurementLogColumns);
        EXPECT_EQ(row.mid(0, 5), texts({"03-05-2026", "14:07:09", " 3", "Doe, Jane", "PRD-1234"}));
        EXPECT_EQ(row.mid(5), c.columns);
    }
}

TEST(MeasurementLog, ExitsAndCommunicationFailuresFillTheRowWithOneWord)
{
    const EmployeeRecord jane = test::EmployeeBuilder().names("Doe", "Jane").build();
    TestOutcome stale = outcome("Wok", 1.5f, "Lok", 2, "Rok", 3);
    stale.ComFailFlag = FlagTrue;  // the last evaluation at any station failed
    const QStringList comFail(4, QStringLiteral("ComFail"));
    const QStringList out(4, QStringLiteral("Out"));

    // A set ComFailFlag wins over a Tested turn, so all four result columns read ComFail.
    EXPECT_EQ(MeasurementLogRow(Now, 11, jane, StationTurn::Tested, stale).mid(5), comFail);
    EXPECT_EQ(MeasurementLogRow(Now, 11, jane, StationTurn::ComFail, stale).mid(5), comFail);
    // An exit writes Out in all four result columns whatever the outcome holds, even an empty one.
    EXPECT_EQ(MeasurementLogRow(Now, 11, jane, StationTurn::Exit, stale).mid(5), out);
    EXPECT_EQ(MeasurementLogRow(Now, 11, jane, StationTurn::Exit, {}).mid(5), out);
    EXPECT_EQ(MeasurementLogRow(Now, 11, jane, StationTurn::Exit, {}).at(2), QStringLiteral(" 12"));
}

TEST(MeasurementLog, RowsThatFitTheGrid)
{
    struct Case {
        double height;
        double rowHeight;
        int rows;
    };
    // Rows are the height in rows less one for the captions, rounded half to even, then kept
    // between 5 and 100. For example, 240 / 20 = 12 gives 11, 60 / 20 = 3 gives 5, and 10000 / 20
    // = 500 gives 100; a zero row height gives 5.
    const Case cases[] = {
        {12 * 20, 20, 11}, {3 * 20, 20, 5}, {0, 20, 5}, {500 * 20, 20, 100},
        {7.5 * 20, 20, 6},  // 6.5 rounds to the even 6
        {8.5 * 20, 20, 8},  // 7.5 to 8
        {100, 0, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogGridRows(c.height, c.rowHeight), c.rows) << c.height;
}

TEST(MeasurementLog, TheGridGrowsToItsRowsThenScrolls)
{
    TestGrid grid;
    // The first entry goes into the blank row the grid starts with, so the count stays 2; the
    // second entry adds row 2.
    AddLogGridRow(grid, entry(1), 11);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("1"));
    AddLogGridRow(grid, entry(2), 11);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("2"));

    // The limit of 11 counts the captions row, so the tenth entry fills row 10 and the eleventh
    // pushes entry 1 out.
    for (int n = 3; n <= 11; ++n)
        AddLogGridRow(grid, entry(n), 11);
    // The 11th entry scrolled: ten entries below the captions, the oldest gone.
    EXPECT_EQ(grid.rowCount(), 11);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("2"));
    EXPECT_EQ(grid.text(10, 0), QStringLiteral("11"));

    // A smaller window keeps the rows and scrolls at the larger size.
    AddLogGridRow(grid, entry(12), 5);
    EXPECT_EQ(grid.rowCount(), 11);
    // Entry 2 gives way to entry 12 while the count stays 11.
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("3"));
    EXPECT_EQ(grid.text(10, 0), QStringLiteral("12"));
}

TEST(MeasurementLog, AGridWithOnlyItsCaptionsGetsItsFirstRow)
{
    TestGrid grid;
    grid.setRowCount(1);
    // A grid cut to its captions alone gets a row added, and row 0 is left untouched.
    AddLogGridRow(grid, entry(1), 5);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.text(0, 0), QString());
}

}  // namespace
}  // namespace korvale
