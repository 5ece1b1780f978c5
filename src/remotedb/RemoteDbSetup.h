#pragma once

#include <QString>

namespace korvale {

// What the two remote database setup windows store alike.

// A text of the window at `position` as the settings file can hold it before its commas are
// dealt with. Both windows keep their texts in one order: the connect string (0), trimmed, the
// three statements (1 to 3), then the column names. A control character (a pasted line break)
// becomes a blank in a statement, where it separates words, and is dropped elsewhere.
QString RemoteDbSetupText(const QString& text, int position);

// Stores the usage chosen (1 to 4, else 4) in `usage`; without a connect string of at least
// three characters 4, with the notice returned.
QString StoreRemoteDbUsage(qint32& usage, int chosen, const QString& connectString);

}  // namespace korvale
