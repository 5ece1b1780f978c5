/*
 * Tests of the administrator gate and the employee password, run against a TestProgram whose
 * scripted user interaction hands out queued password answers and message-box answers and records
 * each prompt and box shown. A test stores a password, starts the gate, queues answers, then calls
 * a gate or menu handler and checks AdminUnlocked, the recorded prompts and boxes, and the
 * settings file in the test folder. Answers must be queued before the call that uses them, and
 * gate() fails the test if any are left over. The test clock is set by hand to drive the login's
 * lapse. The last test checks the hash format and how PasswordMatches treats clear, empty and
 * damaged stored values.
 */
#include "common/AdminGate.h"

#include "common/PasswordHash.h"
#include "common/PasswordPrompt.h"
#include "common/SettingsFile.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

using namespace std::chrono_literals;

const QString AdminPrompt = QStringLiteral("Please enter the Administrator password.");
const QString Incorrect = QStringLiteral("The password is incorrect.  Please try again.");
// The settings file's name inside the test program's folder, read back to check what was written.
const QString Ini = QStringLiteral("KORVALE.INI");

// A hash that takes no time to make, for passwords the test does not change.
QString quickHash(const QString& password)
{
    // The second argument shows up as the count field of the hash: the damaged cases below edit
    // "$1000$" in such a hash, while the default hash starts with "$600000$".
    return HashPassword(password, 1000);
}

// p and ui are references into t, so they must be declared after t to be bound to a constructed
// object; each test gets its own fixture and so its own program.
struct AdminGateTest : ::testing::Test {
    test::TestProgram t;
    Program& p = t.program;
    test::ScriptedUserInteraction& ui = t.ui;

    // The password is stored before StartAdminGate so the gate starts locked; started with no
    // password, it starts with AdminUnlocked already FlagTrue.
    void setAdminPassword(const QString& password)
    {
        p.settings.AdminPassword = quickHash(password);
        StartAdminGate(p.adminSession());
    }

    // Appends rather than replaces, so several calls queue answers in order; std::nullopt stands
    // for a cancelled prompt.
    void answer(std::initializer_list<std::optional<QString>> answers)
    {
        ui.passwordAnswers.insert(ui.passwordAnswers.end(), answers);
    }

    // The gate, run to the end of its script; true when it let the administrator through.
    bool gate()
    {
        const Flag result = CheckPassWord(p.adminSession());
        EXPECT_TRUE(ui.passwordAnswers.empty()) << "answers left over";
        EXPECT_TRUE(ui.boxAnswers.empty()) << "box answers left over";
        // The gate's return value and the login flag it leaves behind must agree.
        EXPECT_EQ(p.login.AdminUnlocked, result);
        return result == FlagTrue;
    }

    bool gateOpensWithoutAsking()
    {
        // Counting prompts beforehand tells a gate opened by a standing login apart from one the
        // user had to answer.
        const size_t prompts = ui.passwordPrompts.size();
        return gate() && ui.passwordPrompts.size() == prompts;
    }

    bool iniContains(const char* text) const { return t.folder.read(Ini).contains(text); }

    // Only the time of day changes within a test; the date is fixed, so minute arithmetic in the
    // lapse tests stays on one day.
    void at(int hour, int minute) { t.clock.set(QDateTime(QDate(2026, 3, 16), QTime(hour, minute))); }
};

TEST_F(AdminGateTest, WithoutAPasswordEveryGateOpensAtOnce)
{
    StartAdminGate(p.adminSession());
    EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
    EXPECT_TRUE(gateOpensWithoutAsking());
    EXPECT_TRUE(gateOpensWithoutAsking());
    EXPECT_TRUE(ui.boxes.empty());
}

// MinutesToUsePassword is left at its default here, so a good login starts no lapse timer; the Use
// Password item then logs out without a box.
TEST_F(AdminGateTest, TheRightPasswordLogsInUntilTheLoginIsForgotten)
{
    setAdminPassword(QStringLiteral("Adm1n"));
    EXPECT_EQ(p.login.AdminUnlocked, 0);

    answer({QStringLiteral("Adm1n")});
    EXPECT_TRUE(gate());
    EXPECT_EQ(ui.passwordPrompts, std::vector<QString>{AdminPrompt});
    EXPECT_TRUE(gateOpensWithoutAsking()) << "no lapse with MinutesToUsePassword 0";
    EXPECT_FALSE(PasswordExpirationTimerRunning(p.adminSession()));

    mnuUsePassWord_Click(p.adminSession());
    EXPECT_EQ(p.login.AdminUnlocked, 0);
    EXPECT_TRUE(ui.boxes.empty());
    answer({std::nullopt});
    EXPECT_FALSE(gate());
}

