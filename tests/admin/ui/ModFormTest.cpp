// The employee editor driven as the administrator drives it: sessions of typing and buttons,
// with the names file checked after each step; what it refuses; and changes that another
// station makes to the names file while the editor is open.
#include "admin/ui/ModForm.h"

#include "../../common/NamesTestData.h"
#include "EditorStation.h"
#include "admin/ui/LeaveStatusFrame.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

using namespace std::chrono_literals;
using test::AdminStation;
using test::NamesOnDisk;
using test::NamesSummary;

// All three employees share every value except names, ID and badge, so their summary lines differ
// only in those columns. The password makes each line end in pw.
EmployeeRecord employee(const char* last, const char* first, const char* id, const char* badge)
{
    return test::EmployeeBuilder()
        .names(last, first)
        .id(id)
        .badge(badge)
        .required(FlagTrue, FlagFalse)
        .wristLimits(0.75f, 10)
        .footLimits(-1, 35)
        .certified("2", QDate(2027, 6, 30), 4)
        .password("$pbkdf2-sha256$1000$c2FsdA==$aGFzaA==")
        .build();
}

const EmployeeRecord Rick = employee("Roe", "Rick", "PRD-1", "11");
// Jane's ID PRD-1234 is shown split: PRD in the Grp box and 1234 in the ID box.
const EmployeeRecord Jane = employee("Doe", "Jane", "PRD-1234", "777");
const EmployeeRecord Mo = employee("Poe", "Mo", "QA-7", "70");

// FlagTrue and FlagFalse appear as -1 and 0 in the strap columns. The foot low of -1 is what the
// window shows as DipSw.
const QString RickLine = QStringLiteral("Roe, Rick | PRD-1 | 11 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw");
const QString JaneLine = QStringLiteral("Doe, Jane | PRD-1234 | 777 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw");
const QString MoLine = QStringLiteral("Poe, Mo | QA-7 | 70 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw");

// The editor opened on `current` of Rick, Jane and Mo.
struct EditorSession : AdminStation {
    // current is a zero-based index; the Line box shows it plus one.
    explicit EditorSession(qint32 current, std::vector<EmployeeRecord> employees = {Rick, Jane, Mo})
        : AdminStation(employees)
    {
        // Set before Form_Load, which opens the window on this index.
        program.employees.CurrentEmployee = current;
        form.Form_Load();
        // Shown, so a command that closes the window is seen to close it.
        form.show();
    }

    QStringList file() const { return NamesSummary(NamesOnDisk(program)); }

    // Texts of every question box since boxes was last cleared, in the order they were asked.
    std::vector<QString> questions() const
    {
        std::vector<QString> texts;
        for (const auto& box : ui.boxes)
            texts.push_back(box.text);
        return texts;
    }

    // Every session passes the second argument empty.
    ModForm form{program, {}};
};

// One editor step. type fills boxes, and press is the handler to call, or null for none. answers
// feeds the questions. The remaining fields are what must follow: exactly these questions, this
// file and this Line box.
struct Step {
    const char* what;
    std::function<void(ModForm&)> type;
    void (ModForm::*press)();
    std::deque<BoxAnswer> answers;
    std::vector<QString> questions;
    QStringList file;
    QString lineBox;
};

void run(EditorSession& s, const std::vector<Step>& steps)
{
    // Steps share one session, so each step starts from the file and boxes the previous step left.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Clearing per step keeps each step's questions apart from the previous step's.
        s.ui.boxes.clear();
        s.ui.boxAnswers = step.answers;
        step.type(s.form);
        if (step.press)
            (s.form.*step.press)();
        EXPECT_EQ(s.questions(), step.questions);
        // Every queued answer must be used, so a step that asks fewer questions than scripted
        // fails.
        EXPECT_TRUE(s.ui.boxAnswers.empty());
        EXPECT_EQ(s.file(), step.file);
        EXPECT_EQ(s.form.UserNumText->text(), step.lineBox);
        // None of these steps may close the window.
        EXPECT_TRUE(s.form.isVisible());
    }
}

