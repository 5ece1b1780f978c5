/*
 * Makes text safe for line- and field-based files using the predicates from the header. Line and
 * field cleaning turn each flagged character into a blank, which keeps the length. Key cleaning
 * drops the flagged characters. Work-group cleaning then also drops leading dashes.
 */
#include "common/FieldText.h"

#include <algorithm>

namespace korvale {

namespace {

template <typename Breaks>
QString blanked(const QString& text, Breaks breaks)
{
    const auto first = std::find_if(text.cbegin(), text.cend(), [&](QChar c) { return breaks(c.unicode()); });
    // When no character is flagged, the input is returned as it came, and the replacing loop is
    // skipped.
    if (first == text.cend())
        return text;
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (breaks(c.unicode()))
            c = u' ';
    }
    return cleaned;
}

}  // namespace

bool HoldsLineBreaks(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return BreaksLine(c.unicode()); });
}

QString CleanLineText(const QString& text)
{
    return blanked(text, BreaksLine);
}

QString CleanFieldText(const QString& text)
{
    return blanked(text, BreaksField);
}

QString CleanKeyText(const QString& text)
{
    QString cleaned = text;
    cleaned.removeIf([](QChar c) { return BreaksKey(c.unicode()); });
    return cleaned;
}

QString CleanWorkGroupText(const QString& text)
{
    // Key cleaning runs first, so "- -A" becomes "--A" and then "A"; text made only of dashes ends
    // empty.
    QString cleaned = CleanKeyText(text);
    qsizetype dashes = 0;
    while (dashes < cleaned.size() && cleaned[dashes] == u'-')
        ++dashes;
    return cleaned.remove(0, dashes);
}

}  // namespace korvale
