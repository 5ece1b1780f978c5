#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace korvale {

// Text files are exchanged with stations that write them in a Windows code page, so 8-bit
// files are read and written in the code page of the station language.
enum class CodePage { Windows1252, Windows1250, Big5 };

CodePage codePageForLanguage(int languageOffset);

// A file that starts with the UTF-16LE byte-order mark is read as UTF-16; anything else in
// the code page.
QString decodeText(const QByteArray& bytes, CodePage codePage);
bool startsWithUtf16LeMark(const QByteArray& bytes);

// How the bytes of a text file are to be read, as its first bytes tell: a byte-order mark
// (markSize bytes to pass over) names UTF-16 of either byte order; without one, a file whose
// NUL bytes fall mostly on one side of each byte pair is UTF-16 of that order (each ASCII
// letter has a NUL byte beside it); any other NUL byte means the file is not text.
enum class TextEncoding { CodePage, Utf16LE, Utf16BE, NotText };
struct TextEncodingFound {
    TextEncoding encoding = TextEncoding::CodePage;
    qsizetype markSize = 0;
};
TextEncodingFound detectTextEncoding(QByteArrayView start);

// Decodes bytes of a known encoding, with no byte-order mark (none is looked for).
QString decodeAs(QByteArrayView bytes, TextEncoding encoding, CodePage codePage);

// Every letter the code page cannot hold is written as "?", never as a control character.
QByteArray encodeText(const QString& text, CodePage codePage);
// `text` as a file in the code page gives it back: each letter the code page cannot hold a "?".
QString fitToCodePage(const QString& text, CodePage codePage);
QByteArray utf16LeMark();

// How many leading bytes of `content`, a text file as decodeText reads it, its first `count`
// lines take with their line ends, lines counted as forEachLine counts them (CR LF, LF or CR
// alone ends a line). A byte-order mark is not counted: it stays with what is kept.
qsizetype offsetAfterLines(QByteArrayView content, qint32 count);
qsizetype textMarkSize(QByteArrayView content);

// Lines end in CR LF when written; LF alone is accepted when read. A final line break does
// not start another line.
QStringList splitLines(const QString& text);
inline constexpr QLatin1StringView LineEnd{"\r\n"};

}  // namespace korvale
