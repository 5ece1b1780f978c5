// The name list of the main window, shown in a list view.
#include "common/NamesListModel.h"

#include "../NamesTestData.h"
#include "TestProgram.h"

#include <QListView>

#include <gtest/gtest.h>

namespace korvale {
namespace {

void fill(Program& program, int employees)
{
    program.employees.clear();
    for (int i = 0; i < employees; ++i)
        program.employees.append(test::sampleEmployee(i));
    FillNamesList(program.names());
}

QString row(const NamesListModel& list, int r)
{
    return list.data(list.index(r)).toString();
}

TEST(NamesList, RowsAfterTheEmployees)
{
    test::TestProgram t;
    const NamesListModel& list = t.program.nameList;
    const struct {
        int employees;
        int rows;
        const char* lastRow;
    } cases[] = {{0, 1, ""}, {1, 2, ""}, {59, 60, ""}, {60, 62, "   "}, {61, 63, "   "}};
    for (const auto& c : cases) {
        fill(t.program, c.employees);
        EXPECT_EQ(list.rowCount(), c.rows) << c.employees;
        EXPECT_EQ(row(list, c.rows - 1), QString::fromLatin1(c.lastRow)) << c.employees;
        if (c.employees >= 60) {
            EXPECT_EQ(row(list, c.employees), QString()) << c.employees;
        }
    }
}

TEST(NamesList, RowsAreNumberedFromOne)
{
    test::TestProgram t;
    t.program.employees.append(test::sampleEmployee(0));
    t.program.employees[0].EmpFullName = QStringLiteral("Doe, Jane");
    FillNamesList(t.program.names());
    EXPECT_EQ(row(t.program.nameList, 0), QStringLiteral("     1. Doe, Jane"));

    // Wider numbers take more room.
    fill(t.program, EmployeeTable::Capacity);
    EXPECT_EQ(row(t.program.nameList, 99998), QStringLiteral(" 99999. ") + t.program.employees[99998].EmpFullName);
    EXPECT_EQ(row(t.program.nameList, 99999), QStringLiteral(" 100000. ") + t.program.employees[99999].EmpFullName);
}

TEST(NamesList, TheListShowsTheNamesAsTheyWereAtTheRefill)
{
    test::TestProgram t;
    fill(t.program, 3);
    t.program.employees[1].EmpFullName = QStringLiteral("Changed, Later");
    t.program.employees.removeAt(0);
    EXPECT_EQ(row(t.program.nameList, 1), QStringLiteral("     2. ") + test::sampleEmployee(1).EmpFullName);
    FillNamesList(t.program.names());
    EXPECT_EQ(row(t.program.nameList, 0), QStringLiteral("     1. Changed, Later"));
}

TEST(NamesList, AViewShowsTheListWithTheFirstEmployeeSelected)
{
    test::TestProgram t;
    NamesListModel& list = t.program.nameList;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&list);
    view.setSelectionModel(list.selectionModel());
    view.resize(300, 400);
    view.show();

    fill(t.program, 100);
    t.program.employees.CurrentEmployee = 7;
    FillNamesList(t.program.names());
    EXPECT_EQ(t.program.employees.CurrentEmployee, 0);
    EXPECT_EQ(view.model()->rowCount(), 102);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(view.model()->data(view.indexAt(QPoint(5, 5))).toString().left(8), QStringLiteral("     1. "));

    fill(t.program, 0);
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_EQ(view.model()->rowCount(), 1);
}

}  // namespace
}  // namespace korvale
