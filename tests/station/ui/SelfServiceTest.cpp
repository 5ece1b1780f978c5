// The employee's own changes in the test window: the name on the badge's record (F1), the
// test password and the way into the leave editor.
#include "station/ui/SelfService.h"

#include "../../common/NamesTestData.h"
#include "MeterStation.h"
#include "common/NamesFile.h"
#include "common/PasswordHash.h"
#include "station/RemoteNamesDatabase.h"
#include "station/ui/Identification.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::ExampleReply;
using test::MeterStation;

// The F1 test expects this day as the renamed record's status start, status stop and certificate
// expiry.
const QDate Today(2026, 3, 15);

// A station whose names file holds Rick Roe and then Jane Doe, with Jane selected for the
// test, so that a re-read of the file (which selects the first employee) would pick the
// wrong one if she were not found again.
struct SelfServiceStation {
    // Rick is added first and Jane second, and the file is read back so the table matches the
    // disk. Selecting index 1 happens after the read, because the read selects the first employee.
    // The leave-editor callback counts its calls and records whether the time-out timer was
    // running at that moment.
    SelfServiceStation()
    {
        EmployeeTable& table = s.t.program.employees;
        table.clear();
        addEmployee(QStringLiteral("Roe"), QStringLiteral("Rick"), QStringLiteral("PRD-1"), QStringLiteral("11"));
        addEmployee(QStringLiteral("Doe"), QStringLiteral("Jane"), QStringLiteral("PRD-1234"), QStringLiteral("777"));
        s.t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(table.records()));
        EXPECT_TRUE(ReadNamesFile(s.t.program.names(), s.t.program.messages()));
        table.CurrentEmployee = 1;
        InstallSelfService(*s.meter, [this] {
            ++leaveEditorOpenings;
            timerRanDuringLeaveEditor = s.meter->testWindow()->LeaveFormTimer->isActive();
        });
    }

    // Gives each record values that differ from the new-employee defaults: wrist 0.5–20, status
    // "V", a 'V' at attendance index 40, and certificate warning 3. The F1 test can then tell
    // which fields a rename resets, such as status becoming "A" and attendance becoming all 'A',
    // and which it keeps, such as the certificate warning of 3.
    void addEmployee(const QString& last, const QString& first, const QString& id, const QString& badge)
    {
        EmployeeRecord& r = s.addEmployee(last, first, id, badge);
        SetNewEmployeeDefaults(r, s.t.program.settings, QDate(2025, 1, 6));
        r.EmpWristMin = 0.5f;
        r.EmpWristMax = 20;
        r.EmpStatus = QStringLiteral("V");
        r.EmpAttendance[40] = 'V';
        r.EmpCertExpires = QDate(2027, 6, 30);
        r.EmpCertWarning = 3;
    }

    // Jane as the names file holds her now.
    EmployeeRecord janeOnDisk()
    {
        // A separate program reads the same path, so the record reflects only what was written to
        // disk and not this station's memory. Jane is looked up by id and badge; if she is absent,
        // the lookup records a failed expectation and returns a default record.
        test::TestProgram other;
        other.program.files.NamesFilePath = s.t.program.files.NamesFilePath;
        EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
        const qint32 at = other.program.employees.findByIdentity(QStringLiteral("PRD-1234"), QStringLiteral("777"));
        EXPECT_GE(at, 0);
        return at >= 0 ? other.program.employees[at] : EmployeeRecord();
    }

    // The key goes to the window's Cancel button, so the F1 handling has to work while that button
    // holds the event.
    void pressF1(RS232Form& window)
    {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(window.CancelButton, &f1);
    }

    MeterStation s;
    test::ScriptedUserInteraction& ui = s.t.ui;
    Settings& settings = s.t.program.settings;
    int leaveEditorOpenings = 0;
    // Starts true, so a test that expects a paused timer fails if the callback never runs.
    bool timerRanDuringLeaveEditor = true;
};

class SelfServiceTest : public ::testing::Test, public SelfServiceStation {};

