// Every text box of the setup and administration windows typed with a line break, a tab, a
// bell, an escape and a comma: the window's OK writes a file that reads back with the lines it
// had, every other setting or employee as it was, and the value cleaned by the rule of its kind
// of field (a field loses its commas, a statement keeps them, a key loses its blanks, a path
// that would name another file is not taken, text that is no number leaves a number setting
// as it was).
#include "../common/NamesTestData.h"
#include "../setup/ui/SettingsFileLines.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "admin/ui/LeaveStatusFrame.h"
#include "admin/ui/ModForm.h"
#include "admin/ui/SickForm.h"
#include "admin/ui/UnKnowFo.h"
#include "common/NamesFile.h"
#include "common/PasswordHash.h"
#include "mail/ui/SmtpForm.h"
#include "remotedb/RemoteEmployeeDatabase.h"
#include "remotedb/ui/DbForm.h"
#include "remotedb/ui/DbLogFrm.h"
#include "server/ui/StationForm.h"
#include "setup/ui/CertExForm.h"
#include "setup/ui/ConFigReaderForm.h"
#include "setup/ui/Configform.h"
#include "setup/ui/DirForm.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace korvale {
namespace {

// CR LF, TAB, BEL, ESC and a comma.
const QString Typed = QStringLiteral("a\r\nb\tc\ad\x1b" "e,f");
// As a field: each of them a blank.
const QString AsField = QStringLiteral("a  b c d e f");
// The same typed as a key, which a work group is: every ID carries it.
const QString AsKey = QStringLiteral("abcdef");

// Puts the one shared text Typed into whichever box the pointer to member names, so every case in
// both tables types exactly the same line break, tab, bell, escape and comma.
template <typename Form>
void typeInto(Form& form, QLineEdit* Form::* box)
{
    (form.*box)->setText(Typed);
}

// Returns a step that builds a Configform over the given program, types into one box and presses
// OK. The step is built once in the table and runs later against the fresh TestProgram of each
// case.
std::function<void(Program&)> inConfigform(QLineEdit* Configform::* box)
{
    return [box](Program& p) {
        Configform form(p, ConfigformMainWindow{});
        typeInto(form, box);
        // Unlike inForm, no Form_Load is called before typing here; OKBut_Click runs straight
        // after the text is set.
        form.OKBut_Click();
    };
}

// Serves windows that are built from the program alone. The OK handler is passed in because these
// windows name it differently (OKBut_Click, cmdOK_Click, CertExOKBut_Click).
template <typename Form>
std::function<void(Program&)> inForm(QLineEdit* Form::* box, void (Form::*ok)())
{
    return [box, ok](Program& p) {
        Form form(p);
        // The requires expression is checked at compile time, so Form_Load is called only on
        // windows that have one. The boxes then hold the loaded settings before one of them is
        // overwritten.
        if constexpr (requires { form.Form_Load(); })
            form.Form_Load();
        typeInto(form, box);
        (form.*ok)();
    };
}

// DbForm is built over a RemoteEmployeeDatabase, an empty third argument and a callback that does
// nothing. The database object lives on the lambda's stack only for as long as the window is used.
std::function<void(Program&)> inDbForm(QLineEdit* DbForm::* box)
{
    return [box](Program& p) {
        RemoteEmployeeDatabase remote(p);
        DbForm form(p, remote, {}, [] {});
        form.Form_Load();
        typeInto(form, box);
        form.OKBut_Click();
    };
}

// The same pattern as inDbForm, but the result-storage window needs no remote database object.
std::function<void(Program&)> inDbLogFrm(QLineEdit* DbLogFrm::* box)
{
    return [box](Program& p) {
        DbLogFrm form(p, {}, [] {});
        form.Form_Load();
        typeInto(form, box);
        form.OKBut_Click();
    };
}

// A setting's box: the line of the setting (its comment) and the value the file then holds;
// none when the window does not take the text and the line stays as it was.
struct SettingsBox {
    // Label passed to SCOPED_TRACE, so a failure names the box that caused it.
    const char* box;
    // Types Typed into the box and presses the window's OK, writing the settings file.
    std::function<void(Program&)> typeAndOk;
    // The text that follows ", " on the setting's line. It is used both to find that line and to
    // cut the value off it.
    const char* comment;
    // The value expected before ", comment" after OK; nullopt means the line must read exactly as
    // it did before.
    std::optional<QString> written;
};

// For each box, only the value on its own setting's line may change, and the file must keep its
// number of lines.
TEST(TextBoxCleaning, EverySettingsBoxKeepsTheSettingsFileWhole)
{
    // Expected values traced from Typed. As a field, control characters become blanks ("a  b c d e
    // f"). The station ID keeps the first five characters of that, "a  b ". Employee-database
    // column names drop the control characters and turn the comma into ';' ("abcde;f"), while its
    // statements keep the blanks ("a  b c d e;f"). Result-database connect string and statements
    // turn the comma into '`' instead.
    const SettingsBox boxes[] = {
        {"Company Name", inConfigform(&Configform::CompanyNameTextBox), "Company Name (Acme Inc.)", AsField},
        {"Ignore workgroup", inConfigform(&Configform::IgnoreWorkGroupTextBox), "Workgroup to ignore", AsField},
        {"Alt. viewer program", inConfigform(&Configform::AltViewerText), "Alternative text file viewer", {}},
        {"Welcome message", inConfigform(&Configform::WelcomeText), "Welcome message", AsField},
        {"Scan badge message", inConfigform(&Configform::ScanBadgeText), "2nd message", AsField},
        {"Station ID", inConfigform(&Configform::StationIdText), "Test Station ID", AsField.left(5)},
        {"Card must have this many characters",
         inForm(&ConFigReaderForm::CharsInCard, &ConFigReaderForm::OKBut_Click), "Character mask for badge",
         AsField},
        {"Names data file", inForm(&DirForm::NamesText, &DirForm::OKBut_Click), "Directory to read the Names", {}},
        {"Measurement data file", inForm(&DirForm::LogText, &DirForm::OKBut_Click), "Directory to read the Log", {}},
        {"Report .txt files", inForm(&DirForm::ReportTxtText, &DirForm::OKBut_Click),
         "Directory to write the reports.txt", {}},
        {"Report .csv files", inForm(&DirForm::ReportCSVText, &DirForm::OKBut_Click),
         "Directory to write the reports.csv", {}},
        {"Certification training data base file path",
         inForm(&CertExForm::DataBaseFilePathEdit, &CertExForm::CertExOKBut_Click), "Certification Test Data Base",
         {}},
        {"Unknown ID message", inForm(&UnKnowFo::UnknownIDmessageText, &UnKnowFo::OKBut_Click),
         "Message that is displayed if a scanned ID", AsField},
        {"Work group prefix", inForm(&UnKnowFo::WorkGroupText, &UnKnowFo::OKBut_Click), "Work group default id",
         AsKey},
        {"SMTP server", inForm(&SmtpForm::txtServer, &SmtpForm::cmdOK_Click), "Smtp server name", AsField},
        {"POP server", inForm(&SmtpForm::txtPopServer, &SmtpForm::cmdOK_Click), "Pop server name", AsField},
        {"Sender name", inForm(&SmtpForm::txtFromName, &SmtpForm::cmdOK_Click), "Smtp sender name", AsField},
        {"Sender address", inForm(&SmtpForm::txtFrom, &SmtpForm::cmdOK_Click), "Smtp server email address", AsField},
        {"User name", inForm(&SmtpForm::txtUserName, &SmtpForm::cmdOK_Click), "Smtp or pop user login name", AsField},
        {"Mail password", inForm(&SmtpForm::txtPassword, &SmtpForm::cmdOK_Click), "Smtp or pop login password",
         AsField},
        {"Employee connect string", inDbForm(&DbForm::RemoteDbConnectStringText),
         "Remote employee data base connection string", QStringLiteral("abcde;f")},
        {"Employee read statement", inDbForm(&DbForm::SqlReadText), "Remote employee data base sql read prefix",
         QStringLiteral("a  b c d e;f")},
        {"Employee write statement", inDbForm(&DbForm::SqlWriteText), "Remote employee data base sql write prefix",
         QStringLiteral("a  b c d e;f")},
        {"Employee delete statement", inDbForm(&DbForm::SqlDeleteText), "Remote employee data base sql delete prefix",
         QStringLiteral("a  b c d e;f")},
        {"Employee last name column", inDbForm(&DbForm::LastNameText), "Remote employee data base last name field",
         QStringLiteral("abcde;f")},
        {"Employee first name column", inDbForm(&DbForm::FirstNameText), "Remote employee data base first name",
         QStringLiteral("abcde;f")},
        {"Employee badge column", inDbForm(&DbForm::BadgeText), "Remote employee data base badge field",
         QStringLiteral("abcde;f")},
        {"Employee group column", inDbForm(&DbForm::GroupText), "Remote employee data base group field",
         QStringLiteral("abcde;f")},
        {"Employee ID column", inDbForm(&DbForm::IdText), "Remote employee data base employee Id field",
         QStringLiteral("abcde;f")},
        {"Employee wrist column", inDbForm(&DbForm::WristUsedText), "Remote employee data base aux wrist used",
         QStringLiteral("abcde;f")},
        {"Employee foot column", inDbForm(&DbForm::FootUsedText), "Remote employee data base aux foot used",
         QStringLiteral("abcde;f")},
        {"Employee certification column", inDbForm(&DbForm::CertificationExpirationText),
         "Remote employee data base aux certification", QStringLiteral("abcde;f")},
        {"Result connect string", inDbLogFrm(&DbLogFrm::RemoteDbConnectStringText),
         "Remote test result storage data base connection string", QStringLiteral("abcde`f")},
        {"Result write statement", inDbLogFrm(&DbLogFrm::SqlWriteText),
         "Remote test result storage data base sql prefix for writing", QStringLiteral("a  b c d e`f")},
        {"Result read statement", inDbLogFrm(&DbLogFrm::SqlReadText),
         "Remote test result storage data base sql prefix for reading", QStringLiteral("a  b c d e`f")},
        {"Result delete statement", inDbLogFrm(&DbLogFrm::SqlDeleteText),
         "Remote test result storage data base sql prefix for deleting", QStringLiteral("a  b c d e`f")},
        {"Result date column", inDbLogFrm(&DbLogFrm::DateTimeText), "Remote test result storage data base DATE_TIME",
         QStringLiteral("abcde;f")},
        {"Result last name column", inDbLogFrm(&DbLogFrm::LastNameText),
         "Remote test result storage data base LAST_NAME", QStringLiteral("abcde;f")},
        {"Result first name column", inDbLogFrm(&DbLogFrm::FirstNameText),
         "Remote test result storage data base FIRST_NAME", QStringLiteral("abcde;f")},
        {"Result group column", inDbLogFrm(&DbLogFrm::GroupText), "Remote test result storage data base GROUP",
         QStringLiteral("abcde;f")},
        {"Result ID column", inDbLogFrm(&DbLogFrm::IdText), "Remote test result storage data base ID field",
         QStringLiteral("abcde;f")},
        {"Result wrist status column", inDbLogFrm(&DbLogFrm::WristStatText),
         "Remote test result storage data base WRIST_STATUS", QStringLiteral("abcde;f")},
        {"Result left status column", inDbLogFrm(&DbLogFrm::LeftFootStatText),
         "Remote test result storage data base LFOOT_STATUS", QStringLiteral("abcde;f")},
        {"Result right status column", inDbLogFrm(&DbLogFrm::RightFootStatText),
         "Remote test result storage data base RFOOT_STATUS", QStringLiteral("abcde;f")},
        {"Result wrist reading column", inDbLogFrm(&DbLogFrm::WristResText),
         "Remote test result storage data base WRIST_RESISTANCE", QStringLiteral("abcde;f")},
        {"Result left reading column", inDbLogFrm(&DbLogFrm::LeftFootResText),
         "Remote test result storage data base LFOOT_RESISTANCE", QStringLiteral("abcde;f")},
        {"Result right reading column", inDbLogFrm(&DbLogFrm::RightFootResText),
         "Remote test result storage data base RFOOT_RESISTANCE", QStringLiteral("abcde;f")},
        {"Result station column", inDbLogFrm(&DbLogFrm::StationIdText), "Test Station ID field name",
         QStringLiteral("abcde;f")},
        {"Result GMT column", inDbLogFrm(&DbLogFrm::GmtDiffText), "GMT time difference field name",
         QStringLiteral("abcde;f")},
        // Number boxes: text that is no number leaves the setting as it was.
        {"Com port", inConfigform(&Configform::ComPortTextBox), "#ComboComport", {}},
        {"Printer font size", inConfigform(&Configform::PrinterFontSizeTextBox), "PrinterFontSize", {}},
        {"Tag type", inConfigform(&Configform::TagText), "TagType", {}},
        {"Password expire time", inConfigform(&Configform::PasswordExpirationTimeText), "Minutes to use password", {}},
        {"Max retest time", inConfigform(&Configform::RetestTimeText), "Seconds to retest", {}},
        {"Max test time", inConfigform(&Configform::TestTimeText), "Test time out in seconds", {}},
        {"Good reading time", inConfigform(&Configform::GoodReadingStayOnTimeText), "RS232 window stay open", {}},
        {"Background color", inConfigform(&Configform::BackgroundColorText), "BackGroundColor", {}},
        {"Use last characters", inForm(&ConFigReaderForm::UseLastCharsTextBox, &ConFigReaderForm::OKBut_Click),
         "Use the last n characters", {}},
        {"Skip characters", inForm(&ConFigReaderForm::SkipCharsTextBox, &ConFigReaderForm::OKBut_Click),
         "Skip n characters", {}},
        {"Proximity middle bits", inForm(&ConFigReaderForm::ProxUseMiddleCharsTextBox, &ConFigReaderForm::OKBut_Click),
         "#UseProxMiddleBits", {}},
        {"Proximity skip bits", inForm(&ConFigReaderForm::ProxSkipCharsTextBox, &ConFigReaderForm::OKBut_Click),
         "#SkipProxBits", {}},
        {"Proximity com port", inForm(&ConFigReaderForm::ProxComPortTextBox, &ConFigReaderForm::OKBut_Click),
         "ProximityComport", {}},
        {"Warning days", inForm(&CertExForm::CertExEdit1, &CertExForm::CertExOKBut_Click),
         "Certification expiration advanced warning", {}},
        {"Warning interval", inForm(&CertExForm::CertExEdit2, &CertExForm::CertExOKBut_Click),
         "Certification expiration warning interval", {}},
        {"Retraining months", inForm(&CertExForm::RetrainingIntervalMonthsEdit, &CertExForm::CertExOKBut_Click),
         "Certification Training interval", {}},
        {"Unknown ID wrist high", inForm(&UnKnowFo::WristHiText, &UnKnowFo::OKBut_Click), "Wrist RMax default", {}},
        {"Unknown ID wrist low", inForm(&UnKnowFo::WristLoText, &UnKnowFo::OKBut_Click), "Wrist RMin default", {}},
        {"Unknown ID foot high", inForm(&UnKnowFo::FootHiText, &UnKnowFo::OKBut_Click), "Foot RMax default", {}},
        {"Unknown ID foot low", inForm(&UnKnowFo::FootLoText, &UnKnowFo::OKBut_Click), "Foot RMin default", {}},
        {"SMTP port", inForm(&SmtpForm::txtPort, &SmtpForm::cmdOK_Click), "Smtp Port number", {}},
        {"Login timeout", inDbForm(&DbForm::TimeoutText), "Max remote database login timeout", {}},
        {"Number of stations", inForm(&StationForm::NumberOfStationsText, &StationForm::OKBut_Click),
         "Number of remote meters", {}},
        {"Port check interval", inForm(&StationForm::IntervalText, &StationForm::OKBut_Click),
         "Port status check interval", {}},
    };
    // Each case gets its own TestProgram, so the file one window writes cannot become the starting
    // point of the next case.
    for (const SettingsBox& b : boxes) {
        SCOPED_TRACE(b.box);
        test::TestProgram t;
        // Snapshot of the settings file as written before the window runs; every comparison below
        // is made against it.
        const QStringList before = test::WrittenSettingsLines(t);
        b.typeAndOk(t.program);
        const QStringList after = test::WrittenSettingsLines(t);
        // A CR LF that reached the file would split one setting into two lines and raise this
        // count. That would shift every later line, so the test stops here rather than compare
        // misaligned lines.
        ASSERT_EQ(after.size(), before.size());
        const QString comment = QLatin1StringView(b.comment);
        // SettingsLine returns the full line carrying the comment; indexOf turns it into a
        // position, which is -1 when no line matched, and the ASSERT_GE below catches that.
        const qsizetype line = before.indexOf(test::SettingsLine(before, comment));
        ASSERT_GE(line, 0);
        // Keeps the text before ", comment". For example, "abcde;f, Remote employee data base
        // badge field" gives "abcde;f".
        const auto value = [&](const QString& text) { return text.first(text.indexOf(QStringLiteral(", ") + comment)); };
        for (qsizetype i = 0; i < after.size(); ++i) {
            // Only the chosen line may differ, and only in its value. When written is empty, the
            // expected value is the old one, so that line must stay the same too.
            if (i == line)
                EXPECT_EQ(value(after[i]), b.written.value_or(value(before[i])));
            else
                EXPECT_EQ(after[i], before[i]) << "line " << i + 1;
        }
    }
}

// The certification password box does not keep the typed text in the file; the line holds
// something that PasswordMatches checks against the cleaned text.
TEST(TextBoxCleaning, ThePasswordBoxStoresTheCleanedPassword)
{
    test::TestProgram t;
    CertExForm form(t.program);
    form.CertExEdit3->setText(Typed);
    form.CertExOKBut_Click();
    const QStringList lines = test::WrittenSettingsLines(t);
    const QString line = test::SettingsLine(lines, QStringLiteral("Certification expiration access password."));
    // section(", ", 0, 0) takes the text before the first ", ", which is the stored password
    // value. The check passes only if it matches AsField, meaning the password was cleaned like
    // any field before it was stored.
    EXPECT_TRUE(PasswordMatches(line.section(QStringLiteral(", "), 0, 0), AsField)) << qPrintable(line);
}

// Jane between Rick and Mo, as the names file holds them.
const std::vector<EmployeeRecord> Employees{
    test::EmployeeBuilder().names("Roe", "Rick").id("PRD-1").badge("11").build(),
    test::EmployeeBuilder()
        .names("Doe", "Jane")
        .id("PRD-1234")
        .badge("777")
        .wristLimits(0.75f, 10)
        .footLimits(0.5f, 100)
        .status("V", QDate(2026, 3, 1), QDate(2026, 3, 20))
        .certified("2", QDate(2027, 6, 30))
        .password("pw")
        .build(),
    test::EmployeeBuilder().names("Poe", "Mo").id("QA-7").badge("70").build(),
};

// Reads the names file into a second, separate TestProgram pointed at the same path. The records
// then come from what is on disk, not from what the tested program holds in memory.
std::vector<EmployeeRecord> namesOnDisk(const Program& program)
{
    test::TestProgram other;
    other.program.files.NamesFilePath = program.files.NamesFilePath;
    // A failed read is reported but not fatal; the records read so far are still returned and
    // compared by the caller.
    EXPECT_TRUE(ReadNamesFile(other.program.names(), other.program.messages()));
    return other.program.employees.records();
}

// An employee's box: what Jane's record holds once the window has stored it; none when the
// window stores nothing.
struct EmployeeBox {
    // Label passed to SCOPED_TRACE for failures in this case.
    const char* box;
    // Types into one of the employee windows' boxes and confirms, which may rewrite the names
    // file.
    std::function<void(Program&)> typeAndOk;
    // Applies the expected change to a copy of Jane's record as read before. An empty function
    // means Jane must come back unchanged, update flag included.
    std::function<void(EmployeeRecord&)> stored;
};

// answers is copied into the step and queued as the scripted replies to the message boxes the
// modify step asks. The name boxes pass Yes, and the other boxes pass none.
std::function<void(Program&)> inModForm(QLineEdit* ModForm::* box, std::deque<BoxAnswer> answers = {})
{
    return [box, answers](Program& p) {
        ModForm form(p, {});
        form.Form_Load();
        typeInto(form, box);
        // This cast holds only while a TestProgram's ui is a ScriptedUserInteraction. The answers
        // are set after Form_Load so they are queued for the modify step.
        static_cast<test::ScriptedUserInteraction&>(p.ui).boxAnswers = answers;
        form.ModifyBut_Click();
    };
}

// The leave boxes belong to the LeaveStatusFrame inside ModForm, so the pointer to member is
// applied to form.LeaveFrame instead of going through typeInto.
std::function<void(Program&)> inModFormLeave(QLineEdit* LeaveStatusFrame::* box)
{
    return [box](Program& p) {
        ModForm form(p, {});
        form.Form_Load();
        (form.LeaveFrame->*box)->setText(Typed);
        form.ModifyBut_Click();
    };
}

TEST(TextBoxCleaning, EveryEmployeeBoxKeepsTheNamesFileWhole)
{
    // The ID and group are the two halves of EmpId around '-'. Jane's "PRD-1234" becomes
    // "abcdef-1234" through the group box and "PRD-abcdef" through the ID box. The certification
    // type is expected to keep only "a".
    const EmployeeBox boxes[] = {
        {"Last Name", inModForm(&ModForm::LastNameText, {BoxAnswer::Yes}),
         [](EmployeeRecord& r) { r.EmpLastName = AsField; }},
        {"First Name", inModForm(&ModForm::FirstNameText, {BoxAnswer::Yes}),
         [](EmployeeRecord& r) { r.EmpFirstName = AsField; }},
        {"Grp", inModForm(&ModForm::GroupText), [](EmployeeRecord& r) { r.EmpId = AsKey + QStringLiteral("-1234"); }},
        {"ID", inModForm(&ModForm::IDText), [](EmployeeRecord& r) { r.EmpId = QStringLiteral("PRD-") + AsKey; }},
        {"Badge", inModForm(&ModForm::BadgeText), [](EmployeeRecord& r) { r.EmpBadge = AsKey; }},
        {"Certification type", inModForm(&ModForm::CertificationTypeText),
         [](EmployeeRecord& r) { r.EmpCertType = QStringLiteral("a"); }},
        {"Status (employee editor)",
         inModFormLeave(&LeaveStatusFrame::StatusText),
         [](EmployeeRecord& r) { r.EmpStatus = AsField; }},
        // Number boxes: what is no number leaves the limit to the meter.
        {"Wrist Low Megs", inModForm(&ModForm::WristLoText), [](EmployeeRecord& r) { r.EmpWristMin = -1; }},
        {"Wrist Hi Megs", inModForm(&ModForm::WristHiText), [](EmployeeRecord& r) { r.EmpWristMax = -1; }},
        {"Foot Low Megs", inModForm(&ModForm::FootLoText), [](EmployeeRecord& r) { r.EmpFootMin = -1; }},
        {"Foot Hi Megs", inModForm(&ModForm::FootHiText), [](EmployeeRecord& r) { r.EmpFootMax = -1; }},
        // A date that is no date, and a line that is no number, store nothing.
        {"Expiration Date", inModForm(&ModForm::CertificationDateText), {}},
        {"Leave start", inModFormLeave(&LeaveStatusFrame::StatusStartDateText), {}},
        {"Leave stop", inModFormLeave(&LeaveStatusFrame::StatusStopDateText), {}},
        {"Line", inModForm(&ModForm::UserNumText), {}},
        {"Status (leave editor)",
         [](Program& p) {
             // SickForm is the leave editor; it works on the employee selected by CurrentEmployee.
             SickForm form(p);
             // An ASSERT here returns from this lambda only. The loop still goes on to compare the
             // file for this case.
             ASSERT_TRUE(form.Form_Load());
             form.LeaveFrame->StatusText->setText(Typed);
             form.OKBut_Click();
         },
         [](EmployeeRecord& r) { r.EmpStatus = AsField; }},
        // A status of control characters alone is no status: blanks there would end the line
        // when the file is read again, and the rest of the record with it.
        {"Status of control characters (employee editor)",
         [](Program& p) {
             // ModForm with a status of control characters alone. The expected record stores "A"
             // as the status rather than blanks.
             ModForm form(p, {});
             form.Form_Load();
             form.LeaveFrame->StatusText->setText(QStringLiteral("\a\t\x1b"));
             form.ModifyBut_Click();
         },
         [](EmployeeRecord& r) { r.EmpStatus = QStringLiteral("A"); }},
        {"Status of control characters (leave editor)",
         [](Program& p) {
             // The same control-character-only status entered through the leave editor also gives
             // "A".
             SickForm form(p);
             ASSERT_TRUE(form.Form_Load());
             form.LeaveFrame->StatusText->setText(QStringLiteral("\a\t\x1b"));
             form.OKBut_Click();
         },
         [](EmployeeRecord& r) { r.EmpStatus = QStringLiteral("A"); }},
    };
    // Each case starts from the same three-employee names file in a fresh TestProgram.
    for (const EmployeeBox& b : boxes) {
        SCOPED_TRACE(b.box);
        test::TestProgram t;
        // Rick, Jane and Mo are written in that order, so Jane sits at index 1 between two records
        // that must survive untouched.
        t.folder.write(QStringLiteral("NAMES.TXT"), test::namesFileBytes(Employees));
        // Loads the file into the program under test so its windows have employees to show.
        ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
        // Before is read back through namesOnDisk, just like after, so both sides pass through the
        // same reading code.
        const std::vector<EmployeeRecord> before = namesOnDisk(t.program);
        // Selects Jane (index 1) as the employee the windows load and store.
        t.program.employees.CurrentEmployee = 1;
        b.typeAndOk(t.program);

        const QByteArray file = t.folder.read(QStringLiteral("NAMES.TXT"));
        // The file of these three records holds five CR LF pairs. Any typed CR LF that got through
        // would raise the count.
        EXPECT_EQ(file.count("\r\n"), 5) << file.toStdString();
        const std::vector<EmployeeRecord> after = namesOnDisk(t.program);
        // A broken record would change the number of employees read back, so the test stops before
        // indexing.
        ASSERT_EQ(after.size(), 3u);
        // Rick, before Jane, and Mo, after her, must read back exactly as before, even though the
        // whole file was rewritten.
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[2], before[2]);
        // Expected Jane starts from her record as read before any window ran.
        EmployeeRecord expected = before[1];
        if (b.stored) {
            b.stored(expected);
            // When a window stores something, the record is also marked as updated. The full name
            // is rebuilt because a changed last or first name changes it.
            expected.EmpUpdateFlag = FlagTrue;
            expected.rebuildFullName();
        }
        // Compares Jane as read back from disk with the expected record.
        test::expectSameEmployee(after[1], expected);
    }
}

}  // namespace
}  // namespace korvale
