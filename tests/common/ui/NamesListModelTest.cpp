// The name list of the main window, shown in a list view.
#include "common/NamesListModel.h"

#include "../NamesTestData.h"
#include "TestProgram.h"

#include <QListView>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace korvale {
namespace {

// Clears the table before appending, so each case starts from exactly `employees` sample employees
// whatever an earlier case left, then rebuilds the list from them.
void fill(Program& program, int employees)
{
    program.employees.clear();
    for (int i = 0; i < employees; ++i)
        program.employees.append(test::sampleEmployee(i));
    FillNamesList(program.names());
}

// The list shown in `view` as the main window shows it.
void showIn(QListView& view, NamesListModel& list)
{
    view.setUniformItemSizes(true);
    // `setModel` gives the view a selection model of its own, so the list's selection model is set
    // after it; otherwise the selection the list makes would not be the one the view shows.
    view.setModel(&list);
    view.setSelectionModel(list.selectionModel());
}

QString row(const NamesListModel& list, int r)
{
    // `data` with no role asks for the display text, which is the numbered name the view shows.
    return list.data(list.index(r)).toString();
}

// The list always has at least one row past the employees. From 0 to 59 employees it is one empty
// row, e.g. 59 employees give 60 rows. From 60 on there are two: an empty row, then one of three
// spaces, e.g. 60 employees give rows 0–59 for names, 60 empty and 61 "   ".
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
            // At 60 and more, the row just past the last employee is the empty one, so the spaced
            // row is never directly under a name.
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
    // Up to five digits, the number is padded to six characters before ". ", so 1 becomes five
    // spaces and "1".
    EXPECT_EQ(row(t.program.nameList, 0), QStringLiteral("     1. Doe, Jane"));

    // Wider numbers take more room.
    fill(t.program, EmployeeTable::Capacity);
    // A sixth digit widens the text instead of being cut: 99999 keeps one leading space, and
    // 100000 still gets one, making seven characters.
    EXPECT_EQ(row(t.program.nameList, 99998), QStringLiteral(" 99999. ") + t.program.employees[99998].EmpFullName);
    EXPECT_EQ(row(t.program.nameList, 99999), QStringLiteral(" 100000. ") + t.program.employees[99999].EmpFullName);
}

// The list keeps the names it copied at the last refill: renaming and removing employees in the
// table change no row until `FillNamesList` runs again.
TEST(NamesList, TheListShowsTheNamesAsTheyWereAtTheRefill)
{
    test::TestProgram t;
    fill(t.program, 3);
    t.program.employees[1].EmpFullName = QStringLiteral("Changed, Later");
    t.program.employees.removeAt(0);
    // Employee 0 is already gone from the table, yet row 1 still shows the old employee 1 numbered
    // 2.
    EXPECT_EQ(row(t.program.nameList, 1), QStringLiteral("     2. ") + test::sampleEmployee(1).EmpFullName);
    FillNamesList(t.program.names());
    EXPECT_EQ(row(t.program.nameList, 0), QStringLiteral("     1. Changed, Later"));
}

// A station's rewrite of one employee, and the re-read after it, refill the list at a test:
// with 100,000 employees only the rows whose names changed may be touched, not the whole list.
TEST(NamesList, ARefillTouchesOnlyTheRowsWhoseNamesChanged)
{
    // Each case changes the table of 100 employees and states which model signals the refill may
    // send.
    const struct {
        const char* what;
        std::function<void(EmployeeTable&)> change;
        // How many `modelReset` signals are expected.
        int resets;
        std::vector<std::pair<int, int>> changedRows;  // first and last row of each change told
    } cases[] = {
        {"nothing", [](EmployeeTable&) {}, 0, {}},
        {"a field that is not shown", [](EmployeeTable& table) { table[40].EmpCertWarning = 3; }, 0, {}},
        {"one name",
         [](EmployeeTable& table) { table[40].EmpFullName = QStringLiteral("Renamed, Jo"); },
         0,
         {{40, 40}}},
        {"two neighbours and one further on",
         [](EmployeeTable& table) {
             // Rows 3 and 4 are neighbours and must arrive as one range (3, 4); row 90 comes as a
             // range of its own.
             table[3].EmpFullName = QStringLiteral("Renamed, Al");
             table[4].EmpFullName = QStringLiteral("Renamed, Bo");
             table[90].EmpFullName = QStringLiteral("Renamed, Cy");
         },
         0,
         {{3, 4}, {90, 90}}},
        {"an employee added", [](EmployeeTable& table) { table.append(test::sampleEmployee(100)); }, 1, {}},
        {"an employee removed", [](EmployeeTable& table) { table.removeAt(7); }, 1, {}},
    };
    // A fresh program and view for each case, so signal counts and selection from earlier cases
    // cannot carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestProgram t;
        NamesListModel& list = t.program.nameList;
        QListView view;
        showIn(view, list);
        // Filled before the signals are connected, so the first fill's reset is not counted.
        fill(t.program, 100);
        int resets = 0;
        std::vector<std::pair<int, int>> changedRows;
        QObject::connect(&list, &QAbstractItemModel::modelReset, [&] { ++resets; });
        QObject::connect(&list, &QAbstractItemModel::dataChanged,
                         [&](const QModelIndex& first, const QModelIndex& last) {
                             changedRows.emplace_back(first.row(), last.row());
                         });
        c.change(t.program.employees);
        FillNamesList(t.program.names());
        EXPECT_EQ(resets, c.resets);
        EXPECT_EQ(changedRows, c.changedRows);
        // The rows must show the new names too, so a refill that sends no signal still has to
        // update its text. `ASSERT` ends the case at the first wrong row.
        for (int r = 0; r < int(t.program.employees.EmployeeCount()); ++r)
            ASSERT_TRUE(row(list, r).endsWith(t.program.employees[r].EmpFullName)) << r;
        // Whether the refill reset the model or only told of changed rows, row 0 ends up current
        // and selected.
        EXPECT_EQ(view.currentIndex().row(), 0);
        EXPECT_TRUE(view.selectionModel()->isRowSelected(0, {}));
    }
}

TEST(NamesList, AViewShowsTheListWithTheFirstEmployeeSelected)
{
    test::TestProgram t;
    NamesListModel& list = t.program.nameList;
    QListView view;
    showIn(view, list);
    // Sized and shown so the view lays out its items and `indexAt` finds the top row.
    view.resize(300, 400);
    view.show();

    fill(t.program, 100);
    t.program.employees.CurrentEmployee = 7;
    FillNamesList(t.program.names());
    // The refill moves the current employee back to the first one, whatever it was before.
    EXPECT_EQ(t.program.employees.CurrentEmployee, 0);
    // 100 employees give 102 rows, since from 60 employees on two rows follow the names.
    EXPECT_EQ(view.model()->rowCount(), 102);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(0, {}));
    EXPECT_EQ(view.model()->data(view.indexAt(QPoint(5, 5))).toString().left(8), QStringLiteral("     1. "));

    fill(t.program, 0);
    // With no employees only the empty row is left, and nothing is selected.
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_EQ(view.model()->rowCount(), 1);
}

}  // namespace
}  // namespace korvale
