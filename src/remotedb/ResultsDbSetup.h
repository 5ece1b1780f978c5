#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace korvale {

struct Settings;

// The seventeen texts of the remote test-result database setup window, in the order they are
// stored: connect string, write, read and delete statements, then the column names of the
// date and time, last name, first name, work group, ID, the three statuses, the three
// resistances, the station and the GMT difference.
inline constexpr int ResultsDbTextCount = 17;
using ResultsDbTexts = std::array<QString, ResultsDbTextCount>;

ResultsDbTexts ResultsDbTextsOf(const Settings& settings);

// Stores the texts as the settings file can hold them: the connect string trimmed; every
// control character (a pasted line break) dropped; the connect string and the statements keep
// their commas, which the settings file writes as "`", so a "`" of theirs (it would come back
// as a comma) is taken out; a comma in a column name becomes ";". The notices to show, one per
// text changed so, in order.
QStringList StoreResultsDbTexts(Settings& settings, const ResultsDbTexts& texts);

// Stores the usage chosen (1 to 4); without a connect string 4, with the notice returned.
QString StoreResultsDbUsage(Settings& settings, int usage);

// Whether the delete button may be pressed, and whether the statement may run.
bool ResultsDeleteEnabled(const Settings& settings);
bool ResultsDeleteStatementSet(const Settings& settings);

// The questions the delete button asks, each answered Yes before the next.
extern const QStringList ResultsDeleteQuestions;

}  // namespace korvale