TEST_F(AdminGateTest, AWrongPasswordMayBeTriedAgainOrGivenUp)
{
    // answers feed the password prompts in order; boxAnswers answer each "incorrect" box, where Ok
    // asks again and Cancel gives up; incorrectBoxes counts only that box, not the comma refusal.
    struct Case {
        const char* what;
        std::vector<std::optional<QString>> answers;
        std::vector<BoxAnswer> boxAnswers;
        bool letThrough;
        size_t incorrectBoxes;
    };
    const std::optional<QString> cancel;
    const Case cases[] = {
        {"wrong, try again, right", {QStringLiteral("adm1n"), QStringLiteral("Adm1n")}, {BoxAnswer::Ok}, true, 1},
        {"wrong, give up", {QStringLiteral("guess")}, {BoxAnswer::Cancel}, false, 1},
        {"cancelled", {cancel}, {}, false, 0},
        {"wrong, try again, cancelled", {QStringLiteral("guess"), cancel}, {BoxAnswer::Ok}, false, 1},
        {"nothing entered", {QString()}, {BoxAnswer::Cancel}, false, 1},
        {"the old cancel mark typed", {QString(PasswordCancelMark)}, {BoxAnswer::Cancel}, false, 1},
        {"a comma, refused and asked again", {QStringLiteral("Adm,1n"), QStringLiteral("Adm1n")}, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program per case, so no login, queued answer or recorded box carries over from
        // the case before.
        test::TestProgram fresh;
        Program& q = fresh.program;
        q.settings.AdminPassword = quickHash(QStringLiteral("Adm1n"));
        StartAdminGate(q.adminSession());
        fresh.ui.passwordAnswers.assign(c.answers.begin(), c.answers.end());
        fresh.ui.boxAnswers.assign(c.boxAnswers.begin(), c.boxAnswers.end());

        EXPECT_EQ(CheckPassWord(q.adminSession()), c.letThrough ? FlagTrue : Flag(0));
        EXPECT_EQ(q.login.AdminUnlocked, c.letThrough ? FlagTrue : Flag(0));
        // loggedIn is checked against the stored hash, so a refused case must leave no login for
        // that password.
        EXPECT_EQ(q.login.loggedIn(q.settings.AdminPassword), c.letThrough);
        EXPECT_TRUE(fresh.ui.passwordAnswers.empty());
        EXPECT_TRUE(fresh.ui.boxAnswers.empty());
        size_t incorrect = 0;
        // Any box that is not the "incorrect" message must be the comma refusal, which offers only
        // Ok and takes no queued box answer.
        for (const auto& box : fresh.ui.boxes) {
            if (box.text == Incorrect) {
                EXPECT_EQ(box.buttons, BoxButtons::OkCancel);
                ++incorrect;
            } else {
                EXPECT_EQ(box.text, QString(PasswordCommaRefusal));
                EXPECT_EQ(box.buttons, BoxButtons::Ok);
            }
        }
        EXPECT_EQ(incorrect, c.incorrectBoxes);
        for (const QString& prompt : fresh.ui.passwordPrompts)
            EXPECT_EQ(prompt, AdminPrompt);
    }
}

TEST_F(AdminGateTest, WithoutAPasswordACancelMakesTheGateAskOnceAndNothingOpensIt)
{
    StartAdminGate(p.adminSession());
    answer({std::nullopt});
    mnuChangePassWord_Click(p.adminSession());  // cancelled at the new password
    EXPECT_TRUE(p.settings.AdminPassword.isEmpty());

    answer({QStringLiteral("anything")});
    ui.boxAnswers = {BoxAnswer::Ok};
    answer({QString(PasswordCancelMark)});  // typed and confirmed: the same as nothing
    EXPECT_TRUE(gate());
    // One prompt from the cancelled change, two at the gate: "anything" is wrong and its box is
    // answered Ok, then the typed cancel mark counts as empty input, which matches the empty
    // stored password.
    EXPECT_EQ(ui.passwordPrompts.size(), 3u);
    EXPECT_TRUE(gateOpensWithoutAsking());
}

TEST_F(AdminGateTest, AStoredPasswordThatLooksLikeTheOldCancelMarkIsNoWayIn)
{
    p.settings.AdminPassword = QString(PasswordCancelMark);  // a clear value from an older file
    StartAdminGate(p.adminSession());
    // A cancelled prompt must not be taken for the cancel mark itself and match the stored value.
    answer({std::nullopt});
    EXPECT_FALSE(gate());
}

TEST_F(AdminGateTest, TheLoginLapsesMinutesAfterTheLastGate)
{
    setAdminPassword(QStringLiteral("Adm1n"));
    p.settings.MinutesToUsePassword = 5;

    at(10, 0);
    answer({QStringLiteral("Adm1n")});
    EXPECT_TRUE(gate());
    EXPECT_TRUE(PasswordExpirationTimerRunning(p.adminSession()));
    EXPECT_EQ(PasswordMinutesLeft(p.adminSession()), 5);

    at(10, 3);
    EXPECT_TRUE(gateOpensWithoutAsking()) << "the count starts again";
    // The count restarted at 10:03, so each tick shows 8 - minute left: 10:04 gives 4 and 10:07
    // gives 1; the login still stands throughout.
    for (int minute = 4; minute <= 7; ++minute) {
        at(10, minute);
        PasswordExpirationTimer_Timer(p.adminSession());
        EXPECT_EQ(PasswordMinutesLeft(p.adminSession()), 8 - minute);
        EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
    }
    // Five minutes after the last gate at 10:03, the tick stops the timer and drops the login.
    at(10, 8);
    PasswordExpirationTimer_Timer(p.adminSession());
    EXPECT_FALSE(PasswordExpirationTimerRunning(p.adminSession()));
    EXPECT_EQ(p.login.AdminUnlocked, 0);
    EXPECT_FALSE(p.login.loggedIn(p.settings.AdminPassword));

    at(10, 9);
    answer({std::nullopt});
    EXPECT_FALSE(gate());
}

TEST_F(AdminGateTest, ALateTickDoesNotKeepTheLoginStanding)
{
    setAdminPassword(QStringLiteral("Adm1n"));
    p.settings.MinutesToUsePassword = 5;
    at(10, 0);
    answer({QStringLiteral("Adm1n")});
    EXPECT_TRUE(gate());

    // No tick ran between 10:00 and 10:09, so the gate itself must see that nine minutes have
    // passed and ask again.
    at(10, 9);
    answer({std::nullopt});
    EXPECT_FALSE(gate());
}

TEST_F(AdminGateTest, UsePasswordWithoutAPasswordSaysSo)
{
    StartAdminGate(p.adminSession());
    mnuUsePassWord_Click(p.adminSession());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral(" There is no password entered.  Please use the Change Password item "
                                               "to create a password."));
    // With no password there is nothing to log out of, so the gate stays open.
    EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
}

