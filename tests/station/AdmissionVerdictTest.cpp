/*
 * Checks Admission, which answers each next() or answer() call with one step: admit, refuse with a
 * reason, warn, or ask for a password. AdmissionProgram writes a names file holding one employee,
 * Jane Doe, reads it back and makes her current; each case's adjust changes her record and the
 * settings first. runSilently drives an admission to its end, recording every warning and prompt.
 * The tests cover the order of the checks, how password answers decide the verdict, and when the
 * certificate-warning counter is written to the names file.
 */
#include "station/Admission.h"

#include "../common/NamesTestData.h"
#include "EmployeeBuilder.h"
#include "TestProgram.h"
#include "common/PasswordHash.h"
#include "common/Program.h"
#include "station/EmployeeLookup.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace korvale {
namespace {

using test::EmployeeBuilder;
using Kind = AdmissionStep::Kind;

const QString ExpiredText =
    QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor.");
const QString AccessPrompt =
    QStringLiteral("Sorry, your training certification has expired.  Please see your supervisor for a password.");
const QString FirstPasswordPrompt = QStringLiteral("Please enter your employee password.");
const QString AgainPasswordPrompt = QStringLiteral("Sorry, that is not the correct password. Please try again.");

// A program whose names file holds Jane Doe, made current, as `adjust` sets her up.
struct AdmissionProgram : test::TestProgram {
    explicit AdmissionProgram(const std::function<void(EmployeeRecord&, Settings&)>& adjust = {})
    {
        jane = EmployeeBuilder().names("Doe", "Jane").id("PRD-1234").badge("777").build();
        // adjust runs before writeNames, so changes to jane reach the file and setting changes are
        // in place before any Admission reads them.
        if (adjust)
            adjust(jane, program.settings);
        writeNames({jane});
        // She is the only record written, so index 0 is her.
        program.employees.CurrentEmployee = 0;
    }

    void writeNames(const std::vector<EmployeeRecord>& records)
    {
        folder.write(QStringLiteral("Names.txt"), test::namesFileBytes(records));
        EXPECT_TRUE(ReadNamesFile(program.names(), program.messages()));
    }

