#include "station/StationStrings.h"

#include "common/Program.h"
#include "platform/StringTable.h"

namespace korvale {

QString StationText(const Program& program, int base)
{
    return StationText(program.language, base);
}

QString StationText(const StationLanguage& language, int base)
{
    return LoadStationString(base + language.LanguageOffset);
}

QString StationCaption(const Program& program, int base)
{
    return program.language.ChineseLanguage != 0 ? LoadStationString(base) : StationText(program, base);
}

QString CancelCaption(const Program& program)
{
    QString caption = StationText(program, 144);
    if (caption.isEmpty())
        caption = LoadStationString(144);
    if (caption.startsWith(QLatin1Char('&')))
        caption.remove(0, 1);
    return caption;
}

}  // namespace korvale