TEST_F(AdminGateTest, ChangingTheAdministratorPassword)
{
    setAdminPassword(QStringLiteral("old"));

    // Logged out: the old password first.
    answer({QStringLiteral("wrong")});
    mnuChangePassWord_Click(p.adminSession());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Old password is incorrect"));
    // A refused old password leaves the settings file unwritten.
    EXPECT_FALSE(t.folder.exists(Ini));

    answer({std::nullopt});
    mnuChangePassWord_Click(p.adminSession());
    EXPECT_EQ(ui.boxes.back().text, QStringLiteral("Old password is incorrect")) << "a cancel is no old password";

    // The new password and a confirmation that differs are asked again, without a word.
    ui.boxes.clear();
    ui.passwordPrompts.clear();
    // The old password, then New1 with a mismatched New2, which asks for both again, then New1
    // twice.
    answer({QStringLiteral("old"), QStringLiteral("New1"), QStringLiteral("New2"), QStringLiteral("New1"),
            QStringLiteral("New1")});
    mnuChangePassWord_Click(p.adminSession());
    EXPECT_EQ(ui.passwordPrompts,
              (std::vector<QString>{QStringLiteral("Enter the old administrator password."),
                                    QStringLiteral("Enter the new administrator password."),
                                    QStringLiteral("Confirm the new administrator password."),
                                    QStringLiteral("Enter the new administrator password."),
                                    QStringLiteral("Confirm the new administrator password.")}));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              QStringLiteral("The password has been set.  To use it now, click Tools, UseMainAdministratorPassword."));
    EXPECT_TRUE(PasswordMatches(p.settings.AdminPassword, QStringLiteral("New1")));
    EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
    EXPECT_TRUE(gateOpensWithoutAsking()) << "logged in with the new password";

    // The file holds the new password, hashed.
    test::TestProgram reader;
    reader.folder.write(Ini, t.folder.read(Ini));
    ReadSettingsFile(reader.program);
    EXPECT_EQ(reader.program.settings.AdminPassword, p.settings.AdminPassword);
    EXPECT_FALSE(t.folder.read(Ini).contains("New1"));
}

