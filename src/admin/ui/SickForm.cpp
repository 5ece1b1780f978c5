/*
 * Edits one employee's leave status, dates and calendar, and writes them to the names file.
 * Form_Load records the identity of the employee at CurrentEmployee: ID, badge and full name. It
 * then reads the names file again and finds that employee by ID and badge. OK reads the boxes,
 * reads the file once more and rewrites it through a callback that looks the employee up by
 * identity in the table being written. After each read, findShownEmployee moves ShownIndex and
 * CurrentEmployee to the employee's new position. When the employee is gone, a message says so and
 * the window either does not open or closes with reject.
 */
#include "admin/ui/SickForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/WindowSizing.h"

#include "admin/DateBox.h"
#include "admin/LeaveCalendar.h"
#include "admin/ui/LeaveStatusFrame.h"
#include "common/HelpFile.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "common/TextHelpers.h"
#include "platform/Clock.h"
#include "platform/LocaleFormats.h"
#include "platform/UserInteraction.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvale {

SickForm::SickForm(Program& program, ShowInViewer viewer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
{
    setWindowTitle(QStringLiteral("Modify sick and vacation time"));

    LeaveFrame = new LeaveStatusFrame(program, m_viewer, this);
    LeaveFrame->shownEmployee = [this] { return shownEmployee(); };
    Command1 = LeaveFrame->eXpiredBut;

    OKBut = new QPushButton(QStringLiteral("OK"));
    CancelBut = new QPushButton(QStringLiteral("Cancel"));
    HelpBut = new QPushButton(QStringLiteral("Help"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {OKBut, CancelBut, HelpBut}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LeaveFrame);
    layout->addLayout(buttons);

    connect(OKBut, &QPushButton::clicked, this, &SickForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &SickForm::CancelBut_Click);
    connect(HelpBut, &QPushButton::clicked, this, &SickForm::HelpBut_Click);
    FitToDesktop(this);
}

bool SickForm::Form_Load()
{
    EmployeeTable& employees = m_program.employees;
    // A negative CurrentEmployee is taken as the first employee. An empty table then fails the
    // position check below, and the window does not open, with no message.
    if (employees.CurrentEmployee < 0)
        employees.CurrentEmployee = 0;
    ShownIndex = employees.CurrentEmployee;
    if (!employees.isValidPosition(ShownIndex))
        return false;
    const EmployeeRecord& shown = employees[ShownIndex];
    // The identity is taken before the read below, because that read may shift or remove
    // positions. The full name is used only in the message when the employee is gone.
    m_id = shown.EmpId;
    m_badge = shown.EmpBadge;
    m_fullName = shown.EmpFullName;

    ReadNamesFile(m_program.names(), m_program.messages());
    if (!findShownEmployee()) {
        reportEmployeeGone(QStringLiteral(", so the leave can not be changed."));
        return false;
    }
    ShowLeaveStatus();
    return true;
}

void SickForm::ShowLeaveStatus()
{
    const EmployeeRecord& shown = m_program.employees[ShownIndex];
    LeaveFrame->StatusText->setText(shown.EmpStatus);
    LeaveFrame->StatusStartDateText->setText(m_program.formats.shortDate(shown.EmpStatusStart));
    LeaveFrame->StatusStopDateText->setText(m_program.formats.shortDate(shown.EmpStatusStop));
    // The frame edits a copy of the attendance calendar; the record changes only when OK stores
    // it.
    LeaveFrame->LeaveCalendar = LeaveCalendarCopy(shown.EmpAttendance);
}

void SickForm::OKBut_Click()
{
    // A box that cannot be stored keeps the window open for it to be typed again.
    const std::optional<LeaveStatus> leave = leaveOfTheWindow();
    if (!leave)
        return;
    // The other employees as other stations left them, so that the rewrite keeps their changes.
    ReadNamesFile(m_program.names(), m_program.messages());
    if (!findShownEmployee()) {
        reportEmployeeGone(QStringLiteral(", so the leave was not changed."));
        reject();
        return;
    }
    // The callback finds the employee in the table being rewritten, not at ShownIndex, since other
    // stations may have changed the file between the read and the write. It returns false when the
    // employee is not there.
    const QString id = m_id;
    const QString badge = m_badge;
    const bool written = WriteNamesFile(m_program.names(), m_program.messages(), [&](EmployeeTable& employees) {
        const qint32 at = employees.findByIdentity(id, badge);
        if (at < 0)
            return false;
        StoreLeaveStatus(employees[at], *leave);
        return true;
    });
    // The file is read back only after a successful write. The result of findShownEmployee is not
    // checked, because the window closes with accept either way.
    if (written)
        ReadNamesFile(m_program.names(), m_program.messages());
    findShownEmployee();
    accept();
}

void SickForm::CancelBut_Click()
{
    reject();
}

void SickForm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpVacationPath);
}

void SickForm::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Esc does not close it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool SickForm::findShownEmployee()
{
    EmployeeTable& employees = m_program.employees;
    // findByIdentity gives a negative position when no employee has both this ID and this badge.
    const qint32 position = employees.findByIdentity(m_id, m_badge);
    if (position < 0)
        return false;
    ShownIndex = position;
    employees.CurrentEmployee = position;
    return true;
}

const EmployeeRecord* SickForm::shownEmployee() const
{
    const EmployeeTable& employees = m_program.employees;
    const qint32 position = employees.findByIdentity(m_id, m_badge);
    // The employee is looked up again on every call, so the frame always gets the employee's
    // current position.
    return position < 0 ? nullptr : &employees[position];
}

std::optional<LeaveStatus> SickForm::leaveOfTheWindow()
{
    const QDate today = m_program.clock.today();
    const BoxDate start = ReadDateBox(LeaveStartBox, LeaveFrame->StatusStartDateText->text(), m_program.formats, today);
    const BoxDate stop = ReadDateBox(LeaveStopBox, LeaveFrame->StatusStopDateText->text(), m_program.formats, today);
    // Start is checked before stop, so when both boxes are bad only the start box's refusal is
    // shown.
    for (const BoxDate& date : {start, stop}) {
        if (!date.refusal.isEmpty()) {
            ShowMessage(m_program.messages(), date.refusal, 0);
            return std::nullopt;
        }
    }
    // The names file separates its fields with commas; a status of blanks alone would read back
    // as none and end the employee's line there, losing the rest of the record.
    const QString status = RemoveCommas(m_program.messages(), LeaveFrame->StatusText->text()).trimmed();
    // For example, a status typed as "  " trims to empty and is stored as "A".
    return LeaveStatus{status.isEmpty() ? QStringLiteral("A") : status, start.date, stop.date,
                       LeaveFrame->LeaveCalendar};
}

void SickForm::reportEmployeeGone(const QString& consequence)
{
    // The consequence finishes the sentence, which is why the callers' texts begin with a comma.
    ShowMessage(m_program.messages(),
                QStringLiteral("Could not find ") + m_fullName + QStringLiteral(" in the names.txt file") + consequence,
                2);
}

void ShowSickForm(Program& program, const ShowInViewer& viewer, QWidget* parent)
{
    SickForm form(program, viewer);
    // A false result from Form_Load means the window is never shown. A missing employee has
    // already been reported; an invalid position stays silent.
    if (form.Form_Load())
        RunModal(form, parent);
}

}  // namespace korvale
