/*
 * Reads a date a user typed. readLocaleDate trims the text and tries the locale's forms, then the
 * names file's strict mm/dd/yyyy form. The locale reading splits the text into runs of digits and
 * of other characters and allows at most one month name. It then sets day, month and year from the
 * name's place, from a leading year of three or four digits, or from the order of d, M and y in
 * the short date pattern. A two-digit year is set in a window around currentYear, and a missing
 * one takes currentYear.
 */
#include "platform/LocaleDateReading.h"

#include "platform/LocaleFormats.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <optional>

namespace korvale {

namespace {

enum class Part { Day, Month, Year };

struct Token {
    QString text;
    bool numeric = false;
};

// A switch between digits and other characters also splits, so "15Mar2026" gives "15", "Mar" and
// "2026".
QList<Token> tokensOf(QStringView text)
{
    QList<Token> tokens;
    Token current;
    // Empty tokens are dropped, so ", " between two parts yields none.
    auto finish = [&] {
        if (!current.text.isEmpty())
            tokens.append(current);
        current = {};
    };
    for (const QChar c : text) {
        if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c.isSpace()) {
            finish();
            continue;
        }
        const bool digit = c >= u'0' && c <= u'9';
        if (!current.text.isEmpty() && digit != current.numeric)
            finish();
        current.numeric = digit;
        current.text.append(c);
    }
    finish();
    return tokens;
}

// Day, month and year in the order of the locale's short date pattern.
QList<Part> localeOrder(const QString& pattern)
{
    struct Found {
        qsizetype at;
        Part part;
    };
    QList<Found> found;
    // A letter missing from the pattern sorts last. "dd.MM.yy" gives Day, Month, Year, and
    // "M/d/yy" gives Month, Day, Year.
    for (const auto& [letter, part] : {std::pair{u'd', Part::Day}, {u'M', Part::Month}, {u'y', Part::Year}}) {
        const qsizetype at = pattern.indexOf(QChar(letter));
        found.append({at < 0 ? pattern.size() : at, part});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    QList<Part> order;
    for (const Found& f : found)
        order.append(f.part);
    return order;
}

// The month a name stands for, in the locale's language or in English; 0 when none.
int monthOfName(const QString& name, const QLocale& locale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale* language : {&locale, &english}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat}) {
                QString monthName = language->monthName(month, form);
                // Typed tokens never hold a dot, since tokensOf splits at it, so the locale's name
                // loses its trailing dot to match.
                if (monthName.endsWith(u'.'))
                    monthName.chop(1);
                if (name.compare(monthName, Qt::CaseInsensitive) == 0)
                    return month;
            }
        }
    }
    return 0;
}

std::optional<int> yearOf(const QString& digits, int currentYear)
{
    const int written = digits.toInt();
    if (digits.size() > 4)
        return std::nullopt;
    // Three or four digits are taken as written, but "099" is refused.
    if (digits.size() > 2)
        return written >= 100 ? std::optional(written) : std::nullopt;
    // With currentYear 2026, "26" gives 2026 and "95" gives 2095, while "96" passes 2095 and
    // becomes 1996.
    int year = currentYear / 100 * 100 + written;
    if (year < currentYear - 30)
        year += 100;
    else if (year > currentYear + 69)
        year -= 100;
    return year;
}

// The form the names file writes its dates in, mm/dd/yyyy, exactly: only a valid date of that
// form, so that a date in another order is never taken for one.
QDate namesFileDate(QStringView text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    // "3/15/2026" gives 15 March 2026. "15/03/2026" matches the form but gives an invalid date,
    // month 15.
    return QDate(match.capturedView(3).toInt(), match.capturedView(1).toInt(), match.capturedView(2).toInt());
}

QDate readInLocaleForm(const LocaleFormats& formats, QStringView text, int currentYear)
{
    const QList<Token> tokens = tokensOf(text);
    // Two or three parts only, as in "15 March" or "3/15/26".
    if (tokens.size() < 2 || tokens.size() > 3)
        return {};

    int month = 0;
    QList<QString> numbers;
    for (const Token& token : tokens) {
        if (token.numeric) {
            if (token.text.size() > 4)
                return {};
            numbers.append(token.text);
            continue;
        }
        if (month != 0)
            return {};
        month = monthOfName(token.text, formats.locale());
        if (month == 0)
            return {};
    }

    QString day;
    QString year;
    // "March 2026" makes "2026" the day, which is refused as longer than two digits. "March 15"
    // gives the day 15 and the current year.
    if (month != 0) {
        // "15 March 2026", "March 15, 2026", "15-Mar-26": the day comes before the year.
        day = numbers.value(0);
        year = numbers.value(1);
        if (day.size() > 2)
            return {};
    } else if (numbers.size() == 3 && numbers[0].size() > 2) {
        year = numbers[0];
        month = numbers[1].toInt();
        day = numbers[2];
    } else {
        int next = 0;
        for (const Part part : localeOrder(formats.shortDatePattern())) {
            // With two numbers the year is left out and becomes currentYear: under "dd/MM/yyyy",
            // "15/3" gives 15 March.
            if (part == Part::Year && numbers.size() == 2)
                continue;
            const QString& number = numbers[next++];
            if (part == Part::Day)
                day = number;
            else if (part == Part::Month)
                month = number.toInt();
            else
                year = number;
        }
    }

    const std::optional<int> fullYear = year.isEmpty() ? std::optional(currentYear) : yearOf(year, currentYear);
    if (!fullYear || day.size() > 2)
        return {};
    // An impossible day or month gives an invalid QDate, which makes readLocaleDate try the names
    // file form.
    return QDate(*fullYear, month, day.toInt());
}

}  // namespace

QDate readLocaleDate(const LocaleFormats& formats, QStringView text, int currentYear)
{
    // Trimmed before both readings, so spaces around the text do not stop the anchored names file
    // form from matching.
    const QStringView typed = text.trimmed();
    const QDate date = readInLocaleForm(formats, typed, currentYear);
    return date.isValid() ? date : namesFileDate(typed);
}

}  // namespace korvale