TEST_F(AdminGateTest, CancellingTheNewAdministratorPasswordLogsOut)
{
    setAdminPassword(QStringLiteral("old"));
    // Cancelled at the new password, and cancelled at its confirmation: either way the old
    // password stays, the login ends and nothing is written.
    for (const auto& answers : {std::vector<std::optional<QString>>{std::nullopt},
                                std::vector<std::optional<QString>>{QStringLiteral("New1"), std::nullopt}}) {
        answer({QStringLiteral("old")});
        EXPECT_TRUE(gate());
        ui.passwordAnswers.assign(answers.begin(), answers.end());
        mnuChangePassWord_Click(p.adminSession());
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_TRUE(PasswordMatches(p.settings.AdminPassword, QStringLiteral("old")));
        EXPECT_FALSE(p.login.loggedIn(p.settings.AdminPassword));
        EXPECT_FALSE(t.folder.exists(Ini));
    }
}

TEST_F(AdminGateTest, AnEmptyNewPasswordRemovesTheGateWithoutAWord)
{
    setAdminPassword(QStringLiteral("old"));
    answer({QStringLiteral("old"), QString(), QString()});
    mnuChangePassWord_Click(p.adminSession());
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(p.settings.AdminPassword.isEmpty());
    // The password's value in the file is empty, so its line starts directly with the comma and
    // description.
    EXPECT_TRUE(iniContains(", Password for administrator (main password)"));
    EXPECT_TRUE(gateOpensWithoutAsking());
}

TEST_F(AdminGateTest, ChangingTheEmployeePasswordKeepsTheAdministratorLoggedIn)
{
    setAdminPassword(QStringLiteral("Adm1n"));

    answer({QStringLiteral("wrong")});
    mnuChangeEmployeePassword_Click(p.adminSession());
    ASSERT_EQ(ui.boxes.size(), 1u);
    // Changing the employee password asks for the administrator password first; a wrong one leaves
    // the employee password unset.
    EXPECT_EQ(ui.boxes[0].text, QStringLiteral("Administrator password is incorrect"));
    EXPECT_TRUE(p.settings.VacationPassword.isEmpty());

    ui.passwordPrompts.clear();
    answer({QStringLiteral("Adm1n"), QStringLiteral("Vac1"), QStringLiteral("Vac1")});
    mnuChangeEmployeePassword_Click(p.adminSession());
    EXPECT_EQ(ui.passwordPrompts,
              (std::vector<QString>{QStringLiteral("Enter the present main administrator password."),
                                    QStringLiteral("Enter the new Employee password."),
                                    QStringLiteral("Confirm the new Employee password.")}));
    EXPECT_TRUE(PasswordMatches(p.settings.VacationPassword, QStringLiteral("Vac1")));
    EXPECT_TRUE(IsPasswordHash(p.settings.VacationPassword));
    // The only box so far is the earlier refusal; the successful change added none.
    EXPECT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(p.login.loggedIn(p.settings.AdminPassword));

    answer({QStringLiteral("Vac2"), std::nullopt});
    mnuChangeEmployeePassword_Click(p.adminSession());
    // A cancelled confirmation keeps Vac1, and the administrator login still stands.
    EXPECT_TRUE(PasswordMatches(p.settings.VacationPassword, QStringLiteral("Vac1")));
    EXPECT_TRUE(gateOpensWithoutAsking());
}

