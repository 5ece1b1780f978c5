#pragma once

#include <QString>
#include <QStringView>

namespace korvale {

// The rules for text on its way into the files that are read back line by line and field by
// field: KORVALE.INI, Names.txt, Log.txt and GENREPORTS.TXT. One rule per kind of text; the
// windows and imports apply it where the text comes in, and the writers of those files apply it
// once more, so that no path can split a line or shift a field.

// A character that would break a line of such a file, or a field that readers split at blanks:
// a control character (line breaks, tab, bell, escape and the rest of C0, DEL, C1) or a Unicode
// line or paragraph separator.
constexpr bool BreaksLine(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

// A character that would also end a field of a comma-separated line.
constexpr bool BreaksField(char16_t c)
{
    return c == u',' || BreaksLine(c);
}

// A character that an ID or badge key is kept without: one that breaks a field, white space,
// and the colon that starts the badge part of an ID in the names file.
inline bool BreaksKey(char16_t c)
{
    return c == u':' || BreaksField(c) || QChar::isSpace(c);
}

bool HoldsLineBreaks(QStringView text);

// Text kept on one line with its commas: each character that breaks a line becomes a blank.
// For the settings that store their commas as grave accents, and the schedule's lines.
QString CleanLineText(const QString& text);

// A field of a comma-separated line: each comma and each character that breaks a line becomes
// a blank. For every field of Names.txt and Log.txt and every other text setting.
QString CleanFieldText(const QString& text);

// An ID or badge key as it is stored, typed, scanned or imported: without the characters of
// BreaksKey.
QString CleanKeyText(const QString& text);

// A work-group prefix, which stands before "-" at the start of every ID it is given to: a key
// (CleanKeyText) that does not start with "-" either, as an ID that starts with one is read as
// one without a work group.
QString CleanWorkGroupText(const QString& text);

}  // namespace korvale
