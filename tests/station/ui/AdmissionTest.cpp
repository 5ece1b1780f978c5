/*
 * Drives the station's admission path, from a badge typed into the box to the start of a test,
 * through the IdentStation fixture, whose script answers the password questions and records every
 * prompt, message and box. It checks how CertExpiredAccess treats an expired certification, how
 * the warning counter steps down by CertWarningInterval and is written back to Names.txt, and how
 * a per-test employee password allows three tries and replaces a clear stored password with its
 * hash. Two tests rewrite the shared names file while a question waits, to show that admission
 * updates the employee found by identity rather than by position. The last test checks which
 * windows a started test opens and that ending it restores them.
 */
#include "station/ui/Admission.h"

#include "IdentStation.h"
#include "common/NamesFileWriter.h"
#include "common/PasswordHash.h"
#include "station/ui/PressForm.h"
#include "station/ui/RS232Form.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using test::IdentStation;

const QString ExpiredText =
    QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor.");
const QString AccessPasswordPrompt =
    QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor for a password.");
const QString FirstPasswordPrompt = QStringLiteral("Please enter your employee password.");
const QString AgainPasswordPrompt = QStringLiteral("Sorry, that is not the correct password. Please try again.");

// The caller passes the day count with its leading blank, such as " 29" or " 0", exactly as the
// message shows it.
QString warningText(const char* days)
{
    return QStringLiteral("Your training certification will expire in ") + QString::fromLatin1(days)
           + QStringLiteral(" days.  Please see your supervisor for recertification.");
}

// The station with Jane Doe (badge 777) and Al Smith (badge 555), identified by typing the
// badge, as a badge station does.
struct AdmissionStation : IdentStation {
    AdmissionStation()
    {
        jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
        al = EmployeeBuilder().names("Smith", "Al").id("PRD-55").badge("555").build();
        // Selection type 2 is the typed-badge identification these tests use, and the settings are
        // then passed through ApplyEmployeeSelectionType with that value.
        program.settings.EmployeeSelectionType = 2;
        ApplyEmployeeSelectionType(program.settings, program.settings.EmployeeSelectionType);
    }

    // Writes Names.txt from the current jane and al fields, so a test changes those records before
    // calling it.
    void writeNames() { IdentStation::writeNames({jane, al}); }

    // Types the badge and presses Enter; true when a test started.
    bool typeBadge(const QString& badge)
    {
        box.setText(badge);
        identification->IdentifyTypedEntry(box);
        // A test counts as started when the meter holds a test window after the entry has been
        // identified.
        return meter->testWindow() != nullptr;
    }

    // Ends the running test as Cancel does.
    void endTest()
    {
        meter->requestTestWindowClose();
        meter->UnloadPressForm();
    }

    // The employee as Names.txt holds it now.
    EmployeeRecord onDisk(const QString& badge)
    {
        // Lines are parsed with defaults built from the settings and the fixture clock's date, and
        // only lines that parse as an employee record are compared by badge.
        const NamesLineDefaults defaults(program.settings, clock.today());
        const QStringList lines = namesLines();
        for (qint32 i = 0; i < lines.size(); ++i) {
            EmployeeRecord r;
            if (ParseNamesLine(lines[i], i, defaults, r) == NamesLineParse::Record && r.EmpBadge == badge)
                return r;
        }
        // ADD_FAILURE does not stop the test, so an empty record is returned and every expectation
        // on it fails as well.
        ADD_FAILURE() << "no employee with badge " << badge.toStdString() << " in Names.txt";
        return {};
    }

    EmployeeRecord jane;
    EmployeeRecord al;
    QLineEdit box;
};