TEST_F(AdminGateTest, TheEmployeePassword)
{
    // With no employee password stored, the check passes without a prompt.
    EXPECT_EQ(AskEmployeePassword(p.adminSession()), FlagTrue) << "none set";
    EXPECT_TRUE(ui.passwordPrompts.empty());

    struct Case {
        const char* what;
        std::vector<std::optional<QString>> answers;
        std::vector<BoxAnswer> boxAnswers;
        Flag result;
    };
    const Case cases[] = {
        {"right", {QStringLiteral("Vac1")}, {}, FlagTrue},
        {"wrong, then right", {QStringLiteral("vac1"), QStringLiteral("Vac1")}, {BoxAnswer::Ok}, FlagTrue},
        {"wrong, give up", {QStringLiteral("vac1")}, {BoxAnswer::Cancel}, 0},
        {"cancelled", {std::nullopt}, {}, 0},
    };
    // Each case runs against a hashed stored password and against a clear one as an older file
    // would hold it.
    for (const bool legacyClear : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE(legacyClear ? "clear" : "hashed");
            test::TestProgram fresh;
            Program& q = fresh.program;
            q.settings.VacationPassword = legacyClear ? QStringLiteral("Vac1") : quickHash(QStringLiteral("Vac1"));
            fresh.ui.passwordAnswers.assign(c.answers.begin(), c.answers.end());
            fresh.ui.boxAnswers.assign(c.boxAnswers.begin(), c.boxAnswers.end());
            EXPECT_EQ(AskEmployeePassword(q.adminSession()), c.result);
            EXPECT_TRUE(fresh.ui.passwordAnswers.empty());
            for (const QString& prompt : fresh.ui.passwordPrompts)
                EXPECT_EQ(prompt, QStringLiteral("Please enter employee password."));
        }
    }
}

TEST_F(AdminGateTest, TheEmployeePasswordLeavesTheAdministratorLoginAlone)
{
    setAdminPassword(QStringLiteral("Adm1n"));
    p.settings.VacationPassword = quickHash(QStringLiteral("Vac1"));
    answer({QStringLiteral("Adm1n")});
    EXPECT_TRUE(gate());

    answer({QStringLiteral("Vac1")});
    // Passing or failing the employee check leaves the administrator login as it was.
    EXPECT_EQ(AskEmployeePassword(p.adminSession()), FlagTrue);
    EXPECT_TRUE(gateOpensWithoutAsking());

    answer({std::nullopt});
    EXPECT_EQ(AskEmployeePassword(p.adminSession()), 0);
    EXPECT_TRUE(gateOpensWithoutAsking());

    // Nor does the administrator password typed by an employee log anyone in.
    mnuUsePassWord_Click(p.adminSession());
    answer({QStringLiteral("Adm1n")});
    ui.boxAnswers = {BoxAnswer::Cancel};
    // The administrator password is wrong at the employee prompt; after the logout above, the
    // failed check logs no one in.
    EXPECT_EQ(AskEmployeePassword(p.adminSession()), 0);
    EXPECT_FALSE(p.login.loggedIn(p.settings.AdminPassword));
}

TEST_F(AdminGateTest, OpeningAGuardedMenuAsksButOpensAnyway)
{
    setAdminPassword(QStringLiteral("Adm1n"));
    answer({std::nullopt});
    AdminMenuTitle_Click(p.adminSession());
    EXPECT_EQ(ui.passwordPrompts, std::vector<QString>{AdminPrompt});
    // A cancelled prompt on a guarded menu leaves the gate locked; a right answer on the next
    // click unlocks it.
    EXPECT_EQ(p.login.AdminUnlocked, 0);

    answer({QStringLiteral("Adm1n")});
    AdminMenuTitle_Click(p.adminSession());
    EXPECT_EQ(p.login.AdminUnlocked, FlagTrue);
}

