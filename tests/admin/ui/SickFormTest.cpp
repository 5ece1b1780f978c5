// The leave editor window: showing an employee's leave, the status buttons, Update, the
// yearly summary, storing with OK, Cancel, Help, and a names file that another station
// changes while the window is open.
#include "admin/ui/SickForm.h"

#include "../../common/NamesTestData.h"
#include "../../station/ui/MeterStation.h"
#include "EditorStation.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "admin/ui/EmployeeSelfService.h"
#include "admin/ui/LeaveStatusFrame.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/PasswordHash.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::namesFileBytes;
using test::NamesOnDisk;

// Name under which the fixture and the tests write the names file into the test folder, where the
// program then reads it.
const QString NamesFile = QStringLiteral("NAMES.TXT");

// An employee on leave in the first week of February 2026, with a password.
EmployeeRecord employee(const QString& last, const QString& first, const QString& id, const QString& badge)
{
    // The three records differ only in names, ID and badge. The leave runs February 2 to 6, days
    // 33 to 37 of the year (31 + 2 and 31 + 6), which is where the tests find the five V letters
    // in the calendar.
    return test::EmployeeBuilder()
        .names(last, first)
        .id(id)
        .badge(badge)
        .required(FlagTrue, FlagFalse)
        .wristLimits(0.75f, 10)
        .footLimits(-1, 35)
        .leave('V', QDate(2026, 2, 2), QDate(2026, 2, 6))
        .certified(QStringLiteral("2"), QDate(2027, 6, 30), 4)
        .password(HashPassword(QStringLiteral("pw"), 1000))
        .build();
}

// Rick's ID PRD-1 is the start of Jane's PRD-1234; byId compares whole IDs with ==, so the checks
// never mix the two up. File order is Rick, Jane, Mo, which puts Jane at index 1.
const EmployeeRecord Rick = employee(QStringLiteral("Roe"), QStringLiteral("Rick"), QStringLiteral("PRD-1"),
                                     QStringLiteral("11"));
const EmployeeRecord Jane = employee(QStringLiteral("Doe"), QStringLiteral("Jane"), QStringLiteral("PRD-1234"),
                                     QStringLiteral("777"));
const EmployeeRecord Mo = employee(QStringLiteral("Poe"), QStringLiteral("Mo"), QStringLiteral("QA-7"), QStringLiteral("70"));

// Linear search by exact ID. The returned reference points into records, so callers keep the
// vector in a named variable while they use it; a temporary from NamesOnDisk lives only to the end
// of its full expression.
const EmployeeRecord& byId(const std::vector<EmployeeRecord>& records, const QString& id)
{
    for (const EmployeeRecord& r : records) {
        if (r.EmpId == id)
            return r;
    }
    // On a miss the failure is recorded but the test goes on, reading this default-constructed
    // record instead of having no record to refer to.
    static const EmployeeRecord none;
    ADD_FAILURE() << "no employee " << qPrintable(id);
    return none;
}

// Another station sharing the names file: it reads the file, makes its change and writes it.
void anotherStationChanges(const Program& program, const EmployeeChange& change)
{
    // A second, separate program state stands for the other station. It shares only the names file
    // path and the names folder, so its read sees what is on disk now and its write goes to the
    // same file.
    test::TestProgram other;
    other.program.files.NamesFilePath = program.files.NamesFilePath;
    other.program.settings.NamesDir = program.settings.NamesDir;
    // ASSERT in a void helper returns from this helper only; the calling test goes on with the
    // failure already recorded.
    ASSERT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    ASSERT_TRUE(WriteNamesFile(other.program.names(), other.program.messages(), change));
}

QString letters(const QString& calendar, int from, int to)
{
    // Positions are 1-based and inclusive, like days of the year: letters(c, 9, 11) is c.mid(8,
    // 3), the letters for days 9, 10 and 11.
    return calendar.mid(from - 1, to - from + 1);
}