TEST(ModForm, OpensOnTheCurrentEmployee)
{
    EditorSession s(1);
    EXPECT_EQ(s.form.windowTitle(), QStringLiteral("Modify Names"));
    EXPECT_EQ(s.form.LastNameText->text(), QStringLiteral("Doe"));
    EXPECT_EQ(s.form.GroupText->text(), QStringLiteral("PRD"));
    EXPECT_EQ(s.form.IDText->text(), QStringLiteral("1234"));
    EXPECT_EQ(s.form.WristHiText->text(), QStringLiteral("10"));
    // Jane's foot low of -1 is shown as DipSw.
    EXPECT_EQ(s.form.FootLoText->text(), QStringLiteral("DipSw"));
    // The station's US formats write the date month first.
    EXPECT_EQ(s.form.CertificationDateText->text(), QStringLiteral("6/30/2027"));
    EXPECT_EQ(s.form.UserNumText->text(), QStringLiteral("2"));
    // The scroll range runs from 0 to the employee count minus one, indexed like CurrentEmployee.
    EXPECT_EQ(s.form.UserNumScroll->maximum(), 2);
    EXPECT_EQ(s.form.UserNumScroll->value(), 1);
    EXPECT_EQ(s.form.UserNumScroll->pageStep(), 10);
    EXPECT_TRUE(s.form.CancelBut->isDefault());
}

TEST(ModForm, ModifyAppendInsertAndDeleteEachWriteTheNamesFile)
{
    EditorSession s(1);
    run(s, {
               {"modify the shown employee's first name and limits",
                [](ModForm& f) {
                    // After this step Jane's line holds -1 for DipSw, 9999 for Exempt, 40 for the
                    // foot high, and an update flag of -1.
                    f.FirstNameText->setText(QStringLiteral("Janet"));
                    // The whole ID, work group in front, is the ID the Grp box's group has.
                    f.IDText->setText(QStringLiteral("PRD-1234"));
                    f.WristLoText->setText(QStringLiteral("DipSw"));
                    f.WristHiText->setText(QStringLiteral("Exempt"));
                    f.FootHiText->setText(QStringLiteral("40"));
                },
                &ModForm::ModifyBut_Click,
                {BoxAnswer::Yes},
                {QStringLiteral("Do you want to modify Jane Doe")},
                {RickLine, QStringLiteral("Doe, Janet | PRD-1234 | 777 | -1 | 9999 | -1 | 40 | -1 | 0 | -1 | pw"),
                 MoLine},
                QStringLiteral("2")},
               {"append a new employee: no password of anyone else",
                [](ModForm& f) {
                    f.LastNameText->setText(QStringLiteral("New"));
                    f.FirstNameText->setText(QStringLiteral("Nia"));
                    f.GroupText->setText(QStringLiteral("QA"));
                    f.IDText->setText(QStringLiteral("99"));
                    f.BadgeText->clear();
                    f.WristLoText->setText(QStringLiteral("1"));
                    f.WristHiText->setText(QStringLiteral("20"));
                    f.FootCheck1->setChecked(true);
                },
                &ModForm::AppendBut_Click,
                {BoxAnswer::Yes},
                {QStringLiteral("Do you want to clear the yearly leave status for this person?")},
                {RickLine, QStringLiteral("Doe, Janet | PRD-1234 | 777 | -1 | 9999 | -1 | 40 | -1 | 0 | -1 | pw"),
                 MoLine, QStringLiteral("New, Nia | QA-99 | 99 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -")},
                QStringLiteral("4")},
               {"insert on line 2",
                [](ModForm& f) {
                    f.UserNumText->setText(QStringLiteral("2"));
                    f.LastNameText->setText(QStringLiteral("Ins"));
                    f.FirstNameText->setText(QStringLiteral("Ivy"));
                    f.GroupText->clear();
                    f.IDText->setText(QStringLiteral("55"));
                    f.BadgeText->setText(QStringLiteral("5500"));
                },
                &ModForm::InsertBut_Click,
                {BoxAnswer::No},
                {QStringLiteral("Do you want to clear the yearly leave status for this person?")},
                {RickLine, QStringLiteral("Ins, Ivy | -55 | 5500 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -"),
                 QStringLiteral("Doe, Janet | PRD-1234 | 777 | -1 | 9999 | -1 | 40 | -1 | 0 | -1 | pw"), MoLine,
                 QStringLiteral("New, Nia | QA-99 | 99 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -")},
                QStringLiteral("2")},
               {"scroll to Mo and delete him",
                [](ModForm& f) { f.UserNumScroll->setValue(3); },
                &ModForm::DeleteBut_Click,
                {BoxAnswer::Yes},
                {QStringLiteral("Do you want to delete Mo Poe")},
                {RickLine, QStringLiteral("Ins, Ivy | -55 | 5500 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -"),
                 QStringLiteral("Doe, Janet | PRD-1234 | 777 | -1 | 9999 | -1 | 40 | -1 | 0 | -1 | pw"),
                 QStringLiteral("New, Nia | QA-99 | 99 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -")},
                QStringLiteral("4")},
               {"delete the last employee: the new last one is shown",
                [](ModForm&) {},
                &ModForm::DeleteBut_Click,
                {BoxAnswer::Yes},
                {QStringLiteral("Do you want to delete Nia New")},
                {RickLine, QStringLiteral("Ins, Ivy | -55 | 5500 | 1 | 20 | -1 | 40 | -1 | -1 | -1 | -"),
                 QStringLiteral("Doe, Janet | PRD-1234 | 777 | -1 | 9999 | -1 | 40 | -1 | 0 | -1 | pw")},
                QStringLiteral("3")},
           });
    // Deleting Nia on the last line shows the new last line, 3, which is Janet; the scroll range
    // shrinks to 0..2.
    EXPECT_EQ(s.form.FirstNameText->text(), QStringLiteral("Janet"));
    EXPECT_EQ(s.form.UserNumScroll->maximum(), 2);
    // The new employees start their calendars as asked.
    const std::vector<EmployeeRecord> onDisk = NamesOnDisk(s.program);
    EXPECT_EQ(onDisk[1].EmpCertWarning, 0);
    EXPECT_EQ(onDisk[1].EmpAttendance, QByteArray(AttendanceLength, 'A'));
}

