#pragma once

#include <QString>

namespace korvale {

// What the two remote database setup windows store alike.

// A text as the settings file can hold it before its commas are dealt with: every control
// character (a pasted line break) dropped, and a connect string trimmed too.
QString RemoteDbSetupText(const QString& text, bool connectString);

// Stores the usage chosen (1 to 4, else 4) in `usage`; without a connect string of at least
// three characters 4, with the notice returned.
QString StoreRemoteDbUsage(qint32& usage, int chosen, const QString& connectString);

}  // namespace korvale