// A station whose names file holds Rick, Jane and Mo, with Jane selected, and her leave
// editor; texts for the viewer are kept in `shown`.
struct LeaveEditorStation {
    LeaveEditorStation()
    {
        t.folder.write(NamesFile, namesFileBytes({Rick, Jane, Mo}));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
        // Selects Jane, index 1 in the file order Rick, Jane, Mo.
        program.employees.CurrentEmployee = 1;
        // These printer settings come back in the fields of the summary's ViewerText.
        program.settings.PrinterFontName = QStringLiteral("Courier New");
        program.settings.PrinterFontSize = 7.5f;
    }

    // The leave editor for Jane, loaded.
    SickForm& open()
    {
        // EXPECT rather than ASSERT, so a failed load is reported and the test still runs its
        // checks against the window.
        EXPECT_TRUE(form.Form_Load());
        return form;
    }

    // The status boxes, the status buttons, Update, Summary and the calendar string belong to this
    // frame, not to the form itself.
    LeaveStatusFrame& frame() { return *form.LeaveFrame; }

    void enter(const QString& status, const QString& start, const QString& stop)
    {
        frame().StatusText->setText(status);
        frame().StatusStartDateText->setText(start);
        frame().StatusStopDateText->setText(stop);
    }

    // Members are built in declaration order: t owns the program, and shown must exist before
    // form, whose viewer callback appends to it. Keep these four in this order.
    test::TestProgram t;
    Program& program = t.program;
    std::vector<ViewerText> shown;
    // Texts the form passes to its viewer callback are collected in shown, so tests can read their
    // captions, fonts and text.
    SickForm form{program, [this](const ViewerText& text) { shown.push_back(text); }};
};

// The fixture is the station itself, so tests reach t, program, form, open(), frame() and enter()
// directly.
class SickFormTest : public ::testing::Test, public LeaveEditorStation {};

TEST_F(SickFormTest, OpeningShowsTheLeaveOfTheCurrentEmployeeAsTheNamesFileHoldsItNow)
{
    // Another station put her on sick leave since this one read the file.
    anotherStationChanges(program, [](EmployeeTable& employees) {
        // Index 1 is Jane in the other station's fresh read of the file; attendance index 9 is day
        // 10 of the year.
        EmployeeRecord& jane = employees[1];
        jane.EmpStatus = QStringLiteral("S");
        jane.EmpAttendance[9] = 'S';
        return true;
    });
    // Opened after the other station's write. The checks below show that the editor reads the file
    // again instead of using this program's earlier copy, which still has status V.
    open();

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Modify sick and vacation time"));
    EXPECT_EQ(frame().title(), QStringLiteral("Leave Status"));
    EXPECT_EQ(form.Command1, frame().eXpiredBut);
    EXPECT_EQ(form.Command1->text(), QStringLiteral("e&Xpired"));
    EXPECT_EQ(frame().StatusText->text(), QStringLiteral("S"));
    // The dates are still Jane's original leave dates, because the other station changed only the
    // status letter and one calendar day.
    EXPECT_EQ(frame().StatusStartDateText->text(), QStringLiteral("2/2/2026"));
    EXPECT_EQ(frame().StatusStopDateText->text(), QStringLiteral("2/6/2026"));
    // Day 10 is S while days 9 and 11 stay A, and her V days 33 to 37 are kept.
    EXPECT_EQ(letters(frame().LeaveCalendar, 9, 11), QStringLiteral("ASA"));
    EXPECT_EQ(letters(frame().LeaveCalendar, 33, 37), QStringLiteral("VVVVV"));
    EXPECT_EQ(form.ShownIndex, 1);
    EXPECT_EQ(program.employees.CurrentEmployee, 1);
}