TEST_F(AdminGateTest, AClearPasswordOfAnOlderFileOpensTheGateAndIsWrittenHashed)
{
    {
        test::TestProgram writer;
        writer.program.settings.AdminPassword = QStringLiteral("Adm1n");
        // Emptying the folder settings before building the file text keeps the writer's own
        // folders out of the file this test reads.
        for (QString* folder : {&writer.program.settings.NamesDir, &writer.program.settings.LogDir,
                                &writer.program.settings.ReportTxtDir, &writer.program.settings.ReportCsvDir})
            folder->clear();
        const QString text = SettingsFileText(writer.program.settings);
        t.folder.write(Ini, text.toLatin1());
    }
    ReadSettingsFile(p);
    ASSERT_EQ(p.settings.AdminPassword, QStringLiteral("Adm1n"));
    StartAdminGate(p.adminSession());

    answer({QStringLiteral("Adm1n")});
    EXPECT_TRUE(gate());
    answer({QStringLiteral("Vac1"), QStringLiteral("Vac1")});
    // A failed write is reported in the operations file, which must not learn a password either.
    const QString iniPath = p.files.IniFilePath;
    // Pointing the settings path into a missing folder makes the write fail, which the test
    // expects to produce exactly one message.
    p.files.IniFilePath = t.folder.filePath(QStringLiteral("missing/KORVALE.INI"));
    mnuChangeEmployeePassword_Click(p.adminSession());
    ASSERT_EQ(ui.messages.size(), 1u);
    p.files.IniFilePath = iniPath;
    // Written again to the real path, so the file can be checked for the hashed password and for
    // any clear one.
    WriteSettingsFile(p.settingsStore());

    EXPECT_TRUE(IsPasswordHash(p.settings.AdminPassword));
    const QByteArray ini = t.folder.read(Ini);
    EXPECT_TRUE(ini.contains(p.settings.AdminPassword.toLatin1() + ", Password for administrator"));
    const QByteArray operations = t.folder.read(QStringLiteral("OPERATION.TXT"));
    EXPECT_FALSE(operations.isEmpty());
    // Neither the settings file nor the operations file may hold either typed password.
    for (const char* secret : {"Adm1n", "Vac1"}) {
        EXPECT_FALSE(ini.contains(secret)) << secret;
        EXPECT_FALSE(operations.contains(secret)) << secret;
    }

    // A new program reading the rewritten file must still accept the administrator password
    // against the stored hash.
    test::TestProgram restarted;
    restarted.folder.write(Ini, ini);
    ReadSettingsFile(restarted.program);
    StartAdminGate(restarted.program.adminSession());
    restarted.ui.passwordAnswers = {QStringLiteral("Adm1n")};
    EXPECT_EQ(CheckPassWord(restarted.program.adminSession()), FlagTrue);
}

TEST(PasswordHash, HashesVerifyOnlyTheirPassword)
{
    const QString hash = HashPassword(QStringLiteral("pässword"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$pbkdf2-sha256$600000$")));
    // Splitting on '$' gives five parts: an empty one before the leading '$', the scheme name, the
    // count and two more fields.
    EXPECT_EQ(hash.split(QLatin1Char('$')).size(), 5);
    EXPECT_FALSE(hash.contains(QLatin1Char(',')));
    EXPECT_TRUE(IsPasswordHash(hash));
    EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("pässword")));
    EXPECT_FALSE(PasswordMatches(hash, QStringLiteral("password")));
    EXPECT_FALSE(PasswordMatches(hash, QString()));
    // Two hashes of the same password differ, yet each must verify it.
    EXPECT_NE(quickHash(QStringLiteral("same")), quickHash(QStringLiteral("same"))) << "salted";

    // An empty password stays empty, and an empty stored value matches only empty input.
    EXPECT_TRUE(HashPassword(QString()).isEmpty());
    EXPECT_TRUE(PasswordMatches(QString(), QString()));
    EXPECT_FALSE(PasswordMatches(QString(), QStringLiteral("x")));
    // A clear stored value, as older files hold it, is compared exactly, case included.
    EXPECT_TRUE(PasswordMatches(QStringLiteral("clear"), QStringLiteral("clear")));
    EXPECT_FALSE(PasswordMatches(QStringLiteral("clear"), QStringLiteral("Clear")));
    EXPECT_EQ(StoredPassword(hash), hash);

    const QString quick = quickHash(QStringLiteral("x"));
    // Each damaged form must be refused rather than matched: missing or empty fields, a count of
    // 0, a count above the 32-bit limit of 2147483647, a truncated last field, and an extra sixth
    // field.
    for (const QString& damaged : {QStringLiteral("$pbkdf2-sha256$"), QStringLiteral("$pbkdf2-sha256$1000$$"),
                                   QString(quick).replace(QStringLiteral("$1000$"), QStringLiteral("$0$")),
                                   QString(quick).replace(QStringLiteral("$1000$"), QStringLiteral("$99999999999$")),
                                   quick.chopped(2), quick + QStringLiteral("$")})
        EXPECT_FALSE(PasswordMatches(damaged, QStringLiteral("x"))) << qPrintable(damaged);
}

}  // namespace
}  // namespace korvale
