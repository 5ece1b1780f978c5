#include "common/NumberText.h"

#include <cmath>

namespace korvale {

QString SignedNumberText(qint64 number)
{
    return number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
}

QString PlainNumberText(float number)
{
    if (!std::isfinite(number))
        return QStringLiteral(" 0");
    QString digits;
    for (int precision = 1; precision <= 7; ++precision) {
        digits = QString::number(double(number), 'g', precision);
        if (digits.toFloat() == number)
            break;
    }
    // Exponents are written as "E+07", as the Windows stations write them.
    const qsizetype e = digits.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        digits[e] = QLatin1Char('E');
        const QChar sign = digits.at(e + 1);
        QString exponent = digits.mid(e + 2);
        if (exponent.size() < 2)
            exponent.prepend(QLatin1Char('0'));
        digits = digits.left(e + 1) + sign + exponent;
    }
    if (digits.startsWith(QStringLiteral("0.")))
        digits.remove(0, 1);
    else if (digits.startsWith(QStringLiteral("-0.")))
        digits.remove(1, 1);
    if (digits == QStringLiteral("-0"))
        digits = QStringLiteral("0");
    return digits.startsWith(QLatin1Char('-')) ? digits : QLatin1Char(' ') + digits;
}

}  // namespace korvale
