#pragma once

#include "common/Services.h"
#include "common/SettingsFile.h"
#include "platform/Flag.h"

namespace korvale {

struct LoginState;
struct Settings;

// The administrator password in front of every administrative command, the login it keeps
// (lapsing after MinutesToUsePassword minutes when that is above 0), the employee password
// and the password commands of the main window. Every question goes through the user
// interaction of the services.

// What the gate works on: the login, the settings that hold the passwords and the lapse, the
// settings file the password commands rewrite, and the services. It refers to parts the
// program owns.
struct AdminSession {
    LoginState& login;
    Settings& settings;
    SettingsStore settingsFile;
    Services services;
};

// The gate: -1 when the administrator is let through (logged in, or the right password
// entered now), 0 when the user gave up. Each pass restarts the lapse of the login.
Flag CheckPassWord(const AdminSession& session);

// Minutes left of a lapsing login, by the clock; 0 when no login is counting down.
qint32 PasswordMinutesLeft(const AdminSession& session);

// Whether the main window's PasswordExpirationTimer runs: a lapsing login counts down.
bool PasswordExpirationTimerRunning(const AdminSession& session);
inline constexpr int PasswordExpirationInterval = 60000;  // ms between ticks

// The tick of PasswordExpirationTimer: once the login's minutes are up it is forgotten and
// the timer stops.
void PasswordExpirationTimer_Timer(const AdminSession& session);

// The state at start-up: no login counting down; without an
// administrator password the administrator counts as let through.
void StartAdminGate(const AdminSession& session);

// The employee password that guards the employees' own leave changes: -1 when none is set or
// the right one was entered, 0 when the user gave up. The administrator login is left as it
// was.
Flag AskEmployeePassword(const AdminSession& session);

// Setup menu "Change main administrator Password".
void mnuChangePassWord_Click(const AdminSession& session);

// Setup menu "Change employee Password".
void mnuChangeEmployeePassword_Click(const AdminSession& session);

// Tools menu "Use main administrator Password": forgets the login, so the next command asks.
void mnuUsePassWord_Click(const AdminSession& session);

// Opening the Reports, Setup or Tools menu asks the gate; the menu opens whatever it answers,
// as its guarded items ask again themselves.
void AdminMenuTitle_Click(const AdminSession& session);

}  // namespace korvale
