#pragma once

#include "platform/Flag.h"

#include <QString>

namespace korvale {

struct EditionConstants;

// The language of the station windows: the offset added to every string-table number they
// show (0 English, 100 Spanish, 200 Portuguese, 300 Italian, 400 Chinese (Taiwan), 500
// Polish, 600 Hungarian, 700 French).
struct StationLanguage {
    qint16 LanguageOffset = 0;
    Flag ChineseLanguage = 0;
};

// The languages the edition offers (LanguageMask, LanguageNames).
void SetEditionLanguages(EditionConstants& edition);

// The language of a locale identifier (the LanguageLcid setting, or the user's locale when it
// is 0) in the given edition; a language the edition does not offer gives English.
StationLanguage ChooseStationLanguage(qint32 localeId, qint16 edition);

// The language the LanguageLcid setting names in the given edition: the user's locale's when
// the setting is 0 (automatic).
StationLanguage SettingLanguage(qint32 languageLcid, qint16 edition);

// The identifier the general setup window stores for LanguageNames entry `entry`.
qint16 LanguageLcidOfEntry(int entry);

}  // namespace korvale
