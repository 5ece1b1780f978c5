#pragma once

#include <QString>

namespace korvale {

struct StationLanguage;

// The text of base number `base` in the station language (its number plus LanguageOffset).
QString StationText(const StationLanguage& language, int base);

// A window caption of base number `base`: Chinese stations keep the English one.
QString StationCaption(const StationLanguage& language, int base);

// The caption of the cancel buttons: string 144 in the station language, the English one
// when that is empty, without its leading "&".
QString CancelCaption(const StationLanguage& language);

}  // namespace korvale