TEST(ModForm, InsertOnTheLastLinePutsTheNewEmployeeBeforeTheLastOne)
{
    EditorSession s(0);
    s.ui.boxAnswers = {BoxAnswer::No};
    s.form.UserNumText->setText(QStringLiteral("3"));
    s.form.FirstNameText->setText(QStringLiteral("Ray"));
    // The boxes still hold Rick's last name and group, so the new employee is Roe with ID PRD-2.
    s.form.IDText->setText(QStringLiteral("2"));
    s.form.BadgeText->setText(QStringLiteral("22"));
    s.form.InsertBut_Click();
    const QStringList file = s.file();
    // Asserted so the indexes below stay in range.
    ASSERT_EQ(file.size(), 4);
    EXPECT_TRUE(file[2].startsWith(QStringLiteral("Roe, Ray | PRD-2 | 22 |"))) << file[2].toStdString();
    EXPECT_EQ(file[3], MoLine);
    EXPECT_EQ(s.form.UserNumText->text(), QStringLiteral("3"));
}

TEST(ModForm, WhatCannotBeStoredIsRefusedAndTheFileStaysAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(ModForm&)> type;
        void (ModForm::*press)();
        std::deque<BoxAnswer> answers;
        QString message;
    };
    // Every Line box message names the range 1 to the employee count, which is 3 here.
    const QString line = QStringLiteral("\", which is no line of the names list.  Please enter a line number from 1 to 3.");
    // Cases cover the Line box (empty, not a number, past the end, 0 for an insert), a last name
    // beginning with ', and an append without a first name.
    const Case cases[] = {
        {"an empty Line box", [](ModForm& f) { f.UserNumText->clear(); }, &ModForm::ModifyBut_Click, {},
         QStringLiteral("The Line box holds \"") + line},
        {"a mistyped Line box", [](ModForm& f) { f.UserNumText->setText(QStringLiteral("2x")); },
         &ModForm::ModifyBut_Click, {}, QStringLiteral("The Line box holds \"2x") + line},
        {"a Line box past the last line", [](ModForm& f) { f.UserNumText->setText(QStringLiteral("7")); },
         &ModForm::ModifyBut_Click, {}, QStringLiteral("The Line box holds \"7") + line},
        {"a Line box of 0 for an insert", [](ModForm& f) { f.UserNumText->setText(QStringLiteral("0")); },
         &ModForm::InsertBut_Click, {BoxAnswer::No}, QStringLiteral("The Line box holds \"0") + line},
        {"a last name that would hide the employee", [](ModForm& f) { f.LastNameText->setText(QStringLiteral("'t Hart")); },
         &ModForm::ModifyBut_Click, {},
         QStringLiteral("The last name 't Hart can not be stored as typed: a name that begins with ' would hide the "
                        "employee in the names.txt file.  Please type it without the '.")},
        {"a new employee without a first name", [](ModForm& f) { f.FirstNameText->clear(); },
         &ModForm::AppendBut_Click, {BoxAnswer::No},
         QStringLiteral("Please enter the first name: the names.txt file can not hold an employee without one.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        // Compared as raw bytes, so any rewrite fails the check, even one with equal content.
        const QByteArray before = s.folder.read(QStringLiteral("NAMES.TXT"));
        s.ui.boxAnswers = c.answers;
        c.type(s.form);
        (s.form.*c.press)();
        // Exactly one message, the refusal, and no other.
        EXPECT_EQ(s.ui.messageTexts(), std::vector<QString>{c.message});
        EXPECT_EQ(s.folder.read(QStringLiteral("NAMES.TXT")), before);
        // The in-memory table keeps all three employees too.
        EXPECT_EQ(s.program.employees.EmployeeCount(), 3);
        EXPECT_TRUE(s.form.isVisible());
    }
}

// A date box takes a date in the form the window shows dates in, or in the names file's
// mm/dd/yyyy; any other text is refused, naming the box, and nothing is written. An empty box
// is today.
TEST(ModForm, ADateBoxTakesTheWindowsFormOrTheNamesFilesAndRefusesAnyOther)
{
    const QLocale posix = QLocale::c();
    // Under the US formats "31/12/2028" would read as month 31, so it is no date.
    const QLocale unitedStates(QLocale::English, QLocale::UnitedStates);
    const struct {
        const char* what;
        QLocale locale;
        const char* typed;
        QDate stored;  // none: refused
    } cases[] = {
        {"the names file's form where the window writes the day first", posix, "12/31/2028", {2028, 12, 31}},
        {"the window's own form", posix, "31 Dec 2028", {2028, 12, 31}},
        {"the day first where the window writes the month first", unitedStates, "31/12/2028", {}},
        {"a word", unitedStates, "end of 2028", {}},
        {"an empty box", unitedStates, "", {2026, 3, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        // The clock is fixed so that the empty-box case stores 15 March 2026.
        s.clock.set(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        // The formats are replaced after Form_Load and before the date is typed.
        s.formats = LocaleFormats(c.locale);
        const QByteArray before = s.folder.read(QStringLiteral("NAMES.TXT"));
        s.form.CertificationDateText->setText(QString::fromLatin1(c.typed));
        s.form.ModifyBut_Click();
        EXPECT_TRUE(s.form.isVisible());
        // Refused: the file bytes are unchanged, and the single message names the box, quotes the
        // typed text and mentions mm/dd/yyyy.
        if (!c.stored.isValid()) {
            EXPECT_EQ(s.folder.read(QStringLiteral("NAMES.TXT")), before);
            ASSERT_EQ(s.ui.messageTexts().size(), 1u);
            EXPECT_TRUE(s.ui.messageTexts().front().startsWith(QStringLiteral("The Expiration Date box holds \"")
                                                                 + QString::fromLatin1(c.typed)
                                                                 + QStringLiteral("\", which is no date.")))
                << qPrintable(s.ui.messageTexts().front());
            EXPECT_TRUE(s.ui.messageTexts().front().contains(QStringLiteral("mm/dd/yyyy")));
            continue;
        }
        // Accepted: no message appears, and both the record and the raw file hold the date, the
        // file in MM/dd/yyyy form.
        EXPECT_TRUE(s.ui.messageTexts().empty());
        const std::vector<EmployeeRecord> onDisk = NamesOnDisk(s.program);
        // Asserted so the index below stays in range.
        ASSERT_EQ(onDisk.size(), 3u);
        EXPECT_EQ(onDisk[1].EmpCertExpires, c.stored);
        EXPECT_TRUE(s.folder.read(QStringLiteral("NAMES.TXT"))
                        .contains(c.stored.toString(QStringLiteral("MM/dd/yyyy")).toLatin1()));
    }
}

TEST(ModForm, ALineBoxNamingAnotherEmployeeAsksBeforeOverwritingThem)
{
    for (const BoxAnswer answer : {BoxAnswer::No, BoxAnswer::Yes}) {
        EditorSession s(1);
        s.ui.boxAnswers = {answer};
        s.form.UserNumText->setText(QStringLiteral("3"));
        s.form.WristLoText->setText(QStringLiteral("2"));
        s.form.ModifyBut_Click();
        EXPECT_EQ(s.questions(), std::vector<QString>{QStringLiteral(
                                     "Line 3 holds Mo Poe, not the employee shown.  Do you want to store the boxes "
                                     "into line 3?")});
        const QStringList file = s.file();
        // Line box 3 while Jane is shown. No leaves the file as built.
        if (answer == BoxAnswer::No) {
            EXPECT_EQ(file, (QStringList{RickLine, JaneLine, MoLine}));
        } else {
            EXPECT_EQ(file[1], JaneLine);
            EXPECT_EQ(file[2], QStringLiteral("Doe, Jane | PRD-1234 | 777 | 2 | 10 | -1 | 35 | -1 | 0 | -1 | pw"));
            EXPECT_EQ(s.form.UserNumText->text(), QStringLiteral("3"));
        }
    }
}

TEST(ModForm, ANameChangeAnsweredNoClosesTheWindowWithoutStoring)
{
    EditorSession s(1);
    // The one answer, No, goes to the question the name change raises. The window closes and the
    // file keeps all three original lines.
    s.ui.boxAnswers = {BoxAnswer::No};
    s.form.FirstNameText->setText(QStringLiteral("Janet"));
    s.form.ModifyBut_Click();
    EXPECT_FALSE(s.form.isVisible());
    EXPECT_EQ(s.file(), (QStringList{RickLine, JaneLine, MoLine}));
}

TEST(ModForm, LeavingARecordWithUnsavedEditsOffersToStoreThem)
{
    struct Case {
        const char* what;
        std::function<void(ModForm&)> type;
        BoxAnswer answer;
        QString janeOnDisk;
    };
    // The second case shows that editing only the leave frame's date also counts as an unsaved
    // edit.
    const Case cases[] = {
        {"a limit, stored", [](ModForm& f) { f.FootLoText->setText(QStringLiteral("0.5")); }, BoxAnswer::Yes,
         QStringLiteral("Doe, Jane | PRD-1234 | 777 | 0.75 | 10 | 0.5 | 35 | -1 | 0 | -1 | pw")},
        {"a leave date alone, dropped", [](ModForm& f) { f.LeaveFrame->StatusStopDateText->setText(QStringLiteral("4/1/2026")); },
         BoxAnswer::No, JaneLine},
    };
    // Each case edits Jane, then scrolls to Mo, and the question comes before the move. Yes stores
    // the edit (foot low 0.5, update -1) and No drops it; either way Mo is shown afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        s.ui.boxAnswers = {c.answer};
        c.type(s.form);
        s.form.UserNumScroll->setValue(2);
        EXPECT_EQ(s.questions(),
                  std::vector<QString>{QStringLiteral("Apply data modifications? (The Modify button has not been clicked.)")});
        // Index 1 is Jane's line.
        EXPECT_EQ(s.file()[1], c.janeOnDisk);
        EXPECT_EQ(s.form.LastNameText->text(), QStringLiteral("Poe"));
    }

    // Nothing edited: nothing asked.
    EditorSession s(1);
    // Scrolling to Rick without edits and then cancelling raises no question, and Cancel closes
    // the window.
    s.form.UserNumScroll->setValue(0);
    s.form.CancelBut_Click();
    EXPECT_TRUE(s.ui.boxes.empty());
    EXPECT_FALSE(s.form.isVisible());
}

TEST(ModForm, AScrollArrowThatRepeatsUnderTheQuestionAsksOnceForTheEditedEmployeeAlone)
{
    // The arrow held down repeats on the scroll bar's timer. Moves that still come while the
    // question is open arrive as more moves of the scroll bar; after the answer the arrow
    // repeats no more, though the question took the mouse's release.
    const struct {
        BoxAnswer answer;
        QStringList file;
    } cases[] = {
        {BoxAnswer::Yes,
         {QStringLiteral("Roe, Rick | PRD-1 | 11 | 0.75 | 10 | -1 | 77 | -1 | 0 | -1 | pw"), JaneLine, MoLine}},
        {BoxAnswer::No, {RickLine, JaneLine, MoLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == BoxAnswer::Yes ? "stored" : "dropped");
        EditorSession s(0);
        s.form.FootHiText->setText(QStringLiteral("77"));
        int repeats = 0;
        // Stands in for the arrow's repeat: the first two questions each push the bar one step
        // further while the question is open, and later questions push nothing.
        s.user.beforeAnswer = [&](const QString&) {
            if (repeats++ < 2)
                s.form.UserNumScroll->setValue(s.form.UserNumScroll->value() + 1);
        };
        // Three answers are queued in case the repeats raise more questions. Only one question may
        // be asked, and leftover answers are not checked here.
        s.ui.boxAnswers = {c.answer, c.answer, c.answer};
        // A click on the lower arrow: a step at once, and the repeat's timer armed.
        QScrollBar& bar = *s.form.UserNumScroll;
        // Counts the timers the event dispatcher holds for the scroll bar; the count before the
        // press is the baseline for the final check.
        const auto timers = [&bar] { return QAbstractEventDispatcher::instance()->registeredTimers(&bar).size(); };
        const qsizetype timersBefore = timers();
        // A point near the bottom edge of the bar, on the lower arrow as the comment above says.
        const QPointF arrow(bar.width() / 2.0, bar.height() - 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, arrow, bar.mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        // sendEvent handles the press before it returns; processEvents then runs whatever was
        // posted meanwhile.
        QCoreApplication::sendEvent(&bar, &press);
        QCoreApplication::processEvents();

        // One question for Rick's edit. Yes stores foot high 77 with update -1 on Rick; No leaves
        // all three lines.
        EXPECT_EQ(s.questions(),
                  std::vector<QString>{QStringLiteral("Apply data modifications? (The Modify button has not been clicked.)")});
        EXPECT_EQ(s.file(), c.file);
        // The editor moved once, and the scroll bar shows where it is.
        EXPECT_EQ(s.form.LastNameText->text(), QStringLiteral("Doe"));
        EXPECT_EQ(s.form.UserNumScroll->value(), 1);
        // ShownIndex and the bar agree on index 1, even though the handler pushed the bar twice
        // more.
        EXPECT_EQ(s.form.ShownIndex, 1);
        // The timer count must be back at the baseline, so the repeat has stopped.
        EXPECT_EQ(timers(), timersBefore) << "the arrow repeats on after the answer";
    }
}

// Another station saves the names file while the editor is open. Modify refuses when the file
// changed since it was read, and when the names check (which goes on under the editor at a
// station server) read a change to the employee shown: the boxes would undo it. A change the
// check read to another employee is kept beside the one stored.
TEST(ModForm, ModifyAfterAnotherStationSavedTheFileRefusesAndCloses)
{
    const QString refusal = QStringLiteral("The names.txt file has been modified by someone else while you were "
                                           "editing it.  Please close the Modify Names window and try again.");
    // Mo's line with the first name the other station writes.
    const QString max = QStringLiteral("Poe, Max | QA-7 | 70 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw");
    const struct {
        const char* what;
        const char* id;
        const char* firstName;
        bool checked;  // the names check read the file before Modify
        std::vector<QString> questions;
        QStringList file;
    } cases[] = {
        {"another employee, not read yet", "QA-7", "Max", false, {refusal}, {RickLine, JaneLine, max}},
        {"the employee shown, read by the check", "PRD-1234", "Janet", true, {refusal},
         {RickLine, QStringLiteral("Doe, Janet | PRD-1234 | 777 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw"), MoLine}},
        {"another employee, read by the check", "QA-7", "Max", true, {},
         {RickLine, QStringLiteral("Doe, Jane | PRD-1234 | 777 | 3 | 10 | -1 | 35 | -1 | 0 | -1 | pw"), max}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        test::RenamingStation other(s.folder, QString::fromLatin1(c.id), QString::fromLatin1(c.firstName));
        // The other process rewrites the file before anything here reads it again.
        ASSERT_TRUE(other.renameNow());
        // ReReadNamesFileIfNeeded plays the names check; afterwards the file no longer counts as
        // changed on disk.
        if (c.checked) {
            ReReadNamesFileIfNeeded(s.program.names(), s.program.messages());
            ASSERT_FALSE(NamesFileChangedOnDisk(s.program.names()));
        }
        // Only a limit is edited, so no name-change question is asked, and any question seen is
        // the refusal.
        s.form.WristLoText->setText(QStringLiteral("3"));
        s.form.ModifyBut_Click();
        EXPECT_EQ(s.questions(), c.questions);
        // A refusal closes the window; the store that succeeds leaves it open with Jane's wrist
        // low 3 beside Max.
        EXPECT_EQ(s.form.isVisible(), c.questions.empty());
        EXPECT_EQ(s.file(), c.file);
    }
}

TEST(ModForm, AChangeMadeWhileAnotherStationRewritesTheFileKeepsBoth)
{
    struct Case {
        const char* what;
        std::function<void(ModForm&)> type;
        void (ModForm::*press)();
        qint32 shown;
        QStringList file;
    };
    const QString richard = QStringLiteral("Roe, Richard | PRD-1 | 11 | 0.75 | 10 | -1 | 35 | -1 | 0 | 0 | pw");
    const Case cases[] = {
        {"modify",
         [](ModForm& f) {
             f.FirstNameText->setText(QStringLiteral("Janet"));
             f.FootHiText->setText(QStringLiteral("Exempt"));
         },
         &ModForm::ModifyBut_Click, 1,
         {richard, QStringLiteral("Doe, Janet | PRD-1234 | 777 | 0.75 | 10 | -1 | 9999 | -1 | 0 | -1 | pw"), MoLine}},
        {"delete", [](ModForm&) {}, &ModForm::DeleteBut_Click, 2, {richard, JaneLine}},
    };
    // The delete case shows index 2, so Mo is the one deleted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(c.shown);
        // The other station renames Rick, whom neither case changes.
        test::RenamingStation other(s.folder, QStringLiteral("PRD-1"), QStringLiteral("Richard"));
        // Guard so that only the first question runs the rename.
        bool renamed = false;
        // The other station writes while the question is open, after this one read the file.
        s.user.beforeAnswer = [&](const QString&) {
            if (!renamed)
                renamed = other.renameNow();
        };
        s.ui.boxAnswers = {BoxAnswer::Yes};
        c.type(s.form);
        (s.form.*c.press)();
        // The rename happened while the question was open.
        EXPECT_TRUE(renamed);
        EXPECT_EQ(s.file(), c.file);
        // Each case gets exactly one notice that the file is read again before the write. The
        // final file holds both the rename and this station's change.
        EXPECT_EQ(s.ui.messageTexts(),
                  std::vector<QString>{QStringLiteral("The names.txt file has been modified, so will reread it before "
                                                      "rewriting it.")});
    }
}

// This program reads the names file again while the editor is open (a scheduled combine, an
// import): the employee shown moves to another line or is gone, and the editor still changes
// the employee it shows, or says it cannot.
TEST(ModForm, AReReadThatMovesOrRemovesTheShownEmployeeNeverChangesAnotherOne)
{
    // Jane's line after storing wrist low 2, flagged for update.
    const QString janeChanged = QStringLiteral("Doe, Jane | PRD-1234 | 777 | 2 | 10 | -1 | 35 | -1 | 0 | -1 | pw");
    const QString apply = QStringLiteral("Apply data modifications? (The Modify button has not been clicked.)");
    const QString gone = QStringLiteral("Could not find Jane Doe in the names.txt file, which was read again while this "
                                        "window was open");
    // moved puts Jane last, at index 2; removed drops her.
    const std::vector<EmployeeRecord> moved{Rick, Mo, Jane};
    const std::vector<EmployeeRecord> removed{Rick, Mo};
    struct Case {
        const char* what;
        const std::vector<EmployeeRecord>* reRead;
        std::function<void(ModForm&)> leave;
        std::deque<BoxAnswer> answers;
        std::vector<QString> questions;
        std::vector<QString> messages;
        QStringList file;
    };
    // The three ways of leaving the record after the re-read.
    const auto modify = [](ModForm& f) { f.ModifyBut_Click(); };
    const auto scroll = [](ModForm& f) { f.UserNumScroll->setValue(0); };
    const auto cancel = [](ModForm& f) { f.CancelBut_Click(); };
    const Case cases[] = {
        {"moved, modify", &moved, modify, {}, {}, {}, {RickLine, MoLine, janeChanged}},
        {"moved, scroll", &moved, scroll, {BoxAnswer::Yes}, {apply}, {}, {RickLine, MoLine, janeChanged}},
        {"moved, leave", &moved, cancel, {BoxAnswer::Yes}, {apply}, {}, {RickLine, MoLine, janeChanged}},
        {"removed, modify", &removed, modify, {}, {}, {gone + QStringLiteral(", so nothing was stored.")},
         {RickLine, MoLine}},
        {"removed, scroll", &removed, scroll, {}, {},
         {gone + QStringLiteral(", so the changes in this window were not stored.")}, {RickLine, MoLine}},
        {"removed, leave", &removed, cancel, {}, {},
         {gone + QStringLiteral(", so the changes in this window were not stored.")}, {RickLine, MoLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        s.form.WristLoText->setText(QStringLiteral("2"));
        // Overwrites the file and reads it into the program's table while Jane's boxes hold wrist
        // low 2.
        s.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(*c.reRead));
        ASSERT_TRUE(ReadNamesFile(s.program.names(), s.program.messages()));
        s.ui.boxAnswers = c.answers;
        c.leave(s.form);
        EXPECT_EQ(s.questions(), c.questions);
        EXPECT_EQ(s.ui.messageTexts(), c.messages);
        EXPECT_EQ(s.file(), c.file);
    }

    // Read again, sorted otherwise or without the employee, while the question is open (a
    // scheduled re-read runs inside it): the answer still changes the employee it named, and
    // only that one.
    const struct {
        const char* what;
        const std::vector<EmployeeRecord>* reRead;
        std::function<void(ModForm&)> type;
        void (ModForm::*press)();
        QString question;
        std::vector<QString> messages;
        QStringList file;
        QString lineBox;
    } underTheQuestion[] = {
        {"moved, modify", &moved, [](ModForm& f) { f.FirstNameText->setText(QStringLiteral("Janet")); },
         &ModForm::ModifyBut_Click, QStringLiteral("Do you want to modify Jane Doe"), {},
         {RickLine, MoLine,
          QStringLiteral("Doe, Janet | PRD-1234 | 777 | 0.75 | 10 | -1 | 35 | -1 | 0 | -1 | pw")},
         QStringLiteral("3")},
        {"moved, delete", &moved, [](ModForm&) {}, &ModForm::DeleteBut_Click,
         QStringLiteral("Do you want to delete Jane Doe"), {}, {RickLine, MoLine}, QStringLiteral("2")},
        {"removed, delete", &removed, [](ModForm&) {}, &ModForm::DeleteBut_Click,
         QStringLiteral("Do you want to delete Jane Doe"), {gone + QStringLiteral(", so it was not deleted.")},
         {RickLine, MoLine}, QStringLiteral("2")},
    };
    for (const auto& c : underTheQuestion) {
        SCOPED_TRACE(c.what);
        EditorSession s(1);
        // Runs at every question: writes the new order and reads it in before the answer is given.
        s.user.beforeAnswer = [&](const QString&) {
            s.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(*c.reRead));
            ReadNamesFile(s.program.names(), s.program.messages());
        };
        // One Yes for the one question each case asks.
        s.ui.boxAnswers = {BoxAnswer::Yes};
        c.type(s.form);
        (s.form.*c.press)();
        EXPECT_EQ(s.questions(), std::vector<QString>{c.question});
        EXPECT_EQ(s.ui.messageTexts(), c.messages);
        EXPECT_EQ(s.file(), c.file);
        // After the moved delete and the removed case the Line box shows 2; after the moved modify
        // it shows 3, Janet's new line.
        EXPECT_EQ(s.form.UserNumText->text(), c.lineBox);
    }
}

// Without a names file the editor opens at once and says nothing, at a single station and at a
// station server, whose messages have no OK; its Append makes the file, in the spelling of the
// README and the demo.
TEST(ModForm, AFirstStartWithoutANamesFileAppendsTheFirstEmployee)
{
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "station server" : "single station");
        // An empty list means no names file in the folder.
        AdminStation s({});
        // The server case sets three remote meters and a bar code setting.
        if (server) {
            s.program.settings.NumberOfRemoteMeters = 3;
            s.program.settings.BarCodeFlag = BarCode::GeneralSerial;
        }
        ModForm form(s.program, {});
        form.Form_Load();
        EXPECT_TRUE(s.ui.messages.empty()) << s.ui.messages.front().text.toStdString();
        // The fake clock records any wait; 0ms shows that Form_Load did not pause.
        EXPECT_EQ(s.clock.waited, 0ms);
        EXPECT_EQ(form.UserNumText->text(), QStringLiteral("1"));
        EXPECT_EQ(form.LastNameText->text(), QString());
        form.LastNameText->setText(QStringLiteral("First"));
        form.FirstNameText->setText(QStringLiteral("Fay"));
        form.IDText->setText(QStringLiteral("1"));
        // Two Yes answers. The second must be the question about creating the file, quoting its
        // full path.
        s.ui.boxAnswers = {BoxAnswer::Yes, BoxAnswer::Yes};
        form.AppendBut_Click();
        ASSERT_EQ(s.ui.boxes.size(), 2u);
        // The new file is made with the spelling Names.txt.
        const QString made = s.folder.filePath(QStringLiteral("Names.txt"));
        EXPECT_EQ(s.ui.boxes[1].text,
                  QStringLiteral("The names file ") + made
                      + QStringLiteral(" could not be found, so will create a new one.  Is this OK?"));
        EXPECT_TRUE(s.folder.exists(QStringLiteral("Names.txt")));
        const QStringList file = NamesSummary(NamesOnDisk(s.program));
        ASSERT_EQ(file.size(), 1);
        // With the Grp box empty, the ID is stored as -1.
        EXPECT_TRUE(file[0].startsWith(QStringLiteral("First, Fay | -1 | 1 |"))) << file[0].toStdString();
    }
}

TEST(ModForm, EveryLineOfALargeTableCanBeReached)
{
    // 40000 sample employees, opened at index 35000. Indexes this large do not fit a signed 16-bit
    // value.
    EditorSession s(35000, test::sampleEmployees(40000));
    EXPECT_EQ(s.form.UserNumScroll->maximum(), 39999);
    EXPECT_EQ(s.form.UserNumText->text(), QStringLiteral("35001"));
    // The expectation shows each sample last name as Last followed by its index.
    EXPECT_EQ(s.form.LastNameText->text(), QStringLiteral("Last35000"));
    s.form.UserNumScroll->setValue(39999);
    EXPECT_EQ(s.form.LastNameText->text(), QStringLiteral("Last39999"));
    // Scrolling with nothing edited asks nothing.
    EXPECT_TRUE(s.ui.boxes.empty());
}

TEST(ModForm, DeletingTheOnlyEmployeeLeavesTheFileAsTheWriterKeepsIt)
{
    // A table holding Jane alone; the delete is answered Yes.
    EditorSession s(0, {Jane});
    s.ui.boxAnswers = {BoxAnswer::Yes};
    s.form.DeleteBut_Click();
    // The writer refuses an empty list with this message, so the file still holds Jane while the
    // window clears its boxes.
    EXPECT_EQ(s.ui.messageTexts(),
              std::vector<QString>{QStringLiteral("There are no names to write, please enter a user name in the setup "
                                                  "user window")});
    EXPECT_EQ(s.file(), QStringList{JaneLine});
    EXPECT_EQ(s.form.LastNameText->text(), QString());
}

}  // namespace
}  // namespace korvale
