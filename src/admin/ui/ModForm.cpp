/*
 * Edits the names table one employee at a time. The boxes show the record at ShownIndex, and
 * m_shown keeps a copy of that record as it was shown, so each action can find the same employee
 * again by ID and badge after the names file has been read underneath it. Append, Insert and
 * Modify parse the boxes and write through WriteNamesFile, whose callback locates the target
 * afresh in the table it is given. They then read the file back and move to the stored record.
 * Cancel and scroll moves first offer to store unsaved edits, and m_settingScroll, m_movingRecord
 * and m_askedDuringMove keep scroll changes made by the code, or by a held arrow, from starting
 * that offer again.
 */
#include "admin/ui/ModForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "admin/ui/LeaveStatusFrame.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/Retry.h"
#include "platform/UserInteraction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace korvale {

namespace {

// Adds a labelled row and returns the box so the caller can keep it as a member.
QLineEdit* addBox(QFormLayout* form, const QString& label)
{
    auto* box = new QLineEdit;
    AddPlainRow(*form, label, box);
    return box;
}

QString fullNameOf(const EmployeeRecord& r)
{
    // Joined with one space, for the questions and messages.
    return r.EmpFirstName + QLatin1Char(' ') + r.EmpLastName;
}

// The position nearest to `position` that the table has; 0 when it is empty.
qint32 nearestPosition(const EmployeeTable& employees, qint32 position)
{
    // Example: with 3 employees, 5 becomes 2 and -1 becomes 0. With none, max(0, -1) makes the
    // upper bound 0, so every position becomes 0.
    return std::clamp(position, 0, std::max(0, employees.EmployeeCount() - 1));
}

// Where the employee with this ID and badge stands now; when it is gone, the position nearest
// to where it was.
qint32 positionOrNearest(const EmployeeTable& employees, qint32 wasAt, const QString& id, const QString& badge)
{
    // A negative result from PositionNow means no employee matches that ID and badge.
    const qint32 found = PositionNow(employees, wasAt, id, badge);
    return found >= 0 ? found : nearestPosition(employees, wasAt);
}

}  // namespace

