#pragma once

#include <QString>

namespace korvale {

// The texts of the station windows in every station language. A text has a base number from
// 101 to 180; its English form stands at the base number and its form in another language at
// the base number plus that language's offset (see StationLanguage). Every base number exists
// in every language; the Chinese texts end with CR LF.
//
// The text of string-table entry `number`, or an empty text for a number outside the table.
QString LoadStationString(int number);

}  // namespace korvale
