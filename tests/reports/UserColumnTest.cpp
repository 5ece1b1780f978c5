#include "reports/UserColumn.h"

#include "EmployeeBuilder.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

QString repeated(char letter, int count)
{
    return QString(count, QLatin1Char(letter));
}

TEST(UserColumn, NamesAndIdShareThirtyFourCharactersAndTheColumnIsAlways41Wide)
{
    struct Case {
        QString last, first, id, expected;
    };
    const Case cases[] = {
        // Short enough: nothing cut, the filler takes up the rest.
        {QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("A-123"),
         QStringLiteral(" Smith, John,                      A-123 ")},
        // A long ID stays whole while the sum fits.
        {QStringLiteral("Abc"), QStringLiteral("Def"), QStringLiteral("B-1234567890123456"),
         QStringLiteral(" Abc, Def,            B-1234567890123456 ")},
        // The first name is short: the last name gives way.
        {repeated('L', 20), repeated('F', 8), repeated('I', 10),
         QStringLiteral(" LLLLLLLLLLLLLLLL, FFFFFFFF,  IIIIIIIIII ")},
        // The last name is short: the first name gives way.
        {repeated('L', 8), repeated('F', 20), repeated('I', 10),
         QStringLiteral(" LLLLLLLL, FFFFFFFFFFFFFFFF,  IIIIIIIIII ")},
        // All long: the ID to 17, the first name to 9, the last name to the rest.
        {repeated('L', 20), repeated('F', 20), repeated('I', 20),
         QStringLiteral(" LLLLLLLL, FFFFFFFFF,  IIIIIIIIIIIIIIIII ")},
        // Exactly 34 is not cut.
        {repeated('L', 10), repeated('F', 10), repeated('I', 14),
         QStringLiteral(" LLLLLLLLLL, FFFFFFFFFF,  IIIIIIIIIIIIII ")},
        // Empty fields.
        {QString(), QString(), QString(), QStringLiteral(" , ,") + QString(37, u' ')},
        // Characters, not bytes, are counted.
        {QStringLiteral("Müller-Lüdenscheid"), QStringLiteral("Zoë"), QStringLiteral("Ä-1"),
         QStringLiteral(" Müller-Lüdenscheid, Zoë,            Ä-1 ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const QString column = FormatNameIdColumn(c.last, c.first, c.id);
        EXPECT_EQ(column, c.expected);
        EXPECT_EQ(column.size(), UserColumnWidth);
    }
}

TEST(UserColumn, AnEmployeesColumnIsMadeOfItsNamesAndId)
{
    const EmployeeRecord employee = test::EmployeeBuilder().names("Doe", "Jane").id("B-7").build();
    EXPECT_EQ(FormatEmployeeColumn(employee), QStringLiteral(" Doe, Jane,                          B-7 "));
}

TEST(UserColumn, RunningNumbersAreRightAlignedAndNeverCut)
{
    EXPECT_EQ(RunningNumber(7, 3), QStringLiteral("  7 "));
    EXPECT_EQ(RunningNumber(1234, 3), QStringLiteral("1234 "));
    EXPECT_EQ(RunningNumber(42, 5), QStringLiteral("   42 "));
    EXPECT_EQ(RunningNumber(123456, 5), QStringLiteral("123456 "));
}

}  // namespace
}  // namespace korvale
