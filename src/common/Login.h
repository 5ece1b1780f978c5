#pragma once

#include "platform/Flag.h"

namespace korvale {

// The administrator login. Passwords are kept only as hashes, so the login is a state of its
// own rather than "the typed text equals the password".
struct LoginState {
    bool AdminLoggedIn = false;
    Flag AdminUnlocked = 0;  // a gate let the administrator through (or there is no password)
};

}  // namespace korvale
