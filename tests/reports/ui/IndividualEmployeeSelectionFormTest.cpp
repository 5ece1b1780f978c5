// The employee selection window: the list of every employee and what each button answers.
#include "reports/ui/IndividualEmployeeSelectionForm.h"

#include "EmployeeBuilder.h"
#include "common/EmployeeTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace korvale {
namespace {

// Builds the same three records in the same order on every call, so the indexes 0, 1 and 2 used by
// the cases always name the same employees, and a test that rewrites its own table leaves the next
// test's table untouched.
EmployeeTable threeEmployees()
{
    EmployeeTable employees;
    employees.append(test::EmployeeBuilder().names("Smith", "John").id("A-1").build());
    employees.append(test::EmployeeBuilder().names("Doe", "Jane").id("B-7").build());
    employees.append(test::EmployeeBuilder().names("Poe", "Ed").id("A-99").build());
    return employees;
}

TEST(IndividualEmployeeSelectionForm, ListsEveryEmployeeInTableOrderWithNoneChosen)
{
    const EmployeeTable employees = threeEmployees();
    // The form is only built, not shown: the combo box is filled at construction with each entry
    // written as last name, comma, first name. Its text starts empty, so an OK with nothing picked
    // answers for all employees, as the nothing-chosen case below shows.
    IndividualEmployeeSelectionForm form(employees);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Individual Employee Selection Window"));
    ASSERT_EQ(form.EmployeeSelectionCombo->count(), 3);
    EXPECT_EQ(form.EmployeeSelectionCombo->itemText(0), QStringLiteral("Smith, John"));
    EXPECT_EQ(form.EmployeeSelectionCombo->itemText(2), QStringLiteral("Poe, Ed"));
    EXPECT_TRUE(form.EmployeeSelectionCombo->currentText().isEmpty());
}

TEST(IndividualEmployeeSelectionForm, EachButtonAnswersForOneEmployeeEveryEmployeeOrNone)
{
    enum Action { PickAndOk, TypeAndOk, All, Cancel, CloseBox };
    // Each row drives one way of leaving the window; in a row that expects no answer, the name and
    // index are never compared.
    const struct {
        const char* name;
        Action action;
        int pick;
        const char* typed;
        bool answered;
        const char* employeeName;
        qint32 index;
    } cases[] = {
        {"an entry picked", PickAndOk, 1, nullptr, true, "Doe, Jane", 1},
        {"an entry typed", TypeAndOk, -1, "Poe, Ed", true, "Poe, Ed", 2},
        {"a name that is no entry", TypeAndOk, -1, "Roe, Rick", true, "Roe, Rick", ReportParameters::NoSuchEmployee},
        {"nothing chosen", TypeAndOk, -1, "", true, "", ReportParameters::AllEmployees},
        {"All, an entry picked", All, 1, nullptr, true, "", ReportParameters::AllEmployees},
        {"Cancel", Cancel, 1, nullptr, false, "", 0},
        {"the close box", CloseBox, 1, nullptr, false, "", 0},
    };
    const EmployeeTable employees = threeEmployees();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IndividualEmployeeSelectionForm form(employees);
        form.show();
        // A pick of -1 leaves the combo box as it was built. Typed text goes in after any pick,
        // through the line edit, so it replaces whatever the pick showed.
        if (c.pick >= 0)
            form.EmployeeSelectionCombo->setCurrentIndex(c.pick);
        if (c.typed)
            form.EmployeeSelectionCombo->lineEdit()->setText(QString::fromLatin1(c.typed));
        switch (c.action) {
        case PickAndOk:
        case TypeAndOk:
            form.OKBut->click();
            break;
        case All:
            form.AllBut->click();
            break;
        case Cancel:
            form.CancelBut->click();
            break;
        case CloseBox:
            form.close();
            break;
        }

        // An earlier report was for someone else.
        ReportParameters earlier;
        // The earlier parameters carry another name and index 0, so every expected value proves
        // the answer overwrote both fields. The All row, for one, expects an empty name although
        // entry 1 was picked.
        earlier.ReportEmployeeName = QStringLiteral("Smith, John");
        earlier.ReportEmployeeIndex = 0;
        const std::optional<ReportParameters> answer = form.answer(earlier);
        ASSERT_EQ(answer.has_value(), c.answered);
        if (answer) {
            EXPECT_EQ(answer->ReportEmployeeName, QString::fromLatin1(c.employeeName));
            EXPECT_EQ(answer->ReportEmployeeIndex, c.index);
        }
    }
}

// The table is read again while the window is open, in another order or without the employee
// picked: the answer names the employee picked where the table holds them now, or no employee.
TEST(IndividualEmployeeSelectionForm, AnEmployeePickedIsFoundAgainInATableReadWhileTheWindowWasOpen)
{
    const struct {
        const char* what;
        std::vector<int> reRead;  // of the three, in the order read again
        qint32 index;
    } cases[] = {
        {"read in another order", {2, 0, 1}, 2},
        {"read without the employee", {0, 2}, ReportParameters::NoSuchEmployee},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Not const: the records are replaced after the form is built and before OK. The expected
        // index therefore shows that the answer looks the picked name up in the table as it then
        // stands.
        EmployeeTable employees = threeEmployees();
        const std::vector<EmployeeRecord> before = employees.records();
        IndividualEmployeeSelectionForm form(employees);
        // Entry 1 is the second record. Read again as {2, 0, 1}, it sits at position 2, the
        // expected index. Read as {0, 2}, it is gone, so the index is NoSuchEmployee while the
        // name is still given.
        form.EmployeeSelectionCombo->setCurrentIndex(1);
        std::vector<EmployeeRecord> reRead;
        for (const int i : c.reRead)
            reRead.push_back(before[size_t(i)]);
        employees.records() = reRead;
        form.OKBut->click();

        // Default earlier parameters: after an OK, the answer does not depend on them.
        const std::optional<ReportParameters> answer = form.answer({});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->ReportEmployeeName, QStringLiteral("Doe, Jane"));
        EXPECT_EQ(answer->ReportEmployeeIndex, c.index);
    }
}

}  // namespace
}  // namespace korvale
