#pragma once

#include <QLatin1StringView>
#include <QString>

#include <optional>

namespace korvale {

class UserInteraction;

// The text the password prompt once used to mark a cancel. Typed in and confirmed with OK,
// it still counts as nothing typed.
inline constexpr QLatin1StringView PasswordCancelMark{"!XiKbOz!"};

inline constexpr QLatin1StringView PasswordCommaRefusal{
    "Sorry, commas are not allowed in the password string, please enter another password"};

// The rule of the prompt's OK button: the password as entered, or nothing when it holds a
// comma, which the settings and names files could not store.
std::optional<QString> AcceptedPassword(const QString& typed);

// Asks for a password with `label` as the question until an answer passes the OK rule (a
// refused one is answered with PasswordCommaRefusal and asked again); nothing: cancelled.
// Every password question goes through here, whoever answers it.
std::optional<QString> PromptForPassword(UserInteraction& ui, const QString& label);

}  // namespace korvale
