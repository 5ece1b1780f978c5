/*
 * Trims blanks from both kinds of text, splits lists, turns typed names into the stored last-first
 * order, and cleans field text, telling the user when commas go.
 */
#include "common/TextHelpers.h"

#include "common/FieldText.h"
#include "common/MessageWindow.h"

namespace korvale {

QStringView TrimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // On all-blank text `from` reaches `to`, so the second loop stops at once and the view is
    // empty.
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.sliced(from, to - from);
}

QByteArrayView TrimBlanks(QByteArrayView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == ' ')
        ++from;
    while (to > from && text[to - 1] == ' ')
        --to;
    return text.sliced(from, to - from);
}

void ForEachListItem(QStringView list, const std::function<bool(QStringView)>& onItem)
{
    QStringView rest = list;
    while (!rest.isEmpty()) {
        // Trimmed inside the loop: "a; " gives "a", then one empty entry.
        rest = rest.trimmed();
        qsizetype separator = rest.indexOf(u';');
        if (separator < 0)
            separator = rest.indexOf(u',');
        QStringView entry = rest;
        if (separator > 0) {
            entry = rest.first(separator);
            rest = rest.sliced(separator + 1);
        } else {
            rest = {};
        }
        if (!onItem(entry.trimmed()))
            return;
    }
}

QString ToLastFirstName(const QString& text)
{
    if (!text.contains(u' '))
        return text;
    // Blanks around the whole name are not word breaks: " Smith " stays a last name alone.
    const QStringView name = QStringView(text).trimmed();
    const qsizetype blank = name.lastIndexOf(u' ');
    // Only when the blanks were all around the name, e.g. " Smith ".
    if (blank < 0)
        return name.toString();
    const QStringView last = name.sliced(blank + 1);
    // Trimmed for repeated blanks: "Mary  Smith" splits at the second blank, and "Mary " becomes
    // "Mary".
    const QStringView first = name.first(blank).trimmed();
    QString turned;
    turned.reserve(last.size() + 2 + first.size());
    turned.append(last).append(QLatin1StringView(", ")).append(first);
    return turned;
}

QString WithoutCommas(const QString& text, Outcome& outcome)
{
    // Only commas bring the notice; line breaks and control characters are replaced without one.
    if (text.contains(u','))
        outcome.tell(QStringLiteral("Sorry, commas will be removed from: ") + text, 2);
    return CleanFieldText(text);
}

QString RemoveCommas(const MessageCentre& messages, const QString& text)
{
    Outcome outcome;
    const QString cleaned = WithoutCommas(text, outcome);
    ShowOutcome(messages, outcome);
    return cleaned;
}

}  // namespace korvale
