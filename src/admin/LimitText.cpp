/*
 * Converts limits between stored numbers and the texts of the administrative windows, with one
 * reader for each place that takes a limit as text. The readers differ in number syntax, in what
 * an unreadable text becomes, and in whether "e" is checked before or after the number.
 */
#include "admin/LimitText.h"

#include "common/NumberText.h"

#include <cmath>

namespace korvale {

QString DipSwitchText()
{
    return QStringLiteral("DipSw");
}

QString ExemptText()
{
    return QStringLiteral("Exempt");
}

QString LimitBoxText(float limit, const QLocale& locale)
{
    if (limit <= 0)
        return DipSwitchText();
    QLocale plain = locale;
    // Group separators are dropped, so 1500 shows as "1500".
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(double(limit), 'g', 7);
}

bool IsExemptText(QStringView text)
{
    // Only the first character counts, in either case: "e", "Ex" and "eXempt" all mark exempt.
    return !text.isEmpty() && text.front().toLower() == QLatin1Char('e');
}

float ReadEditorLimit(QStringView text, const QLocale& locale, bool high)
{
    if (high && IsExemptText(text))
        return ExemptLimit;
    bool isNumber = false;
    const float value = float(locale.toDouble(text.trimmed(), &isNumber));
    // "inf" and "nan" read as numbers but are no limit.
    return isNumber && std::isfinite(value) && value > 0 ? value : AutomaticLimit;
}

float ReadLeadingLimit(QStringView text, bool high)
{
    if (high && IsExemptText(text))
        return ExemptLimit;
    const float value = float(LeadingNumber(text));
    // A non-finite leading number gives 0, shown as "DipSw".
    return std::isfinite(value) ? value : 0;
}

float ReadDefaultLimit(QStringView text, bool high)
{
    bool isNumber = false;
    // A text that reads as a number is never taken as exempt, and 0 or negative numbers are kept
    // as read.
    const float value = QLocale::c().toFloat(text.trimmed(), &isNumber);
    if (isNumber && std::isfinite(value))
        return value;
    return high && IsExemptText(text) ? ExemptLimit : AutomaticLimit;
}

}  // namespace korvale
