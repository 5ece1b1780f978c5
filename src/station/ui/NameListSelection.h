#pragma once

#include "platform/Flag.h"

#include <QObject>
#include <QString>

class QListView;
class QWidget;

namespace korvale {

class Identification;
class Program;

// The name list of the main window, List1N: line i is employee i. A click (or an arrow key)
// selects a line, typing a name or a line number moves to it, and a mouse release, a double
// click or Enter starts the selected employee's test. Lines after the last employee select the
// last one; an empty list selects nobody. Enter after typing that names nobody in the list
// tests nobody: the line left highlighted is someone else.
class NameListSelection : public QObject {
    Q_OBJECT

public:
    // `testWindowJustClosed` is the main window's flag: set when a test window closes, it
    // keeps the line end of a badge reader from starting the next test on the list.
    NameListSelection(Program& program, QListView& list, Identification& identification, Flag& testWindowJustClosed);

    void List1N_Click();
    void List1N_DblClick();
    void List1N_MouseUp();
    void List1N_KeyUp();
    // `keyCode` is the character code of the key (KeyCharacterCode).
    void List1N_KeyPress(int keyCode);

    // The selected line, -1 for none.
    qint32 ListIndex() const;
    void setListIndex(qint32 line);

    QString ListTypedText;
    qint32 ListTypedNumber = 0;
    // Every character typed since a line was last chosen otherwise (arrow keys, the mouse,
    // the start of a test), letters and digits in the order typed. The typed name and number
    // are those these characters give; Backspace takes back the last of them.
    QString ListTypedEntry;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clamp();
    void select();
    // A character typed on the list: a digit adds to the line number, anything else to the name.
    void typeCharacter(QChar character);
    void undoLastKey();
    void forgetTyping();

    Program& m_program;
    QListView& m_list;
    Identification& m_identification;
    Flag& m_testWindowJustClosed;
    QWidget* m_viewport;
    qint32 m_lineBeforeTyping = -1;  // the highlighted line when the typing began
};

}  // namespace korvale