TEST_F(SickFormTest, AStatusButtonPutsItsLetterAndTodayIntoTheBoxesAndUpdateMarksToday)
{
    open();
    // Each status button paired with the letter it writes. Command1 is the same button as the
    // frame's eXpiredBut.
    const std::pair<QPushButton*, QChar> buttons[] = {
        {frame().AOKBut, u'A'},      {frame().HolidayBut, u'h'},  {frame().PersonalBut, u'P'},
        {frame().VacationBut, u'V'}, {frame().HalfDayBut, u'4'},  {frame().DisabledBut, u'D'},
        {frame().MiscBut, u'M'},     {frame().TrainingBut, u'T'}, {form.Command1, u'X'},
        {frame().SickBut, u'S'},     {frame().NoReasonBut, u'N'}, {frame().UnplannedBut, u'U'},
        {frame().NotTestedBut, u'n'},
    };
    for (const auto& [button, letter] : buttons) {
        SCOPED_TRACE(qPrintable(button->text()));
        // Clearing the start box first shows that each click fills it again, rather than leaving
        // the previous button's date.
        frame().StatusStartDateText->clear();
        button->click();
        EXPECT_EQ(frame().StatusText->text(), QString(letter));
        // The test clock's today fills both date boxes.
        EXPECT_EQ(frame().StatusStartDateText->text(), QStringLiteral("3/15/2026"));
        EXPECT_EQ(frame().StatusStopDateText->text(), QStringLiteral("3/15/2026"));
        frame().UseBut->click();
        // Update marks the days from start to stop, here only today. March 15 is day 31 + 28 + 15
        // = 74, which is index 73 in the 0-based string.
        EXPECT_EQ(frame().LeaveCalendar[74 - 1], letter);
    }
    // No button press and no Update raised a message box along the way.
    EXPECT_TRUE(t.ui.boxes.empty());
}

TEST_F(SickFormTest, UpdateRefusesDatesThatAreNoDates)
{
    open();
    const QString before = frame().LeaveCalendar;
    // Day 32 is refused on the start date. The second entry has a valid start, so only its stop
    // date is refused.
    enter(QStringLiteral("V"), QStringLiteral("3/32/2026"), QStringLiteral("next week"));
    frame().UseBut->click();
    enter(QStringLiteral("V"), QStringLiteral("3/1/2026"), QStringLiteral("next week"));
    frame().UseBut->click();

    // One box per Update click: each click stops at its first bad date.
    ASSERT_EQ(t.ui.boxes.size(), 2u);
    // The format hint shows today's date in the station's own date format.
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral("The Start date is illegal.  Use 3/15/2026  format."));
    EXPECT_EQ(t.ui.boxes[1].text, QStringLiteral("The Stop date is illegal.  Use 3/15/2026  format."));
    EXPECT_EQ(t.ui.boxes[1].buttons, BoxButtons::Ok);
    EXPECT_EQ(t.ui.boxes[1].icon, BoxIcon::None);
    // A refused Update leaves the calendar exactly as it was.
    EXPECT_EQ(frame().LeaveCalendar, before);
}

