#pragma once

#include "platform/ByteScan.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

// How a log line's fields are taken apart and trimmed, one piece of code for every reader of the
// log: the line as text (LogLine, the daily listings) and as its own bytes (the reports' fast
// roads: LogFields, LogTestRecord, AsciiLogLine, StationsDateRange), so that every road reads a
// line alike. Inline, as each runs several times for every field of millions of lines.
//
// The readers differ only where their reports are meant to:
// - in what makes a field missing (the three take... functions below);
// - in the blanks beyond ASCII: the bytes of a line are read without their code page, so a
//   space of the code page alone (a no-break space) is a blank in the text and a letter in the
//   bytes.
namespace korvale::logfield {

// A blank around a field: what QChar::isSpace takes as space.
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

template <typename View>
View trimmedFront(View text)
{
    qsizetype begin = 0;
    while (begin < text.size() && isSpace(text[begin]))
        ++begin;
    return text.sliced(begin);
}

inline QStringView trimmedBack(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    return text.first(end);
}

// The stations pad the name and ID fields with runs of spaces, which are passed over eight at
// a time first.
inline QByteArrayView trimmedBack(QByteArrayView text)
{
    const char* const begin = text.data();
    const char* end = SkipSpacesBack(begin, begin + text.size());
    while (end > begin && isSpace(end[-1]))
        --end;
    return QByteArrayView(begin, end);
}

// `text` without the blanks around it.
template <typename View>
View trimmed(View text)
{
    return trimmedFront(trimmedBack(text));
}

// Where the first comma of `text` stands, -1 when it has none.
inline qsizetype findComma(QStringView text)
{
    return text.indexOf(u',');
}

inline qsizetype indexOf(QStringView text, char c)
{
    return text.indexOf(QLatin1Char(c));
}

inline qsizetype indexOf(QByteArrayView text, char c)
{
    return text.indexOf(c);
}

inline qsizetype findComma(QByteArrayView text)
{
    const char* const comma = FindComma(text.data(), text.data() + text.size());
    return comma ? comma - text.data() : -1;
}

// The field before the delimiter at `at` (-1: none) of `rest`, trimmed, taken off the front of
// `rest`, which then starts right after the delimiter. False, with both unchanged, when there
// is no delimiter or it stands first.
template <typename View>
bool takeFieldAt(View& rest, View& field, qsizetype at)
{
    if (at <= 0)
        return false;
    field = trimmed(rest.first(at));
    rest = rest.sliced(at + 1);
    return true;
}

// The three ways the readers take a field, by what their reports make of a missing one:
//
// A field of a record as LogLine takes it: `rest` is trimmed at its front after the field, so
// a field of blanks alone makes its comma stand first, and is missing. `rest` is to be trimmed
// at its end before the first field (no field then ends in blanks that are not its own).
template <typename View>
bool takeField(View& rest, View& field)
{
    if (!takeFieldAt(rest, field, findComma(rest)))
        return false;
    rest = trimmedFront(rest);
    return true;
}

// An item of the log read as a stream of comma-separated items, as the matrix and exception
// reports read it: any field is taken, an empty one too; only a missing comma ends.
template <typename View>
bool takeItem(View& rest, View& field)
{
    const qsizetype at = findComma(rest);
    if (at < 0)
        return false;
    field = trimmed(rest.first(at));
    rest = rest.sliced(at + 1);
    return true;
}

// The daily listings take the fields of a line's head with takeFieldAt on the rest as it
// stands: a field needs a character before its comma, and a blank will do.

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

// The fields of a log record as LogLine reads them, as views into the line. A record is a line
// whose last name is not "*" and whose fields up to the left-foot reading are all there; the
// right-foot reading, the station and the GMT difference may be missing (empty).
template <typename View>
struct RecordFields {
    View lastName;
    View firstName;
    View workgroup;  // the ID field before its "-"; empty when it has none
    View id;
    View date;
    View time;
    View statuses[3];
    View readings[3];
    View station;
    View gmtTimeDiff;

    // False when `line` holds no record; the fields are then not to be used.
    bool split(View line)
    {
        // Trimmed at its end once: every field is then taken off the front of a trimmed rest.
        View rest = trimmedBack(line);
        if (!takeField(rest, lastName) || (lastName.size() == 1 && unit(lastName[0]) == u'*')
            || !takeField(rest, firstName))
            return false;
        // A work group only when a dash comes before the ID's comma.
        workgroup = {};
        if (const qsizetype idComma = findComma(rest); idComma > 0) {
            if (takeFieldAt(rest, workgroup, indexOf(rest.first(idComma), '-')))
                rest = trimmedFront(rest);
        }
        // An employee without an ID number is logged with the field blank; the test is a record
        // all the same, or the transfer of the log would drop it unsent.
        id = {};
        if (!rest.isEmpty() && unit(rest.front()) == u',')
            rest = trimmedFront(rest.sliced(1));
        else if (!takeField(rest, id))
            return false;
        for (View* field : {&date, &time, &statuses[0], &statuses[1], &statuses[2], &readings[0], &readings[1]})
            if (!takeField(rest, *field))
                return false;
        // The optional fields, each the rest of the line when no comma follows it.
        readings[2] = {};
        station = {};
        gmtTimeDiff = {};
        View* const optional[] = {&readings[2], &station, &gmtTimeDiff};
        for (View* field : optional) {
            const qsizetype comma = findComma(rest);
            if (comma < 0) {
                *field = rest;
                break;
            }
            if (takeFieldAt(rest, *field, comma))
                rest = trimmedFront(rest);
        }
        return true;
    }
};

// A field of the line's bytes read by a reader of text (the date, time and GMT readers): its characters are
// ASCII in every code page the stations use. A short field is widened on the stack.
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
