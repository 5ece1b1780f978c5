#include "station/StationStrings.h"

#include "common/Program.h"
#include "platform/StringTable.h"

namespace korvale {

QString StationText(const Program& program, int base)
{
    return LoadStationString(base + program.language.LanguageOffset);
}

}  // namespace korvale
