#pragma once

#include "platform/Flag.h"

#include <QDateTime>
#include <QString>

namespace korvale {

// The administrator login. Passwords are kept only as hashes, so the login is a state of its
// own rather than "the typed text equals the password". It follows what the administrator's
// prompts were last answered with: the password (logged in), nothing (logged out, unless
// there is no password), or anything else, a cancel included (logged out).
struct LoginState {
    bool AdminLoggedIn = false;      // the administrator password was entered, and not forgotten since
    bool OtherTextEntered = false;   // a prompt was cancelled or answered with another text since
    Flag AdminUnlocked = 0;          // a gate let the administrator through (or there is no password)
    QDateTime PasswordExpiresAt;     // while a lapsing login counts down; null otherwise

    // With no administrator password, only a cancelled or otherwise answered prompt logs out.
    bool loggedIn(const QString& adminPassword) const
    {
        return AdminLoggedIn || (adminPassword.isEmpty() && !OtherTextEntered);
    }

    // Forgets whatever was entered: logged out, except that without a password the gates
    // open again at once.
    void forget()
    {
        AdminLoggedIn = false;
        OtherTextEntered = false;
    }
};

}  // namespace korvale