TEST_F(SickFormTest, LeaveAcrossAMonthAndTheYearEndIsSummarisedAndStoredWithOk)
{
    open();
    // December 20 to January 5 crosses the year end. The January days land at the start of the
    // same calendar, on days 1 to 5.
    enter(QStringLiteral("V"), QStringLiteral("12/20/2026"), QStringLiteral("1/5/2027"));
    frame().UseBut->click();
    // April 29 to May 2 crosses a month end: days 119 to 122 (31 + 28 + 31 + 29 = 119). This last
    // Update also sets the status and dates that OK stores.
    enter(QStringLiteral("T"), QStringLiteral("4/29/2026"), QStringLiteral("5/2/2026"));
    frame().UseBut->click();
    EXPECT_TRUE(t.ui.boxes.empty());

    // The summary shows the window's copy before anything is stored.
    frame().SummaryBut->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Leave Status"));
    EXPECT_EQ(shown[0].fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(shown[0].fontSize, 7.5f);
    EXPECT_EQ(shown[0].printerFontSize, 7.5f);
    EXPECT_EQ(program.report.ViewerBatchName, QStringLiteral("Leave.bat"));
    const QStringList lines = shown[0].text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QString(28, u' ') + QStringLiteral("Leave Status in 2026 for Jane Doe ID# PRD-1234"));
    // January: 5 V for days 1 to 5, then 26 A, 31 days in all.
    EXPECT_EQ(lines[5], QStringLiteral("01  ") + QStringLiteral("V  ").repeated(5) + QStringLiteral("A  ").repeated(26));
    // February: day 1 A, the original leave on days 2 to 6, then 22 A, 28 days in all.
    EXPECT_EQ(lines[6], QStringLiteral("02  A  ") + QStringLiteral("V  ").repeated(5) + QStringLiteral("A  ").repeated(22));
    // May 1 and 2 as T, then 29 A.
    EXPECT_EQ(lines[9], QStringLiteral("05  ") + QStringLiteral("T  ").repeated(2) + QStringLiteral("A  ").repeated(29));
    // December 1 to 19 A, then December 20 to 31 as V, which is 12 days.
    EXPECT_EQ(lines[16], QStringLiteral("12  ") + QStringLiteral("A  ").repeated(19) + QStringLiteral("V  ").repeated(12));
    // The disk still holds Jane's original calendar, since Update and Summary change only the
    // window's copy.
    EXPECT_EQ(byId(NamesOnDisk(program), Jane.EmpId).EmpAttendance, Jane.EmpAttendance);

    form.OKBut->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const std::vector<EmployeeRecord> onDisk = NamesOnDisk(program);
    const EmployeeRecord& jane = byId(onDisk, Jane.EmpId);
    // Days 1 to 5 are V from the year-end leave, and day 6 is A.
    EXPECT_EQ(letters(QString::fromLatin1(jane.EmpAttendance), 1, 6), QStringLiteral("VVVVVA"));
    EXPECT_EQ(letters(QString::fromLatin1(jane.EmpAttendance), 33, 37), QStringLiteral("VVVVV"));
    // Day 118 is April 28 (A), days 119 to 122 are T, and day 123 is May 3 (A).
    EXPECT_EQ(letters(QString::fromLatin1(jane.EmpAttendance), 118, 123), QStringLiteral("ATTTTA"));
    // Day 353 is December 19 (A) and days 354 to 365 are V. Position 366 has no day in 2026 and
    // stays A.
    EXPECT_EQ(letters(QString::fromLatin1(jane.EmpAttendance), 353, 366), QStringLiteral("AVVVVVVVVVVVVA"));
    // Status and dates come from the last Update entry, not the first.
    EXPECT_EQ(jane.EmpStatus, QStringLiteral("T"));
    EXPECT_EQ(jane.EmpStatusStart, QDate(2026, 4, 29));
    EXPECT_EQ(jane.EmpStatusStop, QDate(2026, 5, 2));
    EXPECT_EQ(jane.EmpUpdateFlag, FlagTrue);
    // Nothing else of hers, and nobody else, changed.
    EXPECT_EQ(jane.EmpFullName, Jane.EmpFullName);
    EXPECT_EQ(jane.EmpWristMax, Jane.EmpWristMax);
    EXPECT_EQ(jane.EmpCertExpires, Jane.EmpCertExpires);
    EXPECT_EQ(jane.EmpCertWarning, Jane.EmpCertWarning);
    EXPECT_EQ(jane.EmpPassword, Jane.EmpPassword);
    EXPECT_EQ(byId(onDisk, Rick.EmpId).EmpAttendance, Rick.EmpAttendance);
    // Only Jane is flagged as changed; Rick's flag stays 0.
    EXPECT_EQ(byId(onDisk, Rick.EmpId).EmpUpdateFlag, 0);
    EXPECT_EQ(program.employees.CurrentEmployee, 1);
    // The in-memory table matches what was written.
    EXPECT_EQ(program.employees[1].EmpAttendance, jane.EmpAttendance);
}

