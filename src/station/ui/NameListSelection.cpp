#include "station/ui/NameListSelection.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "station/EmployeeLookup.h"
#include "station/ui/Identification.h"
#include "station/ui/VirtualKey.h"

#include <QKeyEvent>
#include <QListView>

namespace korvale {

namespace {

constexpr int EnterKey = 13;
constexpr int BackspaceKey = 8;
constexpr int BlankKey = 32;
// The Enter that closed the test window, or a reader's line end arriving with it, must not
// start the next test.
constexpr qint64 EnterAfterCloseMs = 100;
constexpr int TypedNobodySeconds = 5;

bool movesTheSelection(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

}  // namespace

NameListSelection::NameListSelection(Program& program, QListView& list, Identification& identification,
                                     Flag& testWindowJustClosed)
    : QObject(&list)
    , m_program(program)
    , m_list(list)
    , m_identification(identification)
    , m_testWindowJustClosed(testWindowJustClosed)
    , m_viewport(list.viewport())
{
    list.installEventFilter(this);
    m_viewport->installEventFilter(this);
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this, &NameListSelection::List1N_Click);
}

qint32 NameListSelection::ListIndex() const
{
    const QModelIndexList selected = m_list.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : qint32(selected.first().row());
}

void NameListSelection::setListIndex(qint32 line)
{
    const QModelIndex index = m_list.model()->index(line, 0);
    m_list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_list.scrollTo(index);
}

void NameListSelection::clamp()
{
    const qint32 count = m_program.employees.EmployeeCount();
    if (count > 0 && ListIndex() > count - 1)
        setListIndex(count - 1);
}

void NameListSelection::select()
{
    // A line that belongs to no employee, or no line at all, selects nobody.
    const qint32 line = ListIndex();
    m_program.employees.CurrentEmployee = m_program.employees.isValidPosition(line) ? line : -1;
}

void NameListSelection::forgetTyping()
{
    ListTypedEntry.clear();
    ListTypedText.clear();
    ListTypedNumber = 0;
}

// The keys typed before the last are typed again from the line they started on, so the typed
// number, the typed name and the highlight are what those keys alone give: a digit after a name
// is undone back to the name's line, a letter after a number back to the number's.
void NameListSelection::undoLastKey()
{
    if (ListTypedEntry.isEmpty())
        return;
    const QString kept = ListTypedEntry.chopped(1);
    forgetTyping();
    setListIndex(m_lineBeforeTyping);
    for (const QChar character : kept)
        typeCharacter(character);
}

void NameListSelection::List1N_Click()
{
    clamp();
    select();
}

void NameListSelection::List1N_DblClick()
{
    forgetTyping();
    clamp();
    select();
    m_identification.StartEmployee(ExpiredIdRefusal::MessageWindow);
}

void NameListSelection::List1N_MouseUp()
{
    forgetTyping();
    clamp();
    select();
    m_identification.StartEmployee(ExpiredIdRefusal::MessageBox);
}

void NameListSelection::List1N_KeyUp()
{
    m_testWindowJustClosed = 0;
}

void NameListSelection::List1N_KeyPress(int keyCode)
{
    if (keyCode != EnterKey)
        m_testWindowJustClosed = 0;
    const EmployeeTable& employees = m_program.employees;

    if (keyCode == BackspaceKey) {
        undoLastKey();
        return;
    }
    if (keyCode == EnterKey) {
        if (m_program.test.TestInProgress != 0)
            return;
        if (m_program.run.TestWindowClosedAt > m_program.clock.now().addMSecs(-EnterAfterCloseMs))
            return;
        const QString typed = ListTypedEntry;
        forgetTyping();
        clamp();
        select();
        if (m_testWindowJustClosed != 0 && m_program.settings.BarCodeFlag != BarCode::Keyboard)
            return;
        if (TypedListEntryNamesNobody(employees, typed)) {
            ShowMessage(m_program.messages(), TypedListEntryNamesNobodyText(typed), TypedNobodySeconds);
            return;
        }
        m_identification.StartEmployee(ExpiredIdRefusal::MessageBox);
        return;
    }
    if (keyCode >= BlankKey)
        typeCharacter(QChar(char16_t(keyCode)));
}

void NameListSelection::typeCharacter(QChar character)
{
    const EmployeeTable& employees = m_program.employees;
    if (ListTypedEntry.isEmpty())
        m_lineBeforeTyping = ListIndex();
    ListTypedEntry += character;
    const int keyCode = character.unicode();
    if (keyCode >= '0' && keyCode <= '9') {
        // No further digit can make a line number once the number is above a tenth of them.
        if (qint64(ListTypedNumber) * 10 > employees.EmployeeCount())
            return;
        ListTypedNumber = ListTypedNumber * 10 + (keyCode - '0');
        if (ListTypedNumber >= 1 && ListTypedNumber <= employees.EmployeeCount())
            setListIndex(ListTypedNumber - 1);
        return;
    }
    ListTypedText += character;
    for (qint32 i = 0; i < employees.EmployeeCount(); ++i) {
        if (employees[i].EmpFullName.startsWith(ListTypedText, Qt::CaseInsensitive)) {
            setListIndex(i);
            return;
        }
    }
}

bool NameListSelection::eventFilter(QObject* watched, QEvent* event)
{
    // Events still come while the list is being destroyed: only the pointers are compared.
    if (watched == m_viewport) {
        // The view selects the line under the pointer itself; the handlers follow it.
        if (event->type() == QEvent::MouseButtonRelease)
            List1N_MouseUp();
        else if (event->type() == QEvent::MouseButtonDblClick)
            List1N_DblClick();
        return false;
    }
    if (watched == static_cast<QObject*>(&m_list)) {
        if (event->type() == QEvent::KeyPress) {
            const int code = KeyCharacterCode(*static_cast<QKeyEvent*>(event));
            if (code == 0) {
                // Arrows and the like move the selection as usual; a line moved to by hand is
                // chosen whatever was typed before (a shift key changes nothing).
                if (movesTheSelection(static_cast<QKeyEvent*>(event)->key()))
                    forgetTyping();
                return false;
            }
            List1N_KeyPress(code);
            return code == EnterKey || code == BackspaceKey || code >= BlankKey;
        }
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            List1N_KeyUp();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvale
