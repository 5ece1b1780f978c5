#pragma once

#include <QString>

namespace korvale {

// The signed-number form: decimal, with one leading blank when 0 or positive (" 53", "-1").
QString SignedNumberText(qint64 number);

// The plain number form of a single float, as the stations' files have always written it:
// the shortest decimal text of at most 7 significant digits that gives the same single back,
// a leading blank when 0 or positive, no zero before the decimal point and no point for whole
// numbers (" 7.5", " .75", "-.5", " 5").
QString PlainNumberText(float number);

}  // namespace korvale