TEST_F(SickFormTest, ANamesFileChangedByAnotherStationWhileTheEditorIsOpenKeepsBothChanges)
{
    open();
    enter(QStringLiteral("S"), QStringLiteral("3/16/2026"), QStringLiteral("3/18/2026"));
    frame().UseBut->click();

    // Meanwhile another station adds an employee at the top, which moves Jane down one
    // place, and renames Mo.
    anotherStationChanges(program, [](EmployeeTable& employees) {
        // After the insert the order is Ada, Rick, Jane, Mo, so Jane moves from index 1 to 2 and
        // Mo is now index 3.
        employees.records().insert(employees.records().begin(),
                                   employee(QStringLiteral("Abe"), QStringLiteral("Ada"), QStringLiteral("ENG-5"),
                                            QStringLiteral("55")));
        employees[3].EmpFirstName = QStringLiteral("Maurice");
        employees[3].rebuildFullName();
        return true;
    });
    // OK applies Jane's edit to the file as it is now, so the other station's insert and rename
    // survive.
    form.OKBut->click();

    const std::vector<EmployeeRecord> onDisk = NamesOnDisk(program);
    ASSERT_EQ(onDisk.size(), 4u);
    EXPECT_EQ(onDisk[0].EmpFullName, QStringLiteral("Abe, Ada"));
    EXPECT_EQ(byId(onDisk, Mo.EmpId).EmpFullName, QStringLiteral("Poe, Maurice"));
    // Days 75 to 77 are March 16 to 18 (74 + 1 to 74 + 3).
    EXPECT_EQ(letters(QString::fromLatin1(byId(onDisk, Jane.EmpId).EmpAttendance), 75, 77), QStringLiteral("SSS"));
    EXPECT_EQ(byId(onDisk, Jane.EmpId).EmpStatus, QStringLiteral("S"));
    // The employee now at her old place keeps his leave.
    EXPECT_EQ(onDisk[1].EmpFullName, QStringLiteral("Roe, Rick"));
    EXPECT_EQ(onDisk[1].EmpAttendance, Rick.EmpAttendance);
    EXPECT_EQ(onDisk[1].EmpStatus, Rick.EmpStatus);
    // The current employee and the shown index both follow Jane to index 2.
    EXPECT_EQ(program.employees.CurrentEmployee, 2);
    EXPECT_EQ(form.ShownIndex, 2);
}

TEST_F(SickFormTest, AnEmployeeRemovedByAnotherStationIsNotEdited)
{
    anotherStationChanges(program, [](EmployeeTable& employees) {
        employees.removeAt(1);
        return true;
    });
    // Loading fails with a message when the current employee is no longer in the file.
    EXPECT_FALSE(form.Form_Load());
    EXPECT_EQ(t.ui.messageTexts(), std::vector<QString>{QStringLiteral(
                                       "Could not find Doe, Jane in the names.txt file, so the leave can not be changed.")});

    // Removed while the window is open: OK stores nothing, on nobody.
    t.folder.write(NamesFile, namesFileBytes({Rick, Jane, Mo}));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    program.employees.CurrentEmployee = 1;
    // No viewer callback is passed; this window is used only for Sick, Update and OK.
    SickForm again(program);
    ASSERT_TRUE(again.Form_Load());
    again.LeaveFrame->SickBut->click();
    again.LeaveFrame->UseBut->click();
    // Jane is removed again, this time after the window has loaded and been edited.
    anotherStationChanges(program, [](EmployeeTable& employees) {
        employees.removeAt(1);
        return true;
    });
    // A byte comparison, showing that OK writes nothing at all, on Jane or on anyone else.
    const QByteArray before = t.folder.read(NamesFile);
    again.OKBut->click();
    EXPECT_EQ(t.folder.read(NamesFile), before);
    // This message differs from the one at load time: "was not changed" instead of "can not be
    // changed".
    EXPECT_EQ(t.ui.messageTexts().back(),
              QStringLiteral("Could not find Doe, Jane in the names.txt file, so the leave was not changed."));
}

TEST_F(SickFormTest, CancelDropsTheEdits)
{
    open();
    enter(QStringLiteral("S"), QStringLiteral("3/16/2026"), QStringLiteral("3/18/2026"));
    frame().UseBut->click();
    const QByteArray before = t.folder.read(NamesFile);
    // Cancel closes as rejected. Neither the file nor the in-memory table gets the edit, and the
    // status stays Jane's original V.
    form.CancelBut->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(t.folder.read(NamesFile), before);
    EXPECT_EQ(program.employees[1].EmpAttendance, Jane.EmpAttendance);
    EXPECT_EQ(program.employees[1].EmpStatus, QStringLiteral("V"));
}

