/*
 * Looks station texts up by base number, shifting them by the station's language offset, with a
 * fallback for cancel captions.
 */
#include "station/StationStrings.h"

#include "common/StationLanguage.h"
#include "platform/StringTable.h"

namespace korvale {

QString StationText(const StationLanguage& language, int base)
{
    return LoadStationString(base + language.LanguageOffset);
}

QString StationCaption(const StationLanguage& language, int base)
{
    // A nonzero ChineseLanguage skips the offset and loads the base string itself.
    return language.ChineseLanguage != 0 ? LoadStationString(base) : StationText(language, base);
}

QString CancelCaption(const StationLanguage& language)
{
    QString caption = StationText(language, 144);
    // An empty translation falls back to the unshifted string 144.
    if (caption.isEmpty())
        caption = LoadStationString(144);
    if (caption.startsWith(QLatin1Char('&')))
        caption.remove(0, 1);
    return caption;
}

}  // namespace korvale
