/*
 * Reads and writes the numbers of text files. ScanLeadingNumber finds a text's leading decimal
 * number and converts it with from_chars. An out-of-range result becomes infinity or zero, chosen
 * by the number's decimal magnitude. LeadingNumber, NumberOfText and ParseDecimal build on that
 * scan. PlainNumberText writes a single in the fewest digits that read back the same. The Format
 * functions write fixed decimals rounded half to even, with set texts for zero and for values that
 * are not positive and finite.
 */
#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace korvale {

namespace {

// Only ASCII digits count: QChar::isDigit would also take other scripts' digits, which from_chars
// cannot read.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The power of ten of the first significant digit of a number text that a conversion found
// out of range: above 0 it overflowed, otherwise it underflowed.
qint64 decimalMagnitude(QStringView number)
{
    // Example: "123.4e2" has 3 whole digits plus exponent 2, giving magnitude 5 (overflow).
    // "0.001" skips its leading zero and counts -2 for the zeros after the point (underflow).
    // "1e-400" gives 1 - 400.
    qsizetype i = 0;
    while (i < number.size() && number[i] == u'0')
        ++i;
    qint64 magnitude = 0;
    while (i < number.size() && isDigit(number[i])) {
        ++magnitude;
        ++i;
    }
    if (i < number.size() && number[i] == u'.') {
        ++i;
        if (magnitude == 0) {
            while (i < number.size() && number[i] == u'0') {
                --magnitude;
                ++i;
            }
        }
        while (i < number.size() && isDigit(number[i]))
            ++i;
    }
    if (i < number.size() && (number[i] == u'e' || number[i] == u'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == u'-';
        if (i < number.size() && (number[i] == u'-' || number[i] == u'+'))
            ++i;
        qint64 exponent = 0;
        for (; i < number.size(); ++i)
            exponent = std::min<qint64>(exponent * 10 + (number[i].unicode() - u'0'), 1'000'000'000);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// Converts an unsigned number text that ScanLeadingNumber accepted (digits, ".", exponent).
double convertNumber(QStringView number)
{
    // from_chars reads char text, so each character is narrowed; after the scan all are ASCII. A
    // number longer than 64 characters gets a heap buffer.
    std::array<char, 64> shortBuffer{};
    std::string longBuffer;
    char* ascii = shortBuffer.data();
    if (number.size() > qsizetype(shortBuffer.size())) {
        longBuffer.resize(size_t(number.size()));
        ascii = longBuffer.data();
    }
    for (qsizetype i = 0; i < number.size(); ++i)
        ascii[i] = char(number[i].unicode());

    double value = 0;
    const std::errc error = std::from_chars(ascii, ascii + number.size(), value, std::chars_format::general).ec;
    // On out of range from_chars leaves value as it was, so the magnitude decides: "1e400" becomes
    // infinity, "1e-400" zero.
    if (error == std::errc::result_out_of_range)
        return decimalMagnitude(number) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

// Double to single without undefined behaviour for values beyond the single's range.
float toSingle(double value)
{
    // A NaN fails both tests and converts to a float NaN.
    if (value > double(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value < -double(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

// Its callers pass only positive finite x and 1 to 3 decimals, the indexes of scale. Example:
// 12.345f with 2 decimals and 3 whole digits scales to 1234.50002..., rounds to 1235, is padded to
// "01235" and becomes "012.35". 0.125f scales to exactly 12.5, which rounds to the even 12 and
// gives "000.12".
QString fixedDecimals(float x, int decimals, int wholeDigits)
{
    static constexpr double scale[] = {1, 10, 100, 1000};
    // x is at most FLT_MAX (about 3.4e38), so the scaled value has at most 42 digits.
    std::array<char, 64> digits;
    const double scaled = RoundHalfEven(double(x) * scale[decimals]);
    const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), scaled, std::chars_format::fixed, 0).ptr;
    const qsizetype count = end - digits.data();
    const qsizetype width = std::max<qsizetype>(count, wholeDigits + decimals);

    // The digits padded with zeros to the width, then the point moved in before the decimals.
    std::array<char, 80> text;
    const qsizetype zeros = width - count;
    std::memset(text.data(), '0', size_t(zeros));
    std::memcpy(text.data() + zeros, digits.data(), size_t(count));
    const qsizetype point = width - decimals;
    std::memmove(text.data() + point + 1, text.data() + point, size_t(decimals));
    text[point] = '.';
    return QString::fromLatin1(text.data(), width + 1);
}

}  // namespace

// A non-negative number gets a leading blank where a negative one has its minus: 5 gives " 5", -5
// gives "-5".
QString SignedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

QString PlainNumberText(float number)
{
    if (!std::isfinite(number) || number == 0)
        return QStringLiteral(" 0");
    // Finds the fewest significant digits, 1 to 7, whose 'g' text reads back as the same single;
    // without a match the loop ends at 7.
    int precision = 1;
    for (; precision < 7; ++precision) {
        if (QString::number(double(number), 'g', precision).toFloat() == number)
            break;
    }
    // Fixed notation from 1E-04 up to seven whole digits, as the Windows stations write
    // singles; beyond that the exponent form "1E+07".
    const QString scientific = QString::number(double(number), 'e', precision - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits;
    // Example: 0.075f reads back at precision 2 with exponent -2, so 'f' with 3 decimals gives
    // "0.075". That loses its leading zero and gains a blank: " .075". 1e7f has exponent 7 and
    // becomes " 1E+07".
    if (exponent >= -4 && exponent < 7) {
        digits = QString::number(double(number), 'f', std::max(0, precision - 1 - exponent));
        if (digits.contains(QLatin1Char('.'))) {
            while (digits.endsWith(QLatin1Char('0')))
                digits.chop(1);
            if (digits.endsWith(QLatin1Char('.')))
                digits.chop(1);
        }
        if (digits.startsWith(QStringLiteral("0.")))
            digits.remove(0, 1);
        else if (digits.startsWith(QStringLiteral("-0.")))
            digits.remove(1, 1);
    } else {
        QString mantissa = scientific.left(e);
        if (mantissa.contains(QLatin1Char('.'))) {
            while (mantissa.endsWith(QLatin1Char('0')))
                mantissa.chop(1);
            if (mantissa.endsWith(QLatin1Char('.')))
                mantissa.chop(1);
        }
        digits = mantissa + QStringLiteral("E%1%2").arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    }
    return digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits;
}

LeadingNumberScan ScanLeadingNumber(QStringView text)
{
    LeadingNumberScan scan;
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Blanks before the sign are skipped and counted in length. A text with no digit on either
    // side of the point (blank, "-", ".") returns the scan as it was constructed.
    while (i < size && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype numberStart = i;
    qsizetype integerDigits = 0;
    qsizetype fractionDigits = 0;
    while (i < size && isDigit(text[i])) {
        ++integerDigits;
        ++i;
    }
    if (i < size && text[i] == u'.') {
        ++i;
        while (i < size && isDigit(text[i])) {
            ++fractionDigits;
            ++i;
        }
    }
    if (integerDigits + fractionDigits == 0)
        return scan;
    // An exponent counts only when a digit follows: "2E" is 2 followed by a letter.
    if (i < size && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < size && (text[j] == u'-' || text[j] == u'+'))
            ++j;
        if (j < size && isDigit(text[j])) {
            i = j;
            while (i < size && isDigit(text[i]))
                ++i;
        }
    }

    const double magnitude = convertNumber(text.sliced(numberStart, i - numberStart));
    // A zero keeps a positive sign, so "-0" gives 0.0, not -0.0.
    scan.value = magnitude == 0 ? 0.0 : negative ? -magnitude : magnitude;
    scan.length = i;
    scan.integerDigits = int(std::min<qsizetype>(integerDigits, std::numeric_limits<int>::max()));
    scan.negative = negative;
    return scan;
}

double LeadingNumber(QStringView text)
{
    return ScanLeadingNumber(text).value;
}

std::optional<double> NumberOfText(QStringView text)
{
    // The whole trimmed text must be one finite number: "12abc" and "1e400" give no value.
    const QStringView trimmed = text.trimmed();
    const LeadingNumberScan scan = ScanLeadingNumber(trimmed);
    if (!scan.found() || scan.length != trimmed.size() || !std::isfinite(scan.value))
        return std::nullopt;
    return scan.value;
}

double RoundHalfEven(double value)
{
    // Examples: 2.5 gives 2 and 3.5 gives 4. -2.5 has floor -3 and rest 0.5, and -3 is odd, so it
    // gives -2.
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0))
        return down + 1;
    return down;
}

float ParseDecimal(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    // With no point, or a point as the first character (".5"), the text is read as one leading
    // number.
    if (point < 1)
        return toSingle(LeadingNumber(text));

    const QStringView whole = text.first(point).trimmed();
    const LeadingNumberScan wholeScan = ScanLeadingNumber(whole);
    const bool wholeIsNumber = wholeScan.found() && wholeScan.length == whole.size();
    // A whole part that is no number counts as 0: "ab.5" is 0.5.
    double value = wholeIsNumber ? wholeScan.value : 0.0;

    const QStringView fraction = text.sliced(point + 1).trimmed();
    // Only a fraction of one to three digits is added; any other fraction leaves the whole part
    // alone: "10.12" is 10.12, while "1.2345" and "12.5e3" are 1 and 12.
    if (fraction.isEmpty() || fraction.size() > 3 || !std::all_of(fraction.begin(), fraction.end(), isDigit))
        return toSingle(value);
    static constexpr double scale[] = {1, 10, 100, 1000};
    int digits = 0;
    for (QChar c : fraction)
        digits = digits * 10 + (c.unicode() - u'0');
    const double part = digits / scale[fraction.size()];
    // The fraction belongs to the sign of the whole part: "-1.50" is -1.5, "-.5" is -0.5.
    const bool negative = wholeIsNumber ? wholeScan.negative : whole.size() == 1 && whole.front() == u'-';
    value += negative ? -part : part;
    return toSingle(value);
}

QString FormatOneDecimal(float x)
{
    // Zero has its own text; negatives, NaN (which fails x > 0) and infinity all write -1.0.
    // Example: 5.25f scales to 52.5, rounds to the even 52 and gives "005.2".
    if (x == 0)
        return QStringLiteral("0.0");
    if (!(x > 0) || std::isinf(x))
        return QStringLiteral("-1.0");
    return fixedDecimals(x, 1, 3);
}

QString FormatTwoDecimals(float x)
{
    if (x == 0)
        return QStringLiteral("0.00");
    if (!(x > 0) || std::isinf(x))
        return QStringLiteral("-1.00");
    return fixedDecimals(x, 2, 3);
}

QString FormatThreeDecimals(float x)
{
    if (x == 0)
        return QStringLiteral("0.000");
    if (!(x > 0) || std::isinf(x))
        return QStringLiteral("-1.000");
    return fixedDecimals(x, 3, 3);
}

QString FormatShortTwoDecimals(float x)
{
    if (x == 0)
        return QStringLiteral("0.00");
    if (!(x > 0) || std::isinf(x))
        return QStringLiteral("-1.00");
    // Two whole digits instead of three: 3.5f gives "03.50". A value of 100 or more widens the
    // text: 123.4f gives "123.40".
    return fixedDecimals(x, 2, 2);
}

}  // namespace korvale