TEST_F(SickFormTest, OkStoresTheBoxesAsTheyCanBeStored)
{
    // Each case types a status and dates and presses OK with no Update. An empty status is stored
    // as A, a blank or space-only date box means today, the year 80 becomes 2080, and a comma in
    // the status becomes a space with a message.
    const struct {
        const char* what;
        QString status;
        QString start;
        QString stop;
        QString storedStatus;
        QDate storedStart;
        QDate storedStop;
        std::vector<QString> messages;
        bool refused = false;  // the window stays for the box to be typed again
    } cases[] = {
        {"empty status", QString(), QStringLiteral("3/1/2026"), QStringLiteral("3/2/2026"), QStringLiteral("A"),
         {2026, 3, 1}, {2026, 3, 2}, {}},
        {"a date box that holds no date is refused and nothing is stored", QStringLiteral("V"),
         QStringLiteral("soon"), QStringLiteral("3/2/2026"), Jane.EmpStatus, Jane.EmpStatusStart, Jane.EmpStatusStop,
         {QStringLiteral("The Leave date from box holds \"soon\", which is no date.  Please type the date as this "
                         "station writes dates (today is 3/15/2026) or as mm/dd/yyyy, as the names.txt file holds "
                         "them; an empty box stands for today.")},
         true},
        {"empty date boxes are today", QStringLiteral("V"), QString(), QStringLiteral(" "), QStringLiteral("V"),
         {2026, 3, 15}, {2026, 3, 15}, {}},
        {"two-digit years", QStringLiteral("V"), QStringLiteral("1/5/80"), QStringLiteral("1/5/1980"),
         QStringLiteral("V"), {2080, 1, 5}, {1980, 1, 5}, {}},
        {"a comma", QStringLiteral("S,ick"), QStringLiteral("3/1/2026"), QStringLiteral("3/2/2026"),
         QStringLiteral("S ick"), {2026, 3, 1}, {2026, 3, 2},
         {QStringLiteral("Sorry, commas will be removed from: S,ick")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh station for each case, so a refused OK or a stored value from one case can't
        // carry into the next.
        LeaveEditorStation f;
        f.open();
        f.enter(c.status, c.start, c.stop);
        f.form.OKBut->click();
        const std::vector<EmployeeRecord> onDisk = NamesOnDisk(f.program);
        const EmployeeRecord& jane = byId(onDisk, Jane.EmpId);
        EXPECT_EQ(jane.EmpStatus, c.storedStatus);
        EXPECT_EQ(jane.EmpStatusStart, c.storedStart);
        EXPECT_EQ(jane.EmpStatusStop, c.storedStop);
        // Without Update the calendar stays Jane's original in every case.
        EXPECT_EQ(jane.EmpAttendance, Jane.EmpAttendance);
        EXPECT_EQ(f.t.ui.messageTexts(), c.messages);
        EXPECT_TRUE(f.t.ui.boxes.empty());
        // A refused case leaves the dialog open, so its result is not Accepted; the other cases
        // close as Accepted.
        EXPECT_EQ(f.form.result() == QDialog::Accepted, !c.refused) << "closed by OK";
    }
}

TEST_F(SickFormTest, ExpiredWithUpdateAndOkMarksTodaySoTheStationsRefuseHer)
{
    open();
    // Command1 is the eXpired button: it puts status X and today into both boxes.
    form.Command1->click();
    frame().UseBut->click();
    form.OKBut->click();
    const std::vector<EmployeeRecord> onDisk = NamesOnDisk(program);
    const EmployeeRecord& jane = byId(onDisk, Jane.EmpId);
    EXPECT_EQ(jane.EmpStatus, QStringLiteral("X"));
    EXPECT_EQ(jane.EmpStatusStart, QDate(2026, 3, 15));
    EXPECT_EQ(jane.EmpStatusStop, QDate(2026, 3, 15));
    // dayOfYear() - 1 turns March 15 into index 73.
    EXPECT_EQ(jane.EmpAttendance[QDate(2026, 3, 15).dayOfYear() - 1], u'X');
}

TEST_F(SickFormTest, HelpShowsTheHelpTextOrSaysItCannotBeOpened)
{
    open();
    // With no help file there is a warning box naming the expected path, and nothing goes to the
    // viewer.
    form.HelpBut->click();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(t.ui.boxes.size(), 1u);
    EXPECT_EQ(t.ui.boxes[0].text, QStringLiteral(" Error opening ") + program.files.HelpVacationPath);
    EXPECT_TRUE(t.ui.boxes[0].text.endsWith(QStringLiteral("/HelpVacation.TXT")));
    EXPECT_EQ(t.ui.boxes[0].icon, BoxIcon::Warning);

    // The file is written under a lower-case name while the expected path ends in
    // HelpVacation.TXT, yet the next click finds it.
    t.folder.write(QStringLiteral("helpvacation.txt"), "Pick a letter,\r\nthen the dates.\r\n");
    form.HelpBut->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Help"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Pick a letter,\r\nthen the dates.\r\n"));
    EXPECT_EQ(shown[0].fontName, QStringLiteral("Courier New"));
    // Help uses its own screen and printer font sizes, unlike the 7.5 of the summary, and its own
    // viewer batch name.
    EXPECT_EQ(shown[0].fontSize, 8.5f);
    EXPECT_EQ(shown[0].printerFontSize, 9.5f);
    EXPECT_EQ(program.report.ViewerBatchName, QStringLiteral("Help.bat"));
}

