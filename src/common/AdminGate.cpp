#include "common/AdminGate.h"

#include "common/PasswordHash.h"
#include "common/PasswordPrompt.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "platform/Clock.h"

#include <optional>

namespace korvale {

namespace {

const QString IncorrectTryAgain = QStringLiteral("The password is incorrect.  Please try again.");

bool loggedIn(const Program& p)
{
    return p.login.loggedIn(p.settings.AdminPassword);
}

void enteredAdminPassword(Program& p)
{
    p.login.AdminLoggedIn = true;
    p.login.OtherTextEntered = false;
}

void enteredOtherText(Program& p)
{
    p.login.AdminLoggedIn = false;
    p.login.OtherTextEntered = true;
}

// The login after an answer to one of the administrator's own questions.
void noteAdminAnswer(Program& p, const std::optional<QString>& answer)
{
    if (answer && PasswordMatches(p.settings.AdminPassword, *answer))
        enteredAdminPassword(p);
    else if (answer && answer->isEmpty())
        p.login.forget();
    else
        enteredOtherText(p);
}

// Asks for the administrator password once; true when the answer logged the administrator in.
bool askAdminPassword(Program& p, const QString& label, std::optional<QString>* answer = nullptr)
{
    const std::optional<QString> entered = PromptForPassword(p.ui, label);
    noteAdminAnswer(p, entered);
    if (answer)
        *answer = entered;
    return loggedIn(p);
}

// A new password asked twice; nothing when a question was cancelled. Answers that differ are
// asked again without a word.
std::optional<QString> askNewPassword(Program& p, const QString& newLabel, const QString& confirmLabel)
{
    for (;;) {
        const std::optional<QString> password = PromptForPassword(p.ui, newLabel);
        if (!password)
            return std::nullopt;
        const std::optional<QString> confirmation = PromptForPassword(p.ui, confirmLabel);
        if (!confirmation)
            return std::nullopt;
        if (*confirmation == *password)
            return password;
    }
}

void stopCountdown(Program& p)
{
    p.login.PasswordExpiresAt = QDateTime();
}

}  // namespace

Flag CheckPassWord(Program& p)
{
    // A tick that came late must not leave the login standing.
    PasswordExpirationTimer_Timer(p);

    p.login.AdminUnlocked = 0;
    if (!loggedIn(p)) {
        for (;;) {
            std::optional<QString> answer;
            if (askAdminPassword(p, QStringLiteral("Please enter the Administrator password."), &answer))
                break;
            if (!answer)
                return 0;
            if (p.ui.messageBox(IncorrectTryAgain, BoxButtons::OkCancel) == BoxAnswer::Cancel)
                return 0;
        }
    }
    p.login.AdminUnlocked = FlagTrue;

    if (p.settings.MinutesToUsePassword > 0)
        p.login.PasswordExpiresAt = p.clock.now().addSecs(qint64(p.settings.MinutesToUsePassword) * 60);
    return FlagTrue;
}

qint32 PasswordMinutesLeft(const Program& p)
{
    if (!PasswordExpirationTimerRunning(p))
        return 0;
    const qint64 msLeft = p.clock.now().msecsTo(p.login.PasswordExpiresAt);
    if (msLeft <= 0)
        return 0;
    return qint32((msLeft + PasswordExpirationInterval - 1) / PasswordExpirationInterval);
}

bool PasswordExpirationTimerRunning(const Program& p)
{
    return !p.login.PasswordExpiresAt.isNull();
}

void PasswordExpirationTimer_Timer(Program& p)
{
    if (!PasswordExpirationTimerRunning(p) || PasswordMinutesLeft(p) > 0)
        return;
    p.login.forget();
    p.login.AdminUnlocked = 0;
    stopCountdown(p);
}

void StartAdminGate(Program& p)
{
    p.login.AdminUnlocked = p.settings.AdminPassword.isEmpty() ? FlagTrue : Flag(0);
    stopCountdown(p);
}

Flag AskEmployeePassword(Program& p)
{
    if (p.settings.VacationPassword.isEmpty())
        return FlagTrue;
    for (;;) {
        const std::optional<QString> answer =
            PromptForPassword(p.ui, QStringLiteral("Please enter employee password."));
        if (!answer)
            return 0;
        if (PasswordMatches(p.settings.VacationPassword, *answer))
            return FlagTrue;
        if (p.ui.messageBox(IncorrectTryAgain, BoxButtons::OkCancel) == BoxAnswer::Cancel)
            return 0;
    }
}

void mnuChangePassWord_Click(Program& p)
{
    if (!loggedIn(p) && !askAdminPassword(p, QStringLiteral("Enter the old administrator password."))) {
        p.ui.messageBox(QStringLiteral("Old password is incorrect"), BoxButtons::Ok);
        return;
    }

    const std::optional<QString> password = askNewPassword(p, QStringLiteral("Enter the new administrator password."),
                                                           QStringLiteral("Confirm the new administrator password."));
    if (!password) {
        enteredOtherText(p);
        return;
    }
    p.settings.AdminPassword = HashPassword(*password);
    enteredAdminPassword(p);
    WriteSettingsFile(p);
    p.login.AdminUnlocked = FlagTrue;

    // An empty password removes the gate, which needs no word.
    if (!password->isEmpty()) {
        p.ui.messageBox(
            QStringLiteral("The password has been set.  To use it now, click Tools, UseMainAdministratorPassword."),
            BoxButtons::Ok);
    }
}

void mnuChangeEmployeePassword_Click(Program& p)
{
    if (!loggedIn(p) && !askAdminPassword(p, QStringLiteral("Enter the present main administrator password."))) {
        p.ui.messageBox(QStringLiteral("Administrator password is incorrect"), BoxButtons::Ok);
        return;
    }

    const std::optional<QString> password = askNewPassword(p, QStringLiteral("Enter the new Employee password."),
                                                           QStringLiteral("Confirm the new Employee password."));
    // The administrator who came through stays logged in, whatever became of the change.
    enteredAdminPassword(p);
    if (!password)
        return;
    p.settings.VacationPassword = HashPassword(*password);
    WriteSettingsFile(p);
}

void mnuUsePassWord_Click(Program& p)
{
    p.login.forget();
    if (!p.settings.AdminPassword.isEmpty()) {
        p.login.AdminUnlocked = 0;
        return;
    }
    p.ui.messageBox(
        QStringLiteral(" There is no password entered.  Please use the Change Password item to create a password."),
        BoxButtons::Ok);
    p.login.AdminUnlocked = FlagTrue;
}

void AdminMenuTitle_Click(Program& p)
{
    CheckPassWord(p);
}

}  // namespace korvale
