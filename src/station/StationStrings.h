#pragma once

#include <QString>

namespace korvale {

class Program;

// The text of base number `base` in the station language (its number plus LanguageOffset).
QString StationText(const Program& program, int base);

}  // namespace korvale