    // Kept so tests can rebuild the expected file bytes, as the warning test does to show the file
    // is unchanged.
    EmployeeRecord jane;
};

// The admission run as a station without a user would run it: warnings passed over, password
// questions answered from `answers`. The steps asked and shown are recorded.
struct SilentRun {
    AdmissionStep last;
    std::vector<QString> prompts;
    std::vector<AdmissionMessage> warnings;
};

// answers is taken by value and consumed from the front. A Warn step is passed with next() and an
// AskPassword step with answer(). Any other kind ends the run. If answers run out, a failure is
// added and run.last is left as the unanswered AskPassword.
SilentRun runSilently(Admission& admission, std::deque<std::optional<QString>> answers)
{
    SilentRun run;
    run.last = admission.next();
    for (;;) {
        if (run.last.kind == Kind::Warn) {
            run.warnings.push_back(run.last.message);
            run.last = admission.next();
        } else if (run.last.kind == Kind::AskPassword) {
            run.prompts.push_back(run.last.prompt);
            if (answers.empty()) {
                ADD_FAILURE() << "no answer for " << run.last.prompt.toStdString();
                return run;
            }
            // The answer is copied before pop_front, because a reference to the front would dangle
            // once it is removed.
            const std::optional<QString> answer = answers.front();
            answers.pop_front();
            run.last = admission.answer(answer);
        } else {
            return run;
        }
    }
}

TEST(AdmissionVerdict, TheFirstStepFollowsTheIdTheCertificationAndThePasswordInThatOrder)
{
    const QString stored = HashPassword(QStringLiteral("Secret"), 1000);
    const struct {
        const char* what;
        std::function<void(EmployeeRecord&, Settings&)> adjust;
        Kind kind;
        Refusal refusal;
        AdmissionMessage message;
        AdmissionPassword password;
        QString prompt;
    } cases[] = {
        {"nothing in the way", {}, Kind::Admit, Refusal::None, {}, {}, {}},
        {"ID expired today",
         [](EmployeeRecord& e, Settings&) { e.EmpAttendance[test::FakeClock().today().dayOfYear() - 1] = 'X'; },
         Kind::Refuse, Refusal::IdExpired, {{}, ExpiredIdMessage, 6}, {}, {}},
        {"ID expired before the certification",
         [](EmployeeRecord& e, Settings& s) {
             e.EmpAttendance[test::FakeClock().today().dayOfYear() - 1] = 'X';
             e.EmpCertExpires = QDate(2020, 1, 1);
             // With the ID expired as well, IdExpired still wins over this Never setting, which
             // shows the ID is checked before the certification.
             s.CertExpiredAccess = ExpiredAccess::Never;
         },
         Kind::Refuse, Refusal::IdExpired, {{}, ExpiredIdMessage, 6}, {}, {}},
        {"expired, always admitted",
         [](EmployeeRecord& e, Settings& s) {
             e.EmpCertExpires = QDate(2020, 1, 1);
             s.CertExpiredAccess = ExpiredAccess::Always;
         },
         Kind::Admit, Refusal::None, {}, {}, {}},
        {"expired, never admitted",
         [](EmployeeRecord& e, Settings& s) {
             e.EmpCertExpires = {};  // no date counts as expired
             s.CertExpiredAccess = ExpiredAccess::Never;
         },
         Kind::Refuse, Refusal::CertificationExpired, {QStringLiteral("Certificate Expired!"), ExpiredText, 5}, {}, {}},
        {"expired, with the access password, asked before the employee's",
         [stored](EmployeeRecord& e, Settings& s) {
             e.EmpCertExpires = QDate(2020, 1, 1);
             e.EmpPassword = stored;
             s.CertExpiredAccess = ExpiredAccess::WithPassword;
             // AccessPrompt is expected, not the employee's prompt, so the access password comes
             // first even though both would be asked.
             s.AskPasswordEachTest = FlagTrue;
         },
         Kind::AskPassword, Refusal::None, {}, AdmissionPassword::CertificateAccess, AccessPrompt},
        {"inside the warning days",
         [](EmployeeRecord& e, Settings& s) {
             e.EmpCertExpires = test::FakeClock().today().addDays(10);
             s.CertWarningDays = 30;
             s.CertWarningInterval = 7;
         },
         Kind::Warn, Refusal::None,
         {QStringLiteral("Certificate Will Expire Soon!"),
          QStringLiteral("Your training certification will expire in  10 days.  Please see your supervisor for "
                         "recertification."),
          5},
         {}, {}},
        {"the employee's password",
         [stored](EmployeeRecord& e, Settings& s) {
             e.EmpPassword = stored;
             s.AskPasswordEachTest = FlagTrue;
         },
         Kind::AskPassword, Refusal::None, {}, AdmissionPassword::Employee, FirstPasswordPrompt},
        {"a password the station does not ask",
         [stored](EmployeeRecord& e, Settings& s) {
             e.EmpPassword = stored;
             // With AskPasswordEachTest at 0, a stored password is not asked and she is admitted.
             s.AskPasswordEachTest = 0;
         },
         Kind::Admit, Refusal::None, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdmissionProgram t(c.adjust);
        Admission admission(t.program.names(), t.program.messages());
        const AdmissionStep step = admission.next();
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.refusal, c.refusal);
        EXPECT_EQ(step.message, c.message);
        // Only an AskPassword step is compared on password and prompt; the other kinds are checked
        // by kind, refusal and message alone.
        if (c.kind == Kind::AskPassword) {
            EXPECT_EQ(step.password, c.password);
            EXPECT_EQ(step.prompt, c.prompt);
        }
        // Steps come back as data, so nothing may reach the program's own message boxes or
        // password prompts.
        EXPECT_TRUE(t.ui.messages.empty());
        EXPECT_TRUE(t.ui.passwordPrompts.empty());
    }

    // Nobody current: nobody is admitted.
    AdmissionProgram t;
    t.program.employees.CurrentEmployee = -1;
    Admission nobody(t.program.names(), t.program.messages());
    EXPECT_EQ(nobody.next().refusal, Refusal::EmployeeGone);
}

TEST(AdmissionVerdict, PasswordAnswersLeadToTheVerdict)
{
    const auto accessAndOwn = [](EmployeeRecord& e, Settings& s) {
        e.EmpCertExpires = QDate(2020, 1, 1);
        s.CertExpiredAccess = ExpiredAccess::WithPassword;
        s.CertAccessPassword = HashPassword(QStringLiteral("Badger"), 1000);
        // Her own password is stored as plain text, and the cases below admit her when "legacy" is
        // typed.
        e.EmpPassword = QStringLiteral("legacy");
        s.AskPasswordEachTest = FlagTrue;
    };
    // Only a wrong non-empty access password carries this message; an empty one and three wrong
    // own passwords refuse with an empty message.
    const AdmissionMessage incorrect{{}, QStringLiteral("Incorrect password"), 2};
    const struct {
        const char* what;
        std::deque<std::optional<QString>> answers;
        Kind kind;
        Refusal refusal;
        AdmissionMessage message;
        std::vector<QString> prompts;
    } cases[] = {
        {"both right", {QStringLiteral("Badger"), QStringLiteral("legacy")}, Kind::Admit, Refusal::None, {},
         {AccessPrompt, FirstPasswordPrompt}},
        {"wrong access password", {QStringLiteral("badger")}, Kind::Refuse, Refusal::WrongPassword, incorrect,
         {AccessPrompt}},
        {"empty access password", {QString()}, Kind::Refuse, Refusal::WrongPassword, {}, {AccessPrompt}},
        {"access question cancelled", {std::nullopt}, Kind::Refuse, Refusal::Cancelled, {}, {AccessPrompt}},
        {"own password right on the last try",
         {QStringLiteral("Badger"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("legacy")}, Kind::Admit,
         Refusal::None, {}, {AccessPrompt, FirstPasswordPrompt, AgainPasswordPrompt, AgainPasswordPrompt}},
        {"three wrong own passwords",
         {QStringLiteral("Badger"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, Kind::Refuse,
         Refusal::WrongPassword, {}, {AccessPrompt, FirstPasswordPrompt, AgainPasswordPrompt, AgainPasswordPrompt}},
        {"own question cancelled", {QStringLiteral("Badger"), QStringLiteral("a"), std::nullopt}, Kind::Refuse,
         Refusal::Cancelled, {}, {AccessPrompt, FirstPasswordPrompt, AgainPasswordPrompt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdmissionProgram t(accessAndOwn);
        Admission admission(t.program.names(), t.program.messages());
        const SilentRun run = runSilently(admission, c.answers);
        EXPECT_EQ(run.last.kind, c.kind);
        EXPECT_EQ(run.last.refusal, c.refusal);
        EXPECT_EQ(run.last.message, c.message);
        EXPECT_EQ(run.prompts, c.prompts);
        EXPECT_TRUE(t.ui.passwordPrompts.empty());
        EXPECT_TRUE(t.ui.messages.empty());
        // Admitted or not, CurrentEmployee still names her.
        EXPECT_EQ(t.program.employees.CurrentEmployee, 0);
    }
}

// Jane expires in 29 days, inside the 30 warning days, so the first step is a warning. The counter
// is stored only when next() is called after that warning. The second half shows nothing is stored
// if she has vanished from the names file by then.
TEST(AdmissionVerdict, TheWarningCounterIsStoredOnceTheWarningHasBeenShown)
{
    const auto warned = [](EmployeeRecord& e, Settings& s) {
        e.EmpCertExpires = test::FakeClock().today().addDays(29);
        s.CertWarningDays = 30;
        s.CertWarningInterval = 7;
    };
    AdmissionProgram t(warned);
    Admission admission(t.program.names(), t.program.messages());
    ASSERT_EQ(admission.next().kind, Kind::Warn);
    // Until the warning has been shown the names file keeps the old counter.
    EXPECT_TRUE(t.folder.read(QStringLiteral("Names.txt")) == test::namesFileBytes({t.jane}));

    EXPECT_EQ(admission.next().kind, Kind::Admit);
    // With these numbers the counter becomes 23, and reading the file again shows that value was
    // written, not only set in memory.
    EXPECT_EQ(t.program.employees[0].EmpCertWarning, 23);
    ASSERT_TRUE(ReadNamesFile(t.program.names(), t.program.messages()));
    EXPECT_EQ(t.program.employees[0].EmpCertWarning, 23);
    EXPECT_TRUE(t.ui.messages.empty());

    // The employee left the names file while the warning showed: no test, nothing stored.
    AdmissionProgram gone(warned);
    Admission admissionOfGone(gone.program.names(), gone.program.messages());
    ASSERT_EQ(admissionOfGone.next().kind, Kind::Warn);
    const EmployeeRecord al = EmployeeBuilder().names("Smith", "Al").id("PRD-55").badge("555").build();
    // The names file is replaced with Al alone between the warning and the next step.
    gone.writeNames({al});
    const AdmissionStep step = admissionOfGone.next();
    EXPECT_EQ(step.kind, Kind::Refuse);
    EXPECT_EQ(step.refusal, Refusal::EmployeeGone);
    // CurrentEmployee is cleared to -1, and Al's file is left as written, so Jane's counter is not
    // stored anywhere.
    EXPECT_EQ(gone.program.employees.CurrentEmployee, -1);
    EXPECT_TRUE(gone.folder.read(QStringLiteral("Names.txt")) == test::namesFileBytes({al}));
}

}  // namespace
}  // namespace korvale
