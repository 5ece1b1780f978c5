// Feeds arbitrary text to the number and date readers and checks that what they read is
// written and read back the same way.
#include "FuzzCheck.h"

#include "common/DateText.h"
#include "common/NumberText.h"
#include "common/TextHelpers.h"

#include <QString>

#include <cmath>
#include <cstdint>

using namespace korvale;
using korvale::fuzz::require;

namespace {

void checkNumbers(const QString& text)
{
    // The scan must stay within the text and give 0 when it finds no number, and the prefix it
    // claims, read alone, must give the same value.
    const LeadingNumberScan scan = ScanLeadingNumber(text);
    require(!std::isnan(scan.value), "LeadingNumber gave no number", text);
    require(scan.length >= 0 && scan.length <= text.size(), "number runs past the text", text);
    require(scan.found() || scan.value == 0, "a value without a number", text);
    if (scan.found())
        require(LeadingNumber(QStringView(text).first(scan.length)) == scan.value, "the number alone reads otherwise", text);

    const float value = ParseDecimal(text);
    require(!std::isnan(value), "ParseDecimal gave no number", text);
    // The value goes through three decimals and back. For 0 < value < 1e6 the error may be half
    // the last decimal, 0.0005, plus a millionth of the value for float precision, so 1.23456 read
    // back as 1.235 passes. Values of 1e6 and above are not checked, and negatives must come back
    // as -1.
    const float again = ParseDecimal(FormatThreeDecimals(value));
    if (value > 0 && value < 1e6f) {
        require(std::abs(double(again) - double(value)) <= 0.0005 + double(value) * 1e-6,
                "three decimals read back to another value", text);
    } else if (value == 0) {
        require(again == 0, "zero read back as another value", text);
    } else if (value < 0) {
        require(again == -1, "a negative value read back as other than -1", text);
    }
}

void checkDates(const QString& text)
{
    // Each text is read against two current years, and only valid dates are checked. Each must
    // have a year from 100 to 9999 and read back the same from mm/dd/yyyy with the same current
    // year.
    for (const int currentYear : {2026, 2090}) {
        const QDate date = ParseDateMdy(text, currentYear);
        if (!date.isValid())
            continue;
        require(date.year() >= 100 && date.year() <= 9999, "date outside the years 100 to 9999", text);
        require(ParseDateMdy(FormatDateMMDDYYYY(date), currentYear) == date, "date read back as another", text);
    }
}

void checkTexts(const QString& text)
{
    // Only the text's first line is split as a list, and it may give at most one more item than it
    // has semicolons and commas.
    const qsizetype newline = text.indexOf(u'\n');
    const QString list = newline < 0 ? text : text.first(newline);
    qsizetype entries = 0;
    ForEachListItem(list, [&](QStringView) {
        ++entries;
        return true;
    });
    require(entries <= list.count(u';') + list.count(u',') + 1, "more list entries than separators allow", text);

    const QString turned = ToLastFirstName(text);
    require(!text.contains(u' ') || turned.contains(QStringLiteral(", ")) || turned == text.trimmed(),
            "a name with a blank was not turned", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkNumbers(text);
    checkDates(text);
    checkTexts(text);
    return 0;
}
