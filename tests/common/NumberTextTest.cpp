/*
 * Tests the number text helpers that the program's files rely on: reading the number a text begins
 * with, scanning where that number ends, rounding halves to even, reading fixed decimals, and
 * writing the fixed-decimal, signed and plain number forms. Table tests give each input with its
 * expected result. The round-trip tests write every value of a range, read it back and require the
 * same text or the same single, because settings and names files go through both directions. The
 * last test switches the Qt default locale and the C numeric locale to German to show that no
 * helper depends on them.
 */
#include "common/NumberText.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace korvale {
namespace {

// Expected value for exponents too large for a double, such as "1e999".
constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(NumberText, LeadingNumberReadsTheNumberATextStartsWith)
{
    // Reading skips leading blanks and tabs and stops at the first character that cannot continue
    // the number, so "  12.5kV" gives 12.5 and "1.2.3" gives 1.2. An E counts only with a digit
    // after it, and a text with no digit after its optional sign gives 0.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"12", 12},
        {u"  12.5kV", 12.5},
        {u"\t7", 7},
        {u"007", 7},
        {u"-3", -3},
        {u"+4", 4},
        {u"-.5", -0.5},
        {u".75", 0.75},
        {u"5.", 5},
        {u"1,5", 1},        // a comma is no decimal point
        {u"1.2.3", 1.2},
        {u" 1E+07", 1e7},   // the exponent form of the plain number form
        {u"2.5e-3x", 0.0025},
        {u"2E", 2},         // no digit after the E: not an exponent
        {u"2E+", 2},
        {u"- 5", 0},        // the sign belongs to the digits
        {u"abc", 0},
        {u"", 0},
        {u".", 0},
        {u"-", 0},
        {u"-0", 0},
        {u"123456789012345678901234567890", 1.2345678901234568e29},
        {u"1e999", Infinity},
        {u"-1e999", -Infinity},
        {u"1e-999", 0},
        {u"0.000000001e-400", 0},
    };
    for (const auto& c : cases) {
        const double value = LeadingNumber(c.text);
        EXPECT_EQ(value, c.value) << QString::fromUtf16(c.text).toStdString();
        // A zero result must be positive zero, so "-0" gives 0 and not -0; EXPECT_EQ alone cannot
        // tell them apart because -0.0 == 0.0.
        EXPECT_FALSE(value == 0 && std::signbit(value)) << "negative zero from " << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(NumberText, ScanTellsWhereTheNumberEndsAndHowItsWholePartWasWritten)
{
    // length counts from the start of the text, leading blanks included: " 2025 10:00" gives 5,
    // the blank and four digits. integerDigits counts the digits before the point, so ".5" has
    // none. A sign with no digit, as in " -", gives length 0.
    const struct {
        const char16_t* text;
        qsizetype length;
        int integerDigits;
        bool negative;
    } cases[] = {
        {u" 2025 10:00", 5, 4, false},
        {u"03", 2, 2, false},
        {u"-7.25x", 5, 1, true},
        {u".5", 2, 0, false},
        {u"1e5", 3, 1, false},
        {u"x1", 0, 0, false},
        {u" -", 0, 0, false},
    };
    for (const auto& c : cases) {
        const LeadingNumberScan scan = ScanLeadingNumber(c.text);
        const std::string text = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(scan.length, c.length) << text;
        // found() must be true exactly when the scanned length is positive.
        EXPECT_EQ(scan.found(), c.length > 0) << text;
        EXPECT_EQ(scan.integerDigits, c.integerDigits) << text;
        EXPECT_EQ(scan.negative, c.negative) << text;
    }
}

TEST(NumberText, RoundHalfEvenSendsHalvesToTheEvenNumber)
{
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {-0.4, -0.0}, {1e300, 1e300},
    };
    // Ties go to the even neighbour whatever the sign: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    // Values 0.0001 off the tie round to the nearest, and 1e300 comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

TEST(NumberText, ParseDecimalReadsFractionsOfOneToThreeDigits)
{
    // The whole part is read like LeadingNumber. The fraction is read only when it is one to three
    // digits standing alone after the point, with blanks around the point allowed: " 12 . 34 "
    // gives 12.34, while "1.2345" and "12.5kV" keep only the whole part. A negative whole part
    // gives the fraction its sign ("-1.50" gives -1.5), and a whole part that is no number counts
    // as 0, so "abc.50" gives 0.5.
    const struct {
        const char16_t* text;
        float value;
    } cases[] = {
        {u"12.34", 12.34f},
        {u"007.125", 7.125f},
        {u"12.5", 12.5f},
        {u"1.2345", 1},        // four digits: the fraction is not read
        {u"12", 12},
        {u".5", 0.5f},
        {u"-1.00", -1},
        {u"-1.50", -1.5f},     // the fraction takes the sign of the whole part
        {u"-0.25", -0.25f},
        {u"-.5", -0.5f},
        {u" 12 . 34 ", 12.34f},
        {u"12.", 12},
        {u"12.5kV", 12},       // the fraction is no number
        {u"1.2.3", 1},
        {u"abc.50", 0.5f},     // a whole part that is no number counts as 0
        {u"12a.50", 0.5f},
        {u"0.000", 0},
        {u"999.999", 999.999f},
        {u"1e3", 1000},
        {u"", 0},
        {u"1e999", std::numeric_limits<float>::infinity()},
        {u"1e300.5", std::numeric_limits<float>::infinity()},
    };
    // Results are compared as floats, so "1e300.5", beyond the float range, must come out as
    // infinity.
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(NumberText, FixedDecimalFormsPadTheWholePartAndRoundHalvesToEven)
{
    // NaN and infinity are expected to be written as -1, like every negative value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Whole parts are padded to three digits (two for the short form), but exactly zero of either
    // sign is written "0.0" without padding. Halves round to even on the float's exact value:
    // 1.25f gives "001.2", 0.75f gives "000.8", and 0.95f, slightly below 0.95, gives "000.9". A
    // rounding that carries, as 999.999f to one decimal, widens the whole part to "1000.0", and
    // FLT_MAX is written in full digits with no exponent.
    const struct {
        float x;
        const char* one;
        const char* two;
        const char* three;
        const char* shortTwo;
    } cases[] = {
        {0, "0.0", "0.00", "0.000", "0.00"},
        {-0.0f, "0.0", "0.00", "0.000", "0.00"},
        {-0.5f, "-1.0", "-1.00", "-1.000", "-1.00"},
        {-250, "-1.0", "-1.00", "-1.000", "-1.00"},
        {nan, "-1.0", "-1.00", "-1.000", "-1.00"},
        {infinity, "-1.0", "-1.00", "-1.000", "-1.00"},
        {1.25f, "001.2", "001.25", "001.250", "01.25"},
        {1.96f, "002.0", "001.96", "001.960", "01.96"},
        {0.3f, "000.3", "000.30", "000.300", "00.30"},
        {150, "150.0", "150.00", "150.000", "150.00"},
        {5, "005.0", "005.00", "005.000", "05.00"},
        {999.999f, "1000.0", "1000.00", "999.999", "1000.00"},
        {1.125f, "001.1", "001.12", "001.125", "01.12"},
        {0.75f, "000.8", "000.75", "000.750", "00.75"},
        {0.95f, "000.9", "000.95", "000.950", "00.95"},   // 0.95f is a little below 0.95
        {0.0004f, "000.0", "000.00", "000.000", "00.00"},
        {123456.7f, "123456.7", "123456.70", "123456.703", "123456.70"},
        {FLT_MAX, "340282346638528859811704183484516925440.0", "340282346638528859811704183484516925440.00",
         "340282346638528859811704183484516925440.000", "340282346638528859811704183484516925440.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatOneDecimal(c.x).toStdString(), c.one) << c.x;
        EXPECT_EQ(FormatTwoDecimals(c.x).toStdString(), c.two) << c.x;
        EXPECT_EQ(FormatThreeDecimals(c.x).toStdString(), c.three) << c.x;
        EXPECT_EQ(FormatShortTwoDecimals(c.x).toStdString(), c.shortTwo) << c.x;
    }
}

// Readings and limits go into files with fixed decimals and come back through ParseDecimal:
// every text a writer produces must read back to a value that is written the same way.
TEST(NumberText, FixedDecimalTextsReadBackToTheSameText)
{
    // Every hundredth from 000.01 to 999.99 is formatted by asprintf, read and written again;
    // hundredths = 12345 gives "123.45". ASSERT stops at the first failing text rather than
    // reporting thousands of them.
    for (int hundredths = 1; hundredths < 100'000; ++hundredths) {
        const QString text = QString::asprintf("%03d.%02d", hundredths / 100, hundredths % 100);
        ASSERT_EQ(FormatTwoDecimals(ParseDecimal(text)), text);
    }
    // Thousandths advance by 7, which is coprime to 10, so the last digit still takes every value
    // (1, 8, 5, 2, 9, 6, 3, 0, 7, 4) while the loop stays short.
    for (int thousandths = 1; thousandths < 1'000'000; thousandths += 7) {
        const QString text = QString::asprintf("%03d.%03d", thousandths / 1000, thousandths % 1000);
        ASSERT_EQ(FormatThreeDecimals(ParseDecimal(text)), text);
    }
    for (int tenths = 1; tenths < 10'000; ++tenths) {
        const QString text = QString::asprintf("%03d.%d", tenths / 10, tenths % 10);
        ASSERT_EQ(FormatOneDecimal(ParseDecimal(text)), text);
    }
    // The short form pads the whole part to two digits, so this loop stops at 99.99.
    for (int hundredths = 1; hundredths < 10'000; ++hundredths) {
        const QString text = QString::asprintf("%02d.%02d", hundredths / 100, hundredths % 100);
        ASSERT_EQ(FormatShortTwoDecimals(ParseDecimal(text)), text);
    }
    // Zero and -1 are the specially written values, tried in each width; the number of decimals
    // after the point picks the formatter, so "-1.00", with two, goes through FormatTwoDecimals.
    for (const char* text : {"0.0", "0.00", "0.000", "-1.0", "-1.00", "-1.000"}) {
        const QString written = QString::fromLatin1(text);
        const QString decimals = written.sliced(written.indexOf(u'.') + 1);
        const float value = ParseDecimal(written);
        const QString again = decimals.size() == 1 ? FormatOneDecimal(value)
                              : decimals.size() == 2 ? FormatTwoDecimals(value)
                                                     : FormatThreeDecimals(value);
        EXPECT_EQ(again, written);
    }
}

TEST(NumberText, SignedNumberFormHasABlankForZeroAndPositiveNumbers)
{
    // A blank stands before zero and positive numbers and a minus before negative ones, down to
    // the qint64 minimum, whose magnitude has no positive qint64 counterpart.
    const struct {
        qint64 number;
        const char* text;
    } cases[] = {
        {0, " 0"},
        {53, " 53"},
        {-1, "-1"},
        {std::numeric_limits<qint64>::max(), " 9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    for (const auto& c : cases) {
        const QString text = SignedNumberText(c.number);
        EXPECT_EQ(text.toStdString(), c.text);
        // Only numbers below 1e15 are read back, because a double holds every integer of that size
        // exactly while the qint64 limits lose digits.
        if (std::abs(double(c.number)) < 1e15) {
            EXPECT_EQ(LeadingNumber(text), double(c.number)) << c.text;
        }
    }
}

TEST(NumberText, PlainNumberFormIsTheShortestTextOfAtMostSevenDigits)
{
    // The plain form puts a blank or a minus first, drops the zero before the point (" .75") and
    // uses at most seven significant digits. When more digits are needed it switches to an
    // exponent with a sign and two digits, so 16777216 becomes " 1.677722E+07". Negative zero and
    // NaN are both written " 0".
    const struct {
        float number;
        const char* text;
    } cases[] = {
        {7.5f, " 7.5"},
        {0.75f, " .75"},
        {-0.5f, "-.5"},
        {5, " 5"},
        {-1, "-1"},
        {0, " 0"},
        {-0.0f, " 0"},
        {0.1f, " .1"},
        {1234.567f, " 1234.567"},
        {10, " 10"},
        {40, " 40"},
        {-100, "-100"},
        {99.98f, " 99.98"},
        {9999, " 9999"},
        {1000000, " 1000000"},
        {0.05f, " .05"},
        {1234567, " 1234567"},
        {1.0f / 3, " .3333333"},
        {-2.0f / 3, "-.6666667"},
        {123456.7f, " 123456.7"},
        {16777216, " 1.677722E+07"},  // eight digits needed: seven are written
        {1e7f, " 1E+07"},
        {1e-5f, " 1E-05"},
        {0.0001f, " .0001"},
        {std::numeric_limits<float>::quiet_NaN(), " 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainNumberText(c.number).toStdString(), c.text) << c.number;
}

TEST(NumberText, PlainNumberTextsReadBackToTheSameSingle)
{
    // Every seventh hundredth from -2000 to 2000, converted to float, must read back as the same
    // float after writing.
    for (int hundredths = -200'000; hundredths <= 200'000; hundredths += 7) {
        const float number = float(hundredths) / 100;
        const QString text = PlainNumberText(number);
        ASSERT_EQ(float(LeadingNumber(text)), number) << text.toStdString();
    }
    // Values that take the exponent form, including some near the float range limits, must also
    // read back unchanged.
    for (float number : {1e7f, 1e-5f, 3e38f, 1.5e-38f, 123456.7f, -4.5e12f})
        EXPECT_EQ(float(LeadingNumber(PlainNumberText(number))), number) << number;
}

// The files must not depend on the station's regional settings.
TEST(NumberText, TextsUseAPointWhateverTheLocale)
{
    // Both the Qt default locale and the C numeric locale are switched, since either one could set
    // the decimal separator.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const std::string numericBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // when the system has it

    // Under the German comma separator, "12,5" must still read as 12 and every written form must
    // still use a point.
    EXPECT_EQ(LeadingNumber(u"12.5"), 12.5);
    EXPECT_EQ(LeadingNumber(u"12,5"), 12);
    EXPECT_EQ(ParseDecimal(u"12.34"), 12.34f);
    EXPECT_EQ(FormatTwoDecimals(1.5f), QStringLiteral("001.50"));
    EXPECT_EQ(PlainNumberText(0.75f), QStringLiteral(" .75"));

    // EXPECT failures do not return, so the locales are restored on every run, in the reverse
    // order of their change.
    std::setlocale(LC_NUMERIC, numericBefore.c_str());
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace korvale