TEST_F(SelfServiceTest, F1PutsTheTypedNameOnTheBadgesRecordWithTheNewEmployeeDefaults)
{
    settings.AddUnknownId = 4;
    settings.LogExitTime = FlagTrue;
    settings.WristRMinDefault = 0.75f;
    settings.WristRMaxDefault = 10;
    settings.FootRMinDefault = -1;
    settings.FootRMaxDefault = 35;
    settings.WristRequiredDefault = FlagTrue;
    settings.FootRequiredDefault = 0;
    // The scripted answers are Yes to the change question, then the typed name.
    RS232Form& window = s.startTest();
    ui.boxAnswers = {BoxAnswer::Yes};
    ui.inputAnswers = {QStringLiteral("Ilsa Varnam")};
    pressF1(window);

    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Do you want to change this name?"));
    EXPECT_EQ(ui.boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(ui.inputPrompts,
              std::vector<QString>{QStringLiteral("Please enter your name (Ilsa Varnam).\r\nThen press the enter key.")});
    EXPECT_EQ(s.meter->testWindow(), nullptr);

    // The same checks run on the in-memory record and on the copy read back from disk.
    for (const EmployeeRecord& r : {s.t.program.employees[1], janeOnDisk()}) {
        EXPECT_EQ(r.EmpFirstName, QStringLiteral("Ilsa"));
        EXPECT_EQ(r.EmpLastName, QStringLiteral("Varnam"));
        EXPECT_EQ(r.EmpFullName, QStringLiteral("Varnam, Ilsa"));
        EXPECT_EQ(r.EmpId, QStringLiteral("PRD-1234"));
        EXPECT_EQ(r.EmpBadge, QStringLiteral("777"));
        EXPECT_EQ(r.EmpWristMin, 0.75f);
        EXPECT_EQ(r.EmpWristMax, 10.0f);
        EXPECT_EQ(r.EmpFootMin, -1.0f);
        EXPECT_EQ(r.EmpFootMax, 35.0f);
        EXPECT_EQ(r.EmpWristRequired, FlagTrue);
        EXPECT_EQ(r.EmpFootRequired, 0);
        EXPECT_EQ(r.EmpStatus, QStringLiteral("A"));
        EXPECT_EQ(r.EmpStatusStart, Today);
        EXPECT_EQ(r.EmpStatusStop, Today);
        EXPECT_EQ(r.EmpAttendance, QByteArray(AttendanceLength, 'A'));
        EXPECT_EQ(r.EmpCertType, QStringLiteral("1"));
        EXPECT_EQ(r.EmpCertExpires, Today);
        EXPECT_EQ(r.EmpCertWarning, 3);
        EXPECT_EQ(r.EmpUpdateFlag, FlagTrue);
    }
    // Rick's record is left as it was.
    EXPECT_EQ(s.t.program.employees[0].EmpFullName, QStringLiteral("Roe, Rick"));
    // The window closed for her, under her new name.
    EXPECT_EQ(s.t.program.employees.CurrentEmployee, 1);
    ASSERT_EQ(s.logLines().size(), 1);
    // The name field is padded to 20 characters: "Varnam, Ilsa" is 12 characters plus 8 blanks.
    // With LogExitTime set, the line is an exit entry.
    EXPECT_TRUE(s.logLines()[0].startsWith(QStringLiteral("Varnam, Ilsa        , PRD-1234 ")));
    EXPECT_TRUE(s.logLines()[0].contains(QStringLiteral(", Out,")));
}

// An answer of nullopt is a cancelled input box. The box field is a second message box after the
// question, and message is a text in a message window.
TEST(SelfService, F1RenameRefusalsChangeNothingAndCloseTheWindow)
{
    const struct {
        const char* what;
        std::vector<BoxAnswer> boxAnswers;
        std::optional<QString> answer;
        QString box;      // a message box after the question
        QString message;  // a message window
    } cases[] = {
        {"No", {BoxAnswer::No}, std::nullopt, {}, {}},
        {"input cancelled", {BoxAnswer::Yes}, std::nullopt, QStringLiteral("No name was entered."), {}},
        {"empty input", {BoxAnswer::Yes}, QString(), QStringLiteral("No name was entered."), {}},
        {"one word", {BoxAnswer::Yes}, QStringLiteral("Ilsa"), {}, QStringLiteral("No first name found in Ilsa")},
        {"own name", {BoxAnswer::Yes}, QStringLiteral("Jane Doe"), {}, QStringLiteral("The name Doe, Jane is already in use.")},
        {"another's name", {BoxAnswer::Yes}, QStringLiteral("Rick Roe"), {}, QStringLiteral("The name Roe, Rick is already in use.")},
        {"case counts", {BoxAnswer::Yes}, QStringLiteral(" rick  roe "), {}, {}},
        {"a comment mark only", {BoxAnswer::Yes}, QStringLiteral("Ilsa #"), {}, QStringLiteral("No last name found in Ilsa #")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SelfServiceStation f;
        f.settings.AddUnknownId = 4;
        RS232Form& window = f.s.startTest();
        f.ui.boxAnswers.assign(c.boxAnswers.begin(), c.boxAnswers.end());
        // A No never asks for a name, so no input answer is scripted for it.
        if (c.boxAnswers[0] == BoxAnswer::Yes)
            f.ui.inputAnswers = {c.answer};
        const QByteArray before = f.s.t.folder.read(QStringLiteral("NAMES.TXT"));
        f.pressF1(window);

        EXPECT_EQ(f.s.meter->testWindow(), nullptr);
        // " rick  roe " differs in case from Rick Roe, so it is not taken as a duplicate. It is
        // trimmed, split at the last blank and saved as "roe, rick", the only case that changes
        // the file.
        const bool renamed = QLatin1StringView(c.what) == QLatin1StringView("case counts");
        EXPECT_EQ(f.s.t.folder.read(QStringLiteral("NAMES.TXT")) == before, !renamed);
        if (renamed) {
            EXPECT_EQ(f.janeOnDisk().EmpFullName, QStringLiteral("roe, rick"));
        }
        // The change question is always the first box; a refusal adds at most one more.
        EXPECT_EQ(f.ui.boxes.size(), c.box.isEmpty() ? 1u : 2u);
        if (!c.box.isEmpty() && f.ui.boxes.size() == 2) {
            EXPECT_EQ(f.ui.boxes[1].text, c.box);
        }
        EXPECT_EQ(f.ui.messageTexts(), c.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{c.message});
    }
}

// The name is trimmed and split at its last blank, so "Mary Ann Smith" gives first "Mary Ann" and
// last "Smith". A comma becomes a blank and brings one message, so "Smith, Jr. Ilsa" gives "Smith
// Jr." and "Ilsa". A semicolon and an apostrophe are dropped without a message.
TEST(SelfService, F1SplitsTheNameAtTheLastBlankAndCleansWhatWouldBreakTheNamesFile)
{
    const struct {
        const char* answer;
        const char* first;
        const char* last;
        bool commaMessage;
    } cases[] = {
        {"Mary Ann Smith", "Mary Ann", "Smith", false},
        {"  Ilsa   Varnam  ", "Ilsa", "Varnam", false},
        {"Smith, Jr. Ilsa", "Smith  Jr.", "Ilsa", true},
        {"Ilsa ;'Hart", "Ilsa", "Hart", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        SelfServiceStation f;
        f.settings.AddUnknownId = 4;
        RS232Form& window = f.s.startTest();
        f.ui.boxAnswers = {BoxAnswer::Yes};
        f.ui.inputAnswers = {QString::fromLatin1(c.answer)};
        f.pressF1(window);

        const EmployeeRecord jane = f.janeOnDisk();
        EXPECT_EQ(jane.EmpFirstName, QLatin1String(c.first));
        EXPECT_EQ(jane.EmpLastName, QLatin1String(c.last));
        // The rename changes Jane's record and adds none.
        EXPECT_EQ(f.s.t.program.employees.EmployeeCount(), 2);
        EXPECT_EQ(f.ui.messageTexts().size(), c.commaMessage ? 1u : 0u);
    }
}

TEST_F(SelfServiceTest, TheNewTestPasswordIsAskedTwiceAndStoredHashed)
{
    settings.AskPasswordEachTest = FlagTrue;
    RS232Form& window = s.startTest();
    EXPECT_TRUE(window.PasswordBut->isVisibleTo(&window));
    // Two different entries ask both questions again.
    ui.passwordAnswers = {QStringLiteral("first"), QStringLiteral("other"), QStringLiteral("s3cret"),
                          QStringLiteral("s3cret")};
    window.PasswordBut->click();

    EXPECT_EQ(ui.passwordPrompts,
              (std::vector<QString>{QStringLiteral("Enter the new Employee test password."),
                                    QStringLiteral("Confirm the new Employee test password."),
                                    QStringLiteral("Enter the new Employee test password."),
                                    QStringLiteral("Confirm the new Employee test password.")}));
    const EmployeeRecord jane = janeOnDisk();
    // Only a hash is stored, and matching is case-sensitive. The plain text never reaches the
    // file, and Rick's password stays empty.
    EXPECT_TRUE(IsPasswordHash(jane.EmpPassword));
    EXPECT_TRUE(PasswordMatches(jane.EmpPassword, QStringLiteral("s3cret")));
    EXPECT_FALSE(PasswordMatches(jane.EmpPassword, QStringLiteral("S3cret")));
    EXPECT_EQ(jane.EmpUpdateFlag, FlagTrue);
    EXPECT_FALSE(s.t.folder.read(QStringLiteral("NAMES.TXT")).contains("s3cret"));
    EXPECT_EQ(s.t.program.employees[0].EmpPassword, QString());

    // The test goes on for her: the time-out runs again in full, and the reply is judged and
    // logged for her, though the re-read selected the first employee.
    EXPECT_TRUE(window.LeaveFormTimer->isActive());
    // The time-out restarts at its full 30000 ms.
    EXPECT_EQ(window.LeaveFormTimer->interval(), 30000);
    EXPECT_EQ(s.t.program.employees.CurrentEmployee, 1);
    // Selecting the first employee copies what the re-read did; the reply that follows is still
    // judged and logged for Jane.
    s.t.program.employees.CurrentEmployee = 0;
    s.port->inject(ExampleReply);
    ASSERT_EQ(s.logLines().size(), 1);
    EXPECT_TRUE(s.logLines()[0].startsWith(QStringLiteral("Doe, Jane ")));

    // Her next test, picked from the name list once this one is over, asks for the new password.
    s.finishPulse();
    s.meter->requestTestWindowClose();
    s.t.program.employees.CurrentEmployee = 1;
    ui.passwordPrompts.clear();
    ui.passwordAnswers = {QStringLiteral("first"), QStringLiteral("s3cret")};
    RemoteNamesNotSetUp remote;
    Identification identification(s.t.program, *s.meter, remote);
    identification.StartEmployee(ExpiredIdRefusal::MessageBox);
    EXPECT_EQ(ui.passwordPrompts,
              (std::vector<QString>{QStringLiteral("Please enter your employee password."),
                                    QStringLiteral("Sorry, that is not the correct password. Please try again.")}));
    ASSERT_NE(s.meter->testWindow(), nullptr);
    EXPECT_EQ(s.meter->testWindow()->NameLabel->text(), QStringLiteral("Doe, Jane"));
}

TEST_F(SelfServiceTest, CancellingTheFirstPasswordQuestionChangesNothingAndEmptyEntriesRemoveThePassword)
{
    settings.AskPasswordEachTest = FlagTrue;
    RS232Form& window = s.startTest();
    const QByteArray before = s.t.folder.read(QStringLiteral("NAMES.TXT"));
    // A cancelled first prompt leaves the file byte-for-byte the same and the time-out running.
    ui.passwordAnswers = {std::nullopt};
    window.PasswordBut->click();
    EXPECT_EQ(s.t.folder.read(QStringLiteral("NAMES.TXT")), before);
    EXPECT_TRUE(window.LeaveFormTimer->isActive());

    // A cancelled confirmation counts as a different entry.
    s.t.program.employees[1].EmpPassword = HashPassword(QStringLiteral("old"), 1000);
    // Four prompts follow: "x", then a cancelled confirmation that counts as a mismatch, then two
    // empty entries. With the first cancelled prompt, that makes five in all, and the matching
    // empty pair clears both the disk and memory passwords.
    ui.passwordAnswers = {QStringLiteral("x"), std::nullopt, QString(), QString()};
    window.PasswordBut->click();
    EXPECT_EQ(ui.passwordPrompts.size(), 5u);
    EXPECT_EQ(janeOnDisk().EmpPassword, QString());
    EXPECT_EQ(s.t.program.employees[1].EmpPassword, QString());
}

TEST_F(SelfServiceTest, TheLeaveEditorOpensOnlyBehindTheEmployeePasswordWithTheTimeOutPaused)
{
    settings.AllowVacationChange = FlagTrue;
    settings.VacationPassword = HashPassword(QStringLiteral("leave"), 1000);
    RS232Form& window = s.startTest();
    EXPECT_TRUE(window.VacationBut->isVisibleTo(&window));

    // Refused: no editor, and the time-out keeps running.
    ui.passwordAnswers = {QStringLiteral("wrong")};
    // The wrong password brings a retry box, answered with Cancel.
    ui.boxAnswers = {BoxAnswer::Cancel};
    window.VacationBut->click();
    EXPECT_EQ(leaveEditorOpenings, 0);
    EXPECT_EQ(ui.boxes.back().text, QStringLiteral("The password is incorrect.  Please try again."));
    EXPECT_TRUE(window.LeaveFormTimer->isActive());

    ui.passwordAnswers = {QStringLiteral("leave")};
    // The selection is moved off Jane before the click; afterwards it is back on her, so the
    // editor works on her record.
    s.t.program.employees.CurrentEmployee = 0;
    window.VacationBut->click();
    EXPECT_EQ(leaveEditorOpenings, 1);
    // The callback saw the timer stopped, and it runs again at 30000 ms afterwards.
    EXPECT_FALSE(timerRanDuringLeaveEditor);
    EXPECT_TRUE(window.LeaveFormTimer->isActive());
    EXPECT_EQ(window.LeaveFormTimer->interval(), 30000);
    EXPECT_EQ(s.t.program.employees.CurrentEmployee, 1);
}

}  // namespace
}  // namespace korvale
