#pragma once

#include <QByteArray>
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

QByteArray encodeText(const QString& text, CodePage codePage);
QByteArray encodeUtf16Le(const QString& text);  // without the byte-order mark
QByteArray utf16LeMark();

// Lines end in CR LF when written; LF alone is accepted when read. A final line break does
// not start another line.
QStringList splitLines(const QString& text);
inline constexpr QLatin1StringView LineEnd{"\r\n"};

}  // namespace korvale