ModForm::ModForm(Program& program, ShowInViewer viewer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
{
    setWindowTitle(QStringLiteral("Modify Names"));

    auto* user = new QGroupBox(QStringLiteral("User Information"));
    auto* names = new QFormLayout;
    LastNameText = addBox(names, QStringLiteral("Last Name:"));
    FirstNameText = addBox(names, QStringLiteral("First Name:"));
    GroupText = addBox(names, QStringLiteral("Grp:"));
    IDText = addBox(names, QStringLiteral("ID:"));
    BadgeText = addBox(names, QStringLiteral("Badge:"));

    auto* straps = new QGroupBox(QStringLiteral("Strap Parameters"));
    auto* limits = new QFormLayout(straps);
    WristLoText = addBox(limits, QStringLiteral("Wrist Low Megs:"));
    WristHiText = addBox(limits, QStringLiteral("Wrist Hi Megs:"));
    FootLoText = addBox(limits, QStringLiteral("Foot Low Megs:"));
    FootHiText = addBox(limits, QStringLiteral("Foot Hi Megs:"));
    WristCheck1 = new QCheckBox(QStringLiteral("Wrist Strap?"));
    FootCheck1 = new QCheckBox(QStringLiteral("Foot Straps?"));
    limits->addRow(WristCheck1);
    limits->addRow(FootCheck1);

    auto* certification = new QGroupBox(QStringLiteral("Certification"));
    auto* cert = new QFormLayout(certification);
    CertificationTypeText = addBox(cert, QStringLiteral("Type"));
    CertificationDateText = addBox(cert, QStringLiteral("Expiration Date"));

    LeaveFrame = new LeaveStatusFrame(program, m_viewer);
    // The frame asks this window each time, so its summary follows the employee as found again
    // after any re-read, not just ShownIndex.
    LeaveFrame->shownEmployee = [this] { return shownEmployee(); };

    auto* top = new QHBoxLayout;
    top->addLayout(names);
    top->addWidget(straps);
    top->addWidget(certification);
    auto* userLayout = new QVBoxLayout(user);
    userLayout->addLayout(top);
    userLayout->addWidget(LeaveFrame);

    UserNumText = new QLineEdit;
    UserNumScroll = new QScrollBar(Qt::Vertical);
    // A click in the trough moves ten employees.
    UserNumScroll->setPageStep(10);
    auto* line = new QVBoxLayout;
    line->addWidget(new PlainLabel(QStringLiteral("Line")));
    line->addWidget(UserNumText);
    line->addWidget(UserNumScroll, 1);

    AppendBut = new QPushButton(QStringLiteral("Append"));
    InsertBut = new QPushButton(QStringLiteral("Insert"));
    ModifyBut = new QPushButton(QStringLiteral("&Modify"));
    DeleteBut = new QPushButton(QStringLiteral("Delete"));
    CancelBut = new QPushButton(QStringLiteral("&Cancel"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {AppendBut, InsertBut, ModifyBut, DeleteBut, CancelBut}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Enter and Esc both press Cancel, which asks before unsaved edits are dropped.
    CancelBut->setDefault(true);

    auto* body = new QHBoxLayout;
    body->addWidget(user, 1);
    body->addLayout(line);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(AppendBut, &QPushButton::clicked, this, &ModForm::AppendBut_Click);
    connect(InsertBut, &QPushButton::clicked, this, &ModForm::InsertBut_Click);
    connect(ModifyBut, &QPushButton::clicked, this, &ModForm::ModifyBut_Click);
    connect(DeleteBut, &QPushButton::clicked, this, &ModForm::DeleteBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &ModForm::CancelBut_Click);
    connect(UserNumScroll, &QScrollBar::valueChanged, this, &ModForm::UserNumScroll_Change);
    FitToDesktop(this);
}

void ModForm::Form_Load()
{
    EmployeeTable& employees = m_program.employees;
    // A negative current employee opens the editor on the first line.
    if (employees.CurrentEmployee < 0)
        employees.CurrentEmployee = 0;
    ShownIndex = employees.CurrentEmployee;
    // Remembered before the read, so readNamesFileKeepingShown can follow that employee if the
    // read moves it.
    rememberShown();
    readNamesFileKeepingShown();
    // The range is set before the value, so setValue is not clamped to a stale range.
    setScrollRange();
    ShowEmployeeRecord();
    setScrollValue(ShownIndex);
}

void ModForm::ShowEmployeeRecord()
{
    const EmployeeTable& employees = m_program.employees;
    // A position past the table would show what a deleted employee left there.
    ShownIndex = nearestPosition(employees, ShownIndex);
    const EmployeeRecord none;
    // On an empty table the boxes show a default record instead of reading out of range.
    const EmployeeRecord& shown = employees.isValidPosition(ShownIndex) ? employees[ShownIndex] : none;
    setBoxes(EmployeeRecordBoxes(shown, m_program.formats));
    // m_shown is cleared when the table is empty, so later actions have no employee to follow.
    rememberShown();
    setLineBox();
}

void ModForm::ConfirmUnsavedChanges()
{
    const EmployeeRecord* shown = shownEmployee();
    if (!shown) {
        // When the shown employee has vanished and the boxes differ from it, there is nowhere to
        // store the edits, so the user is told rather than asked.
        if (m_shown && BoxesChangeRecord(boxes(), *m_shown, m_program.formats)) {
            beforeAsking();
            tellShownGone(QStringLiteral(", so the changes in this window were not stored."));
        }
        return;
    }
    // Against the employee as the boxes were filled: a re-read that changed it is no edit.
    if (!BoxesChangeRecord(boxes(), *m_shown, m_program.formats))
        return;
    beforeAsking();
    // Yes runs the whole Modify path with all its checks and questions; No drops the edits.
    if (m_program.ui.messageBox(QStringLiteral("Apply data modifications? (The Modify button has not been clicked.)"),
                                BoxButtons::YesNo, BoxIcon::Question)
        == BoxAnswer::Yes)
        ModifyBut_Click();
}

void ModForm::AppendBut_Click()
{
    addEmployee(false);
}

void ModForm::InsertBut_Click()
{
    addEmployee(true);
}

void ModForm::ModifyBut_Click()
{
    const NamesStore names = m_program.names();
    const MessageCentre messages = m_program.messages();
    UserInteraction& ui = m_program.ui;
    EmployeeTable& employees = m_program.employees;

    // On a station server the names check reads the file while the editor is open: boxes stored
    // over an employee that changed meanwhile would undo that change.
    if (NamesFileChangedOnDisk(names) || shownChangedMeanwhile()) {
        ui.messageBox(QStringLiteral("The names.txt file has been modified by someone else while you were editing "
                                     "it.  Please close the Modify Names window and try again."),
                      BoxButtons::Ok);
        // Reads the file so the table matches it again, then closes without storing.
        ReadNamesFile(names, messages);
        closeWindow();
        return;
    }
    // With no employees there is nothing to overwrite; Append is the way to add the first one.
    if (employees.EmployeeCount() < 1) {
        ui.messageBox(QStringLiteral("There are no users entered. Click Append to add users."), BoxButtons::Ok);
        ShowOutcome(messages, NamesToWrite(employees));
        return;
    }
    // The Line box as it was filled means the employee shown, wherever a re-read has put it.
    const bool lineOfShown = m_shown && UserNumText->text() == m_shownLine;
    // line is read from the box only when the box was edited; otherwise it is set from ShownIndex
    // after the questions.
    qint32 line = 0;
    EmployeeEntry entry;
    // ReadLineBox is skipped when the box still holds the shown line; either failed parse shows
    // its message and stores nothing.
    if ((!lineOfShown && !ShowOutcome(messages, ReadLineBox(UserNumText->text(), employees.EmployeeCount(), line)))
        || !ShowOutcome(messages, ReadEmployeeBoxes(boxes(), m_program.formats, m_program.clock.today(), entry)))
        return;
    const EmployeeRecord* shown = shownEmployee();
    // The Line box was left alone, but its employee can no longer be found, so there is nothing to
    // store into.
    if (lineOfShown && !shown) {
        tellShownGone(QStringLiteral(", so nothing was stored."));
        return;
    }
    // A changed first or last name is asked about first; answering No closes the whole window
    // without storing.
    if (shown && (LastNameText->text() != shown->EmpLastName || FirstNameText->text() != shown->EmpFirstName)
        && ui.messageBox(QStringLiteral("Do you want to modify ") + fullNameOf(*shown), BoxButtons::YesNo,
                         BoxIcon::Question)
               != BoxAnswer::Yes) {
        closeWindow();
        return;
    }
    // Events run while a question is open; the table may have been read again meanwhile.
    shown = shownEmployee();
    if (lineOfShown) {
        if (!shown) {
            tellShownGone(QStringLiteral(", so nothing was stored."));
            return;
        }
        line = ShownIndex + 1;
    }
    const qint32 target = line - 1;
    // A line that is out of range after a re-read stores nothing and shows no message.
    if (!employees.isValidPosition(target))
        return;
    // Copied now, because the question below lets events run that may read the table again.
    const EmployeeRecord before = std::as_const(employees)[target];
    // The Line box may name another employee than the one shown: that one would be overwritten.
    if ((!shown || target != ShownIndex)
        && ui.messageBox(QStringLiteral("Line ") + QString::number(line) + QStringLiteral(" holds ")
                             + fullNameOf(before)
                             + QStringLiteral(", not the employee shown.  Do you want to store the boxes into line ")
                             + QString::number(line) + QStringLiteral("?"),
                         BoxButtons::YesNo, BoxIcon::Question)
               != BoxAnswer::Yes)
        return;
    // The entry is judged against the record it will replace.
    if (!ShowOutcome(messages, CheckEntryFits(entry, before)))
        return;

    // stored is the expected result, used to find the employee again after the write.
    EmployeeRecord stored = before;
    StoreEmployeeEntry(stored, entry);
    const bool written = WriteNamesFile(names, messages, [&](EmployeeTable& table) {
        // The table given to the write may differ from the one read here; the target is found
        // again by its old ID and badge, and false abandons the write when it is gone.
        const qint32 at = PositionNow(table, target, before.EmpId, before.EmpBadge);
        if (at < 0)
            return false;
        StoreEmployeeEntry(table[at], entry);
        return true;
    });
    // The boxes keep what was typed.
    showStored(written, stored, target);
}

void ModForm::DeleteBut_Click()
{
    EmployeeTable& employees = m_program.employees;
    // Refreshes the table before deleting and keeps following the shown employee; with an empty
    // table there is no read.
    if (employees.EmployeeCount() > 0)
        readNamesFileKeepingShown();
    const EmployeeRecord* shown = shownEmployee();
    if (!shown) {
        // The user is told only when an employee had been shown; an empty editor just returns.
        if (m_shown)
            tellShownGone(QStringLiteral(", so it was not deleted."));
        return;
    }
    if (m_program.ui.messageBox(QStringLiteral("Do you want to delete ") + fullNameOf(*shown), BoxButtons::YesNo,
                                BoxIcon::Question)
        != BoxAnswer::Yes)
        return;
    // Events run while a question is open; the table may have been read again meanwhile.
    if (!shownEmployee()) {
        tellShownGone(QStringLiteral(", so it was not deleted."));
        return;
    }
    // Deletes by the remembered record at the index that shownEmployee just refreshed.
    DeleteEmployee(m_program.names(), m_program.messages(), *m_shown, ShownIndex);
    // ShowEmployeeRecord clamps the index, so deleting the last line shows the new last one.
    ShowEmployeeRecord();
    setScrollRange();
    setScrollValue(ShownIndex);
}

void ModForm::CancelBut_Click()
{
    ConfirmUnsavedChanges();
    // Closes even when the user answered No to storing.
    closeWindow();
}

void ModForm::UserNumScroll_Change(int value)
{
    // Ignores changes made by setScrollRange and setScrollValue themselves.
    if (m_settingScroll)
        return;
    // The scroll bar's arrow repeats while it is held, under the question too: a move that
    // comes while the question is open is not the administrator's, and asking again would
    // store the boxes into whoever is shown by then.
    const ReentryGuard moving(m_movingRecord);
    if (!moving.granted())
        return;
    ConfirmUnsavedChanges();
    // When a question was asked, the held arrow gets its release on a later pass of the event
    // loop, after this handler has returned.
    if (std::exchange(m_askedDuringMove, false))
        QTimer::singleShot(0, UserNumScroll, [this] { releaseScrollArrow(); });
    // Storing from the question may have closed the window, as Modify does on a clash; the move
    // then stops.
    if (m_closed)
        return;
    // value is 0-based, like ShownIndex.
    ShownIndex = value;
    ShowEmployeeRecord();
    // Moves refused meanwhile left the scroll bar elsewhere.
    setScrollValue(ShownIndex);
}

EmployeeBoxes ModForm::boxes() const
{
    // Gathers every box, those of the leave frame and its calendar string too, since these are
    // what BoxesChangeRecord compares.
    EmployeeBoxes b;
    b.LastNameText = LastNameText->text();
    b.FirstNameText = FirstNameText->text();
    b.GroupText = GroupText->text();
    b.IDText = IDText->text();
    b.BadgeText = BadgeText->text();
    b.WristLoText = WristLoText->text();
    b.WristHiText = WristHiText->text();
    b.FootLoText = FootLoText->text();
    b.FootHiText = FootHiText->text();
    b.WristCheck1 = WristCheck1->isChecked();
    b.FootCheck1 = FootCheck1->isChecked();
    b.StatusText = LeaveFrame->StatusText->text();
    b.StatusStartDateText = LeaveFrame->StatusStartDateText->text();
    b.StatusStopDateText = LeaveFrame->StatusStopDateText->text();
    b.CertificationTypeText = CertificationTypeText->text();
    b.CertificationDateText = CertificationDateText->text();
    b.LeaveCalendar = LeaveFrame->LeaveCalendar;
    return b;
}

void ModForm::setBoxes(const EmployeeBoxes& b)
{
    LastNameText->setText(b.LastNameText);
    FirstNameText->setText(b.FirstNameText);
    GroupText->setText(b.GroupText);
    IDText->setText(b.IDText);
    BadgeText->setText(b.BadgeText);
    WristLoText->setText(b.WristLoText);
    WristHiText->setText(b.WristHiText);
    FootLoText->setText(b.FootLoText);
    FootHiText->setText(b.FootHiText);
    WristCheck1->setChecked(b.WristCheck1);
    FootCheck1->setChecked(b.FootCheck1);
    LeaveFrame->StatusText->setText(b.StatusText);
    LeaveFrame->StatusStartDateText->setText(b.StatusStartDateText);
    LeaveFrame->StatusStopDateText->setText(b.StatusStopDateText);
    CertificationTypeText->setText(b.CertificationTypeText);
    CertificationDateText->setText(b.CertificationDateText);
    LeaveFrame->LeaveCalendar = b.LeaveCalendar;
}

void ModForm::keyPressEvent(QKeyEvent* event)
{
    // Esc goes through Cancel, so unsaved edits are offered before closing instead of QDialog's
    // plain reject.
    if (event->key() == Qt::Key_Escape) {
        CancelBut->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModForm::addEmployee(bool insert)
{
    const NamesStore names = m_program.names();
    const MessageCentre messages = m_program.messages();
    EmployeeTable& employees = m_program.employees;

    // Asked before anything else, even when the add fails later. Yes sets the working calendar to
    // AttendanceLength copies of 'A', which the boxes then carry into the new record.
    if (m_program.ui.messageBox(QStringLiteral("Do you want to clear the yearly leave status for this person?"),
                                BoxButtons::YesNo, BoxIcon::Question)
        == BoxAnswer::Yes)
        LeaveFrame->LeaveCalendar = QString(AttendanceLength, QLatin1Char('A'));
    if (employees.EmployeeCount() > 0)
        readNamesFileKeepingShown();
    const qint32 count = employees.EmployeeCount();
    // Checked after the re-read, so it counts what the file holds now.
    if (count >= EmployeeTable::Capacity) {
        ShowMessage(messages,
                    QStringLiteral("The names list holds ") + QString::number(EmployeeTable::Capacity)
                        + QStringLiteral(" employees, as many as it can.  Please delete one before adding another."),
                    0);
        return;
    }
    // Append goes after the last employee. For Insert, with count 3 and "2" in the Line box, line
    // becomes 2 and at below becomes 1, before the second employee.
    qint32 line = count + 1;
    if (insert && count > 0 && !ShowOutcome(messages, ReadLineBox(UserNumText->text(), count, line)))
        return;
    EmployeeEntry entry;
    if (!ShowOutcome(messages, ReadEmployeeBoxes(boxes(), m_program.formats, m_program.clock.today(), entry)))
        return;
    // A new employee starts from an empty record: no password or warning count of another one.
    EmployeeRecord added;
    if (!ShowOutcome(messages, CheckEntryFits(entry, added)))
        return;
    StoreEmployeeEntry(added, entry);

    // Insert into an empty table acts as Append.
    const bool beforeAnother = insert && count > 0;
    const qint32 at = beforeAnother ? line - 1 : count;
    // The employee now on that line is remembered by ID and badge so the insert can find them in
    // the table the write provides.
    const QString nextId = beforeAnother ? std::as_const(employees)[at].EmpId : QString();
    const QString nextBadge = beforeAnother ? std::as_const(employees)[at].EmpBadge : QString();
    employees.GrowEmployeeArrays();
    const bool written = WriteNamesFile(names, messages, [&](EmployeeTable& table) {
        // Checked again inside the write, since the table it gets may hold more employees than
        // counted above.
        if (table.EmployeeCount() >= EmployeeTable::Capacity)
            return false;
        // Inserted before the employee on that line, wherever a re-read has put them.
        const qint32 where = beforeAnother ? PositionNow(table, at, nextId, nextBadge) : table.EmployeeCount();
        if (where < 0)
            return false;
        std::vector<EmployeeRecord>& records = table.records();
        records.insert(records.begin() + where, added);
        return true;
    });
    // at is where the new employee should stand; showStored finds it there or by its ID and badge.
    showStored(written, added, at);
}

void ModForm::readNamesFileKeepingShown()
{
    // Without a names file the editor opens empty at once: its Append makes the file.
    ReadNamesFileIfThere(m_program.names(), m_program.messages());
    // Keeps ShownIndex on the boxes' employee, or on the nearest valid position when that employee
    // is gone.
    if (m_shown)
        ShownIndex = positionOrNearest(m_program.employees, ShownIndex, m_shown->EmpId, m_shown->EmpBadge);
}

void ModForm::tellShownGone(const QString& consequence)
{
    // Dereferences m_shown, so callers call this only when it is set.
    ShowMessage(m_program.messages(),
                QStringLiteral("Could not find ") + fullNameOf(*m_shown)
                    + QStringLiteral(" in the names.txt file, which was read again while this window was open")
                    + consequence,
                0);
}

void ModForm::showStored(bool written, const EmployeeRecord& stored, qint32 wasAt)
{
    const EmployeeTable& employees = m_program.employees;
    EmployeeRecord identity = stored;
    // When the write or the read back fails, the stored record itself is searched for; otherwise
    // RecordAfterReadBack gives the record as it should read after that round trip.
    if (written && ReadNamesFile(m_program.names(), m_program.messages()))
        identity = RecordAfterReadBack(stored, m_program.settings, m_program.clock.today());
    ShownIndex = positionOrNearest(employees, wasAt, identity.EmpId, identity.EmpBadge);
    // m_shown now holds what the table has, so later change checks compare the boxes with what was
    // stored.
    rememberShown();
    setLineBox();
    setScrollRange();
    setScrollValue(ShownIndex);
}

void ModForm::rememberShown()
{
    const EmployeeTable& employees = m_program.employees;
    // Past the end of the table, m_shown is cleared so no employee is followed.
    if (employees.isValidPosition(ShownIndex))
        m_shown = employees[ShownIndex];
    else
        m_shown.reset();
}

void ModForm::setLineBox()
{
    // Kept for comparison: Modify treats an unchanged Line box as meaning the shown employee.
    m_shownLine = QString::number(ShownIndex + 1);
    UserNumText->setText(m_shownLine);
}

void ModForm::setScrollRange()
{
    // The flag brackets the call, so any valueChanged it emits is ignored by UserNumScroll_Change;
    // an empty table gives the range 0 to 0.
    m_settingScroll = true;
    UserNumScroll->setRange(0, std::max(0, m_program.employees.EmployeeCount() - 1));
    m_settingScroll = false;
}

void ModForm::setScrollValue(qint32 value)
{
    m_settingScroll = true;
    UserNumScroll->setValue(value);
    m_settingScroll = false;
}

void ModForm::beforeAsking()
{
    // An arrow of the scroll bar held down repeats on a timer of the bar's own, which the
    // mouse's release stops; the window that opens now takes that release, and the bar would
    // go on moving after the answer. A repeat that runs stops now, as a bar that is disabled
    // stops it; the bar is handed its release once the move that asks has returned.
    UserNumScroll->setEnabled(false);
    UserNumScroll->setEnabled(true);
    // Tells UserNumScroll_Change to send the release once its move is done.
    m_askedDuringMove = true;
}

void ModForm::releaseScrollArrow()
{
    // A left-button release at the origin, with no buttons left held, delivered at once through
    // sendEvent.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(UserNumScroll, &release);
}

void ModForm::closeWindow()
{
    // Lets a scroll move in progress know not to show another record.
    m_closed = true;
    reject();
}

bool ModForm::shownChangedMeanwhile()
{
    const EmployeeRecord* shown = shownEmployee();
    // An employee that cannot be found counts as unchanged here; callers check for that case on
    // their own.
    return shown && *shown != *m_shown;
}

const EmployeeRecord* ModForm::shownEmployee()
{
    // With nothing remembered there is no employee to follow.
    if (!m_shown)
        return nullptr;
    const EmployeeTable& employees = m_program.employees;
    const qint32 at = PositionNow(employees, ShownIndex, m_shown->EmpId, m_shown->EmpBadge);
    if (at < 0)
        return nullptr;
    // Every call may move ShownIndex to where the employee stands now.
    ShownIndex = at;
    return &employees[at];
}

void ShowModForm(Program& program, const ShowInViewer& viewer, QWidget* parent)
{
    // Modal on the stack; Form_Load reads the names file before the window shows.
    ModForm form(program, viewer);
    form.Form_Load();
    RunModal(form, parent);
}

}  // namespace korvale
