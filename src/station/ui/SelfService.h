#pragma once

#include <functional>

namespace korvale {

class MeterPort;

// The employee's own changes in the test window, made without the administrator: their
// name on the record of their badge (F1 on Cancel), their test password ("Modify
// &Password") and their leave ("Modify &Sick time"). Each change is written to the names
// file at once; the employee under test stays the tested and current employee.

// Shows the leave editor of the employee at CurrentEmployee, modal. The editor belongs to
// employee administration, above the station, which hands it in. It is not a child of the
// test window: a test that ends while the editor is open closes the test window, and the
// editor must outlive it.
using LeaveEditorOpener = std::function<void()>;

// Fills the self-service hooks of the test window.
void InstallSelfService(MeterPort& meter, LeaveEditorOpener openLeaveEditor);

// F1 on the test window's Cancel button: the employee under test puts their own name on
// the record of their badge, which starts again from the new-employee defaults; the test
// window then closes.
void RenameTestedEmployee(MeterPort& meter);

// A new test password for the employee under test, asked twice; stored hashed.
void PasswordBut_Click(MeterPort& meter);

// The leave editor for the employee under test, behind the employee password.
void VacationBut_Click(MeterPort& meter, const LeaveEditorOpener& openLeaveEditor);

}  // namespace korvale
