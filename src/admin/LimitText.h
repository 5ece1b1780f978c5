#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace korvale {

// Limits in megohms as the administrative windows show and read them. A limit of 0 or less is
// the meter's own limit, set by its DIP switches, and shows as "DipSw"; a high limit of 9999
// marks an employee exempt from the test, and a high-limit text that begins with "e" or "E"
// ("Exempt") is read as 9999.

inline constexpr float AutomaticLimit = -1;  // what is stored for the meter's own limit
inline constexpr float ExemptLimit = 9999;
// The windows that show one employee's limits show "Exempt" above this wrist high limit.
inline constexpr float ExemptShownAbove = 1001;

QString DipSwitchText();
QString ExemptText();

// "DipSw" for 0 or less, else the number in its shortest form of up to 7 significant digits,
// written by `locale` without group separators.
QString LimitBoxText(float limit, const QLocale& locale);

bool IsExemptText(QStringView text);

// The employee editor's reading: the whole text as a number by `locale`'s rules when above 0,
// else AutomaticLimit; a high-limit text that begins with "e" is ExemptLimit.
float ReadEditorLimit(QStringView text, const QLocale& locale, bool high);

// The change-all-limits reading: the number the text starts with ("." as the decimal point),
// 0 when it starts with none; a high-limit text that begins with "e" is ExemptLimit.
float ReadLeadingLimit(QStringView text, bool high);

// The new-employee defaults' reading: the text as a number ("." as the decimal point, blanks
// around it allowed); else ExemptLimit for a high-limit text that begins with "e", else
// AutomaticLimit.
float ReadDefaultLimit(QStringView text, bool high);

}  // namespace korvale