TEST(Admission, AnExpiredCertificationIsHandledAsCertExpiredAccessSays)
{
    // Access 0 and 3 let the expired employee start silently, and 1 refuses with a message. Access
    // 2 asks for the supervisor password: only the exact stored password starts the test, a wrong
    // one shows "Incorrect password", and an empty answer or Cancel refuses without any message.
    const struct {
        qint16 access;
        const char* password;                  // stored; null: none
        std::optional<QString> answer;         // to the password question, when asked
        bool starts;
        const char* message;                   // null: none
    } cases[] = {
        {0, nullptr, {}, true, nullptr},
        {3, nullptr, {}, true, nullptr},
        {1, nullptr, {}, false, "Certificate Expired!"},
        {2, "Badger", QStringLiteral("Badger"), true, nullptr},
        {2, "Badger", QStringLiteral("badger"), false, "Incorrect password"},
        {2, "Badger", QString(), false, nullptr},
        {2, "Badger", std::nullopt, false, nullptr},
        {2, "", QString(), true, nullptr},
        // A cancelled question admits nobody, even without a password.
        {2, "", std::nullopt, false, nullptr},
    };
    for (const auto& c : cases) {
        AdmissionStation s;
        // An expiry date of yesterday makes the certification expired on the day of the test.
        s.jane.EmpCertExpires = s.clock.today().addDays(-1);
        s.writeNames();
        s.program.settings.CertExpiredAccess = c.access;
        s.program.settings.CertAccessPassword =
            c.password ? HashPassword(QString::fromLatin1(c.password), 1000) : QString();
        // Only access 2 asks a question, so only then is an answer queued, and exactly one prompt
        // is expected.
        if (c.access == 2)
            s.script.passwordAnswers.push_back(c.answer);

        EXPECT_EQ(s.typeBadge(QStringLiteral("777")), c.starts) << c.access << " " << c.password;
        EXPECT_EQ(s.script.passwordPrompts.size(), c.access == 2 ? 1u : 0u);
        if (c.access == 2) {
            EXPECT_EQ(s.script.passwordPrompts[0], AccessPasswordPrompt);
        }
        if (c.message) {
            ASSERT_EQ(s.script.messages.size(), 1u) << c.access;
            // A message may carry its words in the caption or, when the caption is empty, in the
            // text, and the test compares whichever of the two is shown.
            const QString shown = s.script.messages[0].caption.isEmpty() ? s.script.messages[0].text
                                                                          : s.script.messages[0].caption;
            EXPECT_EQ(shown, QString::fromLatin1(c.message));
        } else {
            EXPECT_TRUE(s.script.messages.empty()) << c.access << " " << c.password;
        }
        if (c.access == 1) {
            EXPECT_EQ(s.script.messages[0].text, ExpiredText);
            EXPECT_EQ(s.script.messages[0].ticks, 21);  // 5 seconds
        }
        if (c.starts) {
            EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));
        }
        // Whatever the outcome, the box is emptied after the entry is handled.
        EXPECT_TRUE(s.box.text().isEmpty());
    }
}

TEST(Admission, TheWarningCounterStepsDownAcrossTestsAndIsKeptInTheNamesFile)
{
    AdmissionStation s;
    // With 30 warning days and an interval of 7, the counter written to Names.txt is the day count
    // below which the next warning comes.
    s.program.settings.CertWarningDays = 30;
    s.program.settings.CertWarningInterval = 7;
    s.jane.EmpCertExpires = s.clock.today().addDays(29);
    s.writeNames();

    // 29 days left: the first warning; the counter starts at 30 and falls to 23.
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    ASSERT_EQ(s.script.messages.size(), 1u);
    EXPECT_EQ(s.script.messages[0].caption, QStringLiteral("Certificate Will Expire Soon!"));
    EXPECT_EQ(s.script.messages[0].text, warningText(" 29"));
    EXPECT_EQ(s.script.messages[0].ticks, 21);
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, 23);
    // Writing the counter also sets the update flag, while Al's record keeps a counter of 0.
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpUpdateFlag, FlagTrue);
    EXPECT_EQ(s.onDisk(QStringLiteral("555")).EmpCertWarning, 0);
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));
    s.endTest();

    // The same day again: no warning until fewer than 23 days are left.
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.script.messages.size(), 1u);
    s.endTest();
    // Exactly 23 days left is not fewer than 23, so this test is silent too.
    s.clock.set(s.clock.now().addDays(6));  // 23 days left
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.script.messages.size(), 1u);
    s.endTest();

    const struct {
        int daysLater;
        const char* shown;
        qint16 counter;
    } warnings[] = {{1, " 22", 16}, {7, " 15", 9}, {7, " 8", 2}, {7, " 1", 0}};
    for (const auto& w : warnings) {
        s.clock.set(s.clock.now().addDays(w.daysLater));
        const size_t before = s.script.messages.size();
        ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
        ASSERT_EQ(s.script.messages.size(), before + 1) << w.shown;
        EXPECT_EQ(s.script.messages.back().text, warningText(w.shown));
        EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, w.counter);
        s.endTest();
    }

    // A counter at 0 starts the cycle again: the next test warns too.
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.script.messages.back().text, warningText(" 1"));
    // The restart counts from the warning days again: 30 − 7 = 23.
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, 23);
    s.endTest();

    // Recertified: outside the window the counter goes back to 0, in the file too.
    const QDate renewed = s.clock.today().addYears(2);
    // Only the in-memory table gets the new date. The admission writes it to Names.txt together
    // with the reset counter, as the checks below show.
    s.employees()[s.employees().findByIdentity(s.jane.EmpId, s.jane.EmpBadge)].EmpCertExpires = renewed;
    const size_t before = s.script.messages.size();
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.script.messages.size(), before);
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, 0);
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertExpires, renewed);
}

