#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// How a log line's fields are taken apart, one piece of code for the line as UTF-16 text
// (LogLine) and as its own bytes when it is plain ASCII (the listings' fast road), so the two
// roads read every line alike. Inline, as each runs several times for every field.
namespace korvale::logfield {

inline bool isSpace(QChar c)
{
    return c.isSpace();
}

// In ASCII these are the characters QChar::isSpace takes as space.
inline bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline char16_t unit(QChar c)
{
    return c.unicode();
}

inline char16_t unit(char c)
{
    return char16_t(static_cast<unsigned char>(c));
}

// `text` without the spaces around it.
template <typename View>
View trimmed(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The next field up to `delimiter`, trimmed, off the front of `remaining`; false, with both
// unchanged, when the delimiter is missing or stands first.
template <typename View, typename Char>
bool takeField(View& remaining, View& field, Char delimiter)
{
    const qsizetype at = remaining.indexOf(delimiter);
    if (at <= 0)
        return false;
    field = trimmed(remaining.first(at));
    remaining = trimmed(remaining.sliced(at + 1));
    return true;
}

// Whether a short status text holds a lower-case ASCII word in any letter case.
template <typename View>
bool containsIgnoringCase(View text, const char (&word)[4])
{
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        bool equal = true;
        for (int k = 0; k < 3 && equal; ++k) {
            const char16_t c = unit(text[i + k]);
            equal = (c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c) == char16_t(word[k]);
        }
        if (equal)
            return true;
    }
    return false;
}

// A field of the line's bytes read by a reader of text (the date, time and GMT readers): its
// characters are ASCII in every code page the stations use. A short field is widened on the
// stack.
template <typename Read>
auto readAsText(QByteArrayView bytes, Read read)
{
    constexpr qsizetype Short = 32;
    if (bytes.size() > Short)
        return read(QString::fromLatin1(bytes));
    char16_t text[Short];
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = char16_t(uchar(bytes[i]));
    return read(QStringView(text, bytes.size()));
}

}  // namespace korvale::logfield
