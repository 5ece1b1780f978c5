#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace korvale {

struct Settings;

// The twelve texts of the remote employee database setup window, in the order they are
// stored: connect string, read, write and delete statements, then the column names of last
// name, first name, badge, work group, ID, wrist, foot and certificate expiry.
inline constexpr int NamesDbTextCount = 12;
using NamesDbTexts = std::array<QString, NamesDbTextCount>;

NamesDbTexts NamesDbTextsOf(const Settings& settings);

// Stores the texts as the settings file can hold them: the connect string trimmed, every comma
// (which would end the value in the settings file) turned into ";", every control character
// (a pasted line break) dropped. The notices to show, one per text that held a comma, in order.
QStringList StoreNamesDbTexts(Settings& settings, const NamesDbTexts& texts);

// What OK stores beyond the texts: the usage chosen (1 to 4; without a connect string 4, with
// the notice returned) and the login time-out when its text starts with a number above 0.
QString StoreNamesDbChoices(Settings& settings, int usage, const QString& timeoutText);

// Told after OK once the usage imports at start-up.
inline const QString RebootNotice = QStringLiteral("Please reboot this Korvale program when finished.");

// The question the export asks first: the delete statement set empties the remote table.
QString ExportQuestion(const Settings& settings);

inline const QString ImportQuestion = QStringLiteral(
    "Warning - this action will replace all the names in the names.txt file with the new names in the remote data "
    "base.  Procede?");

}  // namespace korvale