TEST(SickFormFromTheTestWindow, TheLeaveButtonOpensTheEditorForTheEmployeeUnderTest)
{
    test::MeterStation s;
    Program& program = s.t.program;
    program.employees.clear();
    s.t.folder.write(NamesFile, namesFileBytes({Rick, Jane, Mo}));
    ASSERT_TRUE(ReadNamesFile(program.names(), program.messages()));
    program.employees.CurrentEmployee = 1;
    // Leave changes are allowed behind their own password, which is answered below.
    program.settings.AllowVacationChange = FlagTrue;
    program.settings.VacationPassword = HashPassword(QStringLiteral("leave"), 1000);
    InstallEmployeeSelfService(*s.meter, {});
    RS232Form& window = s.startTest();

    // Answer to the one password prompt that comes before the editor opens.
    s.t.ui.passwordAnswers = {QStringLiteral("leave")};
    // Starts true, so a false value can only come from the timer callback having run and found the
    // timer stopped.
    bool timerRan = true;
    QString shownStatus;
    // VacationBut->click() blocks in the modal editor, so this zero-delay callback runs inside
    // that loop, with the editor as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<SickForm*>(QApplication::activeModalWidget());
        // ASSERT inside a lambda returns from the lambda only.
        ASSERT_NE(form, nullptr);
        // Records whether the window's LeaveFormTimer runs while the editor is open.
        timerRan = window.LeaveFormTimer->isActive();
        shownStatus = form->LeaveFrame->StatusText->text();
        // Another station changes Rick meanwhile.
        anotherStationChanges(program, [](EmployeeTable& employees) {
            employees[0].EmpFirstName = QStringLiteral("Richard");
            employees[0].rebuildFullName();
            return true;
        });
        // Holiday letter h for today, marked by Update and stored by OK. OK also closes the modal
        // editor, so click() returns.
        form->LeaveFrame->HolidayBut->click();
        form->LeaveFrame->UseBut->click();
        form->OKBut->click();
    });
    window.VacationBut->click();

    EXPECT_EQ(s.t.ui.passwordPrompts, std::vector<QString>{QStringLiteral("Please enter employee password.")});
    EXPECT_EQ(shownStatus, QStringLiteral("V"));
    // The timer was stopped while the editor was open and runs again afterwards.
    EXPECT_FALSE(timerRan);
    EXPECT_TRUE(window.LeaveFormTimer->isActive());
    EXPECT_EQ(program.employees.CurrentEmployee, 1);
    const std::vector<EmployeeRecord> onDisk = NamesOnDisk(program);
    // Rick's rename by the other station survives Jane's store.
    EXPECT_EQ(onDisk[0].EmpFullName, QStringLiteral("Roe, Richard"));
    EXPECT_EQ(onDisk[1].EmpStatus, QStringLiteral("h"));
    // Index 73 is day 74, which is today.
    EXPECT_EQ(onDisk[1].EmpAttendance[74 - 1], u'h');
}

}  // namespace
}  // namespace korvale
