/*
 * Guards administrative commands with the administrator password, keeps the resulting login alive
 * for MinutesToUsePassword minutes when that is above 0, checks the employee password and runs the
 * password-change menu commands. All state lives in the shared login (AdminLoggedIn,
 * OtherTextEntered, AdminUnlocked, PasswordExpiresAt) and in the settings that hold the password
 * hashes. CheckPassWord runs the expiry tick first, then asks until the login holds or the user
 * gives up, and then sets a new deadline. The timer tick drops the login once PasswordMinutesLeft
 * reaches 0, and a null PasswordExpiresAt means no countdown is running.
 */
#include "common/AdminGate.h"

#include "common/PasswordHash.h"
#include "common/PasswordPrompt.h"
#include "common/Login.h"
#include "common/Settings.h"
#include "common/SettingsFile.h"
#include "platform/Clock.h"

#include <optional>

namespace korvale {

namespace {

// Shared by the administrator gate and the employee password loop, both of which offer OK to ask
// again or Cancel to give up.
const QString IncorrectTryAgain = QStringLiteral("The password is incorrect.  Please try again.");

bool loggedIn(const AdminSession& s)
{
    return s.login.loggedIn(s.settings.AdminPassword);
}

void enteredAdminPassword(const AdminSession& s)
{
    // These two flags are always set as an opposite pair, here and in enteredOtherText, so at most
    // one of them is true.
    s.login.AdminLoggedIn = true;
    s.login.OtherTextEntered = false;
}

void enteredOtherText(const AdminSession& s)
{
    s.login.AdminLoggedIn = false;
    s.login.OtherTextEntered = true;
}

// The login after an answer to one of the administrator's own questions.
void noteAdminAnswer(const AdminSession& s, const std::optional<QString>& answer)
{
    // A matching answer logs the administrator in, and an empty answer forgets the login. A
    // cancelled prompt (no answer) or any other text counts as other text, which clears
    // AdminLoggedIn.
    if (answer && PasswordMatches(s.settings.AdminPassword, *answer))
        enteredAdminPassword(s);
    else if (answer && answer->isEmpty())
        s.login.forget();
    else
        enteredOtherText(s);
}

// Asks for the administrator password once; true when the answer logged the administrator in.
bool askAdminPassword(const AdminSession& s, const QString& label, std::optional<QString>* answer = nullptr)
{
    // The answer is passed back so that the caller can tell a cancelled prompt (nullopt) from a
    // wrong answer.
    const std::optional<QString> entered = PromptForPassword(s.services.ui, label);
    noteAdminAnswer(s, entered);
    if (answer)
        *answer = entered;
    // Judged by the login state after the answer has been noted, not by the match alone.
    return loggedIn(s);
}

// A new password asked twice; nothing when a question was cancelled. Answers that differ are
// asked again without a word.
std::optional<QString> askNewPassword(const AdminSession& s, const QString& newLabel, const QString& confirmLabel)
{
    // A confirmation that differs starts both questions over, and cancelling either question ends
    // the loop.
    for (;;) {
        const std::optional<QString> password = PromptForPassword(s.services.ui, newLabel);
        if (!password)
            return std::nullopt;
        const std::optional<QString> confirmation = PromptForPassword(s.services.ui, confirmLabel);
        if (!confirmation)
            return std::nullopt;
        if (*confirmation == *password)
            return password;
    }
}

void stopCountdown(const AdminSession& s)
{
    // A null date-time is what PasswordExpirationTimerRunning reads as no countdown.
    s.login.PasswordExpiresAt = QDateTime();
}

}  // namespace

Flag CheckPassWord(const AdminSession& s)
{
    // A tick that came late must not leave the login standing.
    PasswordExpirationTimer_Timer(s);

    // Cleared first, so each early return below leaves the gate locked.
    s.login.AdminUnlocked = 0;
    if (!loggedIn(s)) {
        for (;;) {
            std::optional<QString> answer;
            if (askAdminPassword(s, QStringLiteral("Please enter the Administrator password."), &answer))
                break;
            // A cancelled prompt gives up at once, while a wrong answer offers OK to retry or
            // Cancel.
            if (!answer)
                return 0;
            if (s.services.ui.messageBox(IncorrectTryAgain, BoxButtons::OkCancel) == BoxAnswer::Cancel)
                return 0;
        }
    }
    s.login.AdminUnlocked = FlagTrue;

    // For example, 15 minutes gives a deadline 900 seconds from now. With 0 or less the deadline
    // is left as it was.
    if (s.settings.MinutesToUsePassword > 0)
        s.login.PasswordExpiresAt = s.services.clock.now().addSecs(qint64(s.settings.MinutesToUsePassword) * 60);
    return FlagTrue;
}

qint32 PasswordMinutesLeft(const AdminSession& s)
{
    if (!PasswordExpirationTimerRunning(s))
        return 0;
    const qint64 msLeft = s.services.clock.now().msecsTo(s.login.PasswordExpiresAt);
    if (msLeft <= 0)
        return 0;
    // Rounds up, so 61,000 ms left gives (61,000 + 59,999) / 60,000 = 2, and 1 ms gives 1. The
    // result is 0 only once the deadline has passed.
    return qint32((msLeft + PasswordExpirationInterval - 1) / PasswordExpirationInterval);
}

bool PasswordExpirationTimerRunning(const AdminSession& s)
{
    return !s.login.PasswordExpiresAt.isNull();
}

void PasswordExpirationTimer_Timer(const AdminSession& s)
{
    // Does nothing while no countdown runs or any time is left.
    if (!PasswordExpirationTimerRunning(s) || PasswordMinutesLeft(s) > 0)
        return;
    // Stopping the countdown as well makes later ticks return early.
    s.login.forget();
    s.login.AdminUnlocked = 0;
    stopCountdown(s);
}

void StartAdminGate(const AdminSession& s)
{
    // Without an administrator password nothing is guarded.
    s.login.AdminUnlocked = s.settings.AdminPassword.isEmpty() ? FlagTrue : Flag(0);
    stopCountdown(s);
}

Flag AskEmployeePassword(const AdminSession& s)
{
    // With no employee password set, the user is let through without being asked.
    if (s.settings.VacationPassword.isEmpty())
        return FlagTrue;
    for (;;) {
        const std::optional<QString> answer =
            PromptForPassword(s.services.ui, QStringLiteral("Please enter employee password."));
        if (!answer)
            return 0;
        if (PasswordMatches(s.settings.VacationPassword, *answer))
            return FlagTrue;
        if (s.services.ui.messageBox(IncorrectTryAgain, BoxButtons::OkCancel) == BoxAnswer::Cancel)
            return 0;
    }
}

void mnuChangePassWord_Click(const AdminSession& s)
{
    // An administrator who is already logged in is not asked for the old password. A wrong or
    // cancelled answer ends the command.
    if (!loggedIn(s) && !askAdminPassword(s, QStringLiteral("Enter the old administrator password."))) {
        s.services.ui.messageBox(QStringLiteral("Old password is incorrect"), BoxButtons::Ok);
        return;
    }

    const std::optional<QString> password = askNewPassword(s, QStringLiteral("Enter the new administrator password."),
                                                           QStringLiteral("Confirm the new administrator password."));
    if (!password) {
        // Cancelling the new password also drops the administrator login.
        enteredOtherText(s);
        return;
    }
    // The new password is stored only as a hash. The settings in memory change first, and the file
    // is written from them afterwards.
    s.settings.AdminPassword = HashPassword(*password);
    enteredAdminPassword(s);
    WriteSettingsFile(s.settingsFile);
    s.login.AdminUnlocked = FlagTrue;

    // An empty password removes the gate, which needs no word.
    if (!password->isEmpty()) {
        s.services.ui.messageBox(
            QStringLiteral("The password has been set.  To use it now, click Tools, UseMainAdministratorPassword."),
            BoxButtons::Ok);
    }
}

void mnuChangeEmployeePassword_Click(const AdminSession& s)
{
    if (!loggedIn(s) && !askAdminPassword(s, QStringLiteral("Enter the present main administrator password."))) {
        s.services.ui.messageBox(QStringLiteral("Administrator password is incorrect"), BoxButtons::Ok);
        return;
    }

    const std::optional<QString> password = askNewPassword(s, QStringLiteral("Enter the new Employee password."),
                                                           QStringLiteral("Confirm the new Employee password."));
    // The administrator who came through stays logged in, whatever became of the change.
    enteredAdminPassword(s);
    if (!password)
        return;
    s.settings.VacationPassword = HashPassword(*password);
    WriteSettingsFile(s.settingsFile);
}

void mnuUsePassWord_Click(const AdminSession& s)
{
    // The login is forgotten even when there is no password, which leaves the gate open below.
    s.login.forget();
    if (!s.settings.AdminPassword.isEmpty()) {
        s.login.AdminUnlocked = 0;
        return;
    }
    s.services.ui.messageBox(
        QStringLiteral(" There is no password entered.  Please use the Change Password item to create a password."),
        BoxButtons::Ok);
    s.login.AdminUnlocked = FlagTrue;
}

void AdminMenuTitle_Click(const AdminSession& s)
{
    // The answer is ignored, because each guarded item asks again itself.
    CheckPassWord(s);
}

}  // namespace korvale