TEST(Admission, WithoutAnIntervalEveryTestWarnsAndTheFileStaysAsItIs)
{
    AdmissionStation s;
    s.program.settings.CertWarningDays = 30;
    // An interval of 0 keeps no counter, so each test warns and Names.txt stays byte for byte as
    // written.
    s.program.settings.CertWarningInterval = 0;
    s.jane.EmpCertExpires = s.clock.today();
    s.writeNames();
    const QByteArray file = s.folder.read(QStringLiteral("Names.txt"));

    for (int test = 0; test < 3; ++test) {
        ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
        s.endTest();
    }
    ASSERT_EQ(s.script.messages.size(), 3u);
    // The expiry day itself is not expired: 0 days, with the blank of its sign.
    EXPECT_EQ(s.script.messages[2].text, warningText(" 0"));
    EXPECT_EQ(s.folder.read(QStringLiteral("Names.txt")), file);
}

TEST(Admission, ACounterLeftFromAnEarlierSettingIsResetOutsideTheWarningDays)
{
    AdmissionStation s;
    // Warning days of 0 leave no warning window, so the leftover counter of 9 is cleared and
    // written with the update flag, though no message is shown.
    s.program.settings.CertWarningDays = 0;
    s.jane.EmpCertWarning = 9;
    s.jane.EmpCertExpires = s.clock.today().addDays(3);
    s.writeNames();

    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, 0);
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpUpdateFlag, FlagTrue);
}

TEST(Admission, TheWarningRewriteKeepsTheEmployeeWhenAnotherStationChangedTheFile)
{
    AdmissionStation s;
    s.program.settings.CertWarningDays = 30;
    s.program.settings.CertWarningInterval = 7;
    s.jane.EmpCertExpires = s.clock.today().addDays(10);
    s.writeNames();

    // While the warning shows, another station puts a new employee first in the shared file:
    // every position moves down by one.
    const EmployeeRecord newcomer = EmployeeBuilder().names("Adams", "Zoe").id("QA-9").badge("999").build();
    // The hook runs while the warning is on screen. Jane's counter must still land on her own
    // line, and the newcomer must survive the rewrite.
    s.ui.duringNextQuestion = [&] { s.writeNamesOnDisk({newcomer, s.al, s.jane}); };

    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpCertWarning, 23);
    EXPECT_EQ(s.onDisk(QStringLiteral("999")).EmpFullName, QStringLiteral("Adams, Zoe"));
    // The station's table ends with all three employees of the changed file.
    EXPECT_EQ(s.employees().EmployeeCount(), 3);
}

TEST(Admission, ThreeWrongEmployeePasswordsStartNoTest)
{
    AdmissionStation s;
    s.program.settings.AskPasswordEachTest = FlagTrue;
    // Jane's stored password is hashed, and the answers all differ from it (the last only in
    // letter case), so all three tries fail.
    s.jane.EmpPassword = HashPassword(QStringLiteral("Secret"), 1000);
    s.al.EmpPassword = QStringLiteral("legacy");  // a clear value from an older file
    s.writeNames();

    s.script.passwordAnswers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("secret")};
    EXPECT_FALSE(s.typeBadge(QStringLiteral("777")));
    // The first prompt asks for the password and each later one says the last answer was wrong,
    // with three prompts in all.
    EXPECT_EQ(s.script.passwordPrompts,
              (std::vector<QString>{FirstPasswordPrompt, AgainPasswordPrompt, AgainPasswordPrompt}));
    EXPECT_TRUE(s.script.messages.empty());
    EXPECT_TRUE(s.script.boxes.empty());
    // A refused employee leaves no test in progress and no message or box behind.
    EXPECT_EQ(s.program.test.TestInProgress, 0);
    EXPECT_TRUE(s.box.text().isEmpty());

    // The next employee is taken at once; the right answer on the last try starts the test.
    s.script.passwordAnswers = {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("legacy")};
    EXPECT_TRUE(s.typeBadge(QStringLiteral("555")));
    EXPECT_EQ(s.testedName(), QStringLiteral("Smith, Al"));
    s.endTest();

    // Cancel ends the questions.
    s.script.passwordPrompts.clear();
    s.script.passwordAnswers = {std::nullopt};
    EXPECT_FALSE(s.typeBadge(QStringLiteral("777")));
    // Cancel on the first prompt stops at once, with one prompt recorded.
    EXPECT_EQ(s.script.passwordPrompts.size(), 1u);
}

