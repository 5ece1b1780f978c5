#pragma once

#include <QLocale>
#include <QtGlobal>

namespace korvale {

// Windows locale identifiers (1033 English - United States, 3082 Spanish - Spain, ...):
// the settings file stores the station language as one, and the automatic choice starts
// from the identifier of the user's locale.
qint32 localeIdOf(const QLocale& locale);

// The identifier of the locale the program runs in (0 when it has none in the table).
qint32 GetLocale();

}  // namespace korvale
