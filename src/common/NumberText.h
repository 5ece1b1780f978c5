#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace korvale {

// The signed-number form: decimal, with one leading blank when 0 or positive (" 53", "-1").
QString SignedNumberText(qint64 number);

// The plain number form of a single float, as the stations' files have always written it:
// the shortest decimal text of at most 7 significant digits that gives the same single back,
// a leading blank when 0 or positive, no zero before the decimal point and no point for whole
// numbers (" 7.5", " .75", "-.5", " 5").
QString PlainNumberText(float number);

// The number a text starts with, found without the locale: leading white space, an optional
// sign, digits with an optional "." and fraction, an optional exponent ("1E+07").
struct LeadingNumberScan {
    double value = 0;              // +-infinity when too large for a double
    qsizetype length = 0;          // characters taken, leading blanks included; 0: no number
    int integerDigits = 0;         // digits written before the point
    bool negative = false;         // a "-" was written
    bool found() const { return length > 0; }
};
LeadingNumberScan ScanLeadingNumber(QStringView text);

// The leading number of a text ("." as the decimal point whatever the locale, leading blanks
// skipped, an optional sign); 0 when the text does not start with a number. Reading stops at
// the first character that cannot continue the number, so " 12.5kV" is 12.5 and "1,5" is 1.
double LeadingNumber(QStringView text);

// The number a text holds when, white space at either end aside, it is one number and nothing
// else ("12", " -3 ", "7.5", "1E+2"); none for an empty text, any other text, or a number too
// large for a double.
std::optional<double> NumberOfText(QStringView text);

// Rounds to a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double RoundHalfEven(double value);

// Reads a reading or limit written with "." as the decimal point: the whole part before the
// first "." plus a fraction of one to three digits after it ("12.34", "007.125", "12.5",
// "-1.00"); a fraction of another length or with other characters is not read ("1.2345" is 1).
// A text without a point after its first character is its leading number (".5", "12").
float ParseDecimal(QStringView text);

// Fixed decimals for readings and limits: at least three digits before the point (two for
// the short form), halves rounded to the even last digit ("001.25", "002.0", "150.00",
// "05.00"). Zero is "0.0"/"0.00"/"0.000"; a negative value, or one that is no number at all,
// is written as minus one ("-1.00"), the form a missing reading has always had.
QString FormatOneDecimal(float x);
QString FormatTwoDecimals(float x);
QString FormatThreeDecimals(float x);
QString FormatShortTwoDecimals(float x);

}  // namespace korvale