TEST(Admission, AClearPasswordTypedRightIsStoredHashedForThatEmployeeAlone)
{
    AdmissionStation s;
    s.program.settings.AskPasswordEachTest = FlagTrue;
    s.jane.EmpPassword = QStringLiteral("janes-legacy");
    s.al.EmpPassword = QStringLiteral("als-legacy");
    s.writeNames();

    // A wrong answer stores nothing.
    s.script.passwordAnswers = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_FALSE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpPassword, QStringLiteral("janes-legacy"));

    // A correct answer after a wrong one still admits her.
    s.script.passwordAnswers = {QStringLiteral("x"), QStringLiteral("janes-legacy")};
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.testedName(), QStringLiteral("Doe, Jane"));
    const EmployeeRecord jane = s.onDisk(QStringLiteral("777"));
    EXPECT_TRUE(IsPasswordHash(jane.EmpPassword));
    EXPECT_TRUE(PasswordMatches(jane.EmpPassword, QStringLiteral("janes-legacy")));
    // Replacing the clear password with its hash leaves the update flag false.
    EXPECT_EQ(jane.EmpUpdateFlag, FlagFalse);
    // Al has not been tested: his clear password waits for his own test.
    EXPECT_EQ(s.onDisk(QStringLiteral("555")).EmpPassword, QStringLiteral("als-legacy"));
    s.endTest();

    // The hash admits her next time, and no copy made from now on holds her clear password.
    s.script.passwordAnswers = {QStringLiteral("janes-legacy")};
    ASSERT_TRUE(s.typeBadge(QStringLiteral("777")));
    EXPECT_EQ(s.onDisk(QStringLiteral("777")).EmpPassword, jane.EmpPassword);
    s.endTest();
    // After the names file is backed up, the first rotation copy holds only the clear password
    // still on file, which is Al's.
    BackupNamesFile(s.program.names(), s.program.messages());
    EXPECT_FALSE(s.folder.read(QStringLiteral("NameBakRot1.txt")).contains("janes-legacy"));
    EXPECT_TRUE(s.folder.read(QStringLiteral("NameBakRot1.txt")).contains("als-legacy"));
}

TEST(Admission, APasswordChangedByAnotherStationMeanwhileIsNotOverwrittenByTheHash)
{
    AdmissionStation s;
    s.program.settings.AskPasswordEachTest = FlagTrue;
    s.al.EmpPassword = QStringLiteral("legacy");
    s.writeNames();

    // While the question waits, another station gives Al a new password in the shared file.
    EmployeeRecord changed = s.al;
    changed.EmpPassword = HashPassword(QStringLiteral("newer"), 1000);
    // The other station's write lands while Al's password question is open, after his clear
    // password has been read.
    s.ui.duringNextQuestion = [&] { s.writeNamesOnDisk({s.jane, changed}); };

    s.script.passwordAnswers = {QStringLiteral("legacy")};
    EXPECT_TRUE(s.typeBadge(QStringLiteral("555")));
    // Al is admitted with the old clear answer, yet neither the file nor the station's table
    // receives its hash: both keep the newer password.
    EXPECT_EQ(s.onDisk(QStringLiteral("555")).EmpPassword, changed.EmpPassword);
    EXPECT_EQ(s.employees()[s.employees().findByIdentity(QStringLiteral("PRD-55"), QStringLiteral("555"))].EmpPassword,
              changed.EmpPassword);
}

TEST(Admission, OnlyEmployeesWithAPasswordAreAskedAndOnlyWhenTheStationAsks)
{
    AdmissionStation s;
    s.jane.EmpPassword = QStringLiteral("Secret");
    s.writeNames();

    s.program.settings.AskPasswordEachTest = 0;
    EXPECT_TRUE(s.typeBadge(QStringLiteral("777")));
    s.endTest();
    s.program.settings.AskPasswordEachTest = FlagTrue;
    // Al has no password, so the flag alone brings no prompt, and neither run records one.
    EXPECT_TRUE(s.typeBadge(QStringLiteral("555")));
    EXPECT_TRUE(s.script.passwordPrompts.empty());
}

TEST(Admission, TheTestStartOpensTheTestWindowsAndTheSimulatorWhenSimulating)
{
    for (const Flag simulation : {FlagFalse, FlagTrue}) {
        AdmissionStation s;
        s.writeNames();
        s.program.settings.Simulation = simulation;
        ASSERT_TRUE(s.typeBadge(QStringLiteral("555")));
        EXPECT_EQ(s.program.test.TestInProgress, 1);
        EXPECT_TRUE(s.meter->pressFormLoaded());
        EXPECT_TRUE(s.meter->pressForm().isVisible());
        EXPECT_TRUE(s.meter->testWindow()->isVisible());
        // A running test keeps the main window disabled until the test ends.
        EXPECT_FALSE(s.mainWindowEnabled);
        EXPECT_EQ(s.meter->testWindow()->NameLabel->text(), QStringLiteral("Smith, Al"));
        // shownSimulator reports the simulator window, which opens only with Simulation on.
        EXPECT_EQ(test::shownSimulator() != nullptr, simulation == FlagTrue);
        // Closing the test window closes the simulator with it.
        s.endTest();
        EXPECT_EQ(test::shownSimulator(), nullptr);
        EXPECT_TRUE(s.mainWindowEnabled);
    }
}

}  // namespace
}  // namespace korvale
