#include "platform/CodePage.h"

#include "platform/LineReader.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace korvale {

namespace {

const char* codecName(CodePage codePage)
{
    switch (codePage) {
    case CodePage::Windows1250:
        return "windows-1250";
    case CodePage::Big5:
        return "Big5";
    case CodePage::Windows1252:
        break;
    }
    return "windows-1252";
}

// Every code page here reads the bytes below 0x80 as ASCII, and most text is ASCII: such text
// needs no converter, which matters as making one takes a lock that all threads share.
bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QString decodeCodePage(QByteArrayView bytes, CodePage codePage)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    return QStringDecoder(codecName(codePage), QStringDecoder::Flag::Stateless)(bytes);
}

}  // namespace

CodePage codePageForLanguage(int languageOffset)
{
    switch (languageOffset) {
    case 400:
        return CodePage::Big5;
    case 500:  // Polish
    case 600:  // Hungarian
        return CodePage::Windows1250;
    default:
        return CodePage::Windows1252;
    }
}

QByteArray utf16LeMark()
{
    return QByteArray("\xFF\xFE", 2);
}

bool startsWithUtf16LeMark(const QByteArray& bytes)
{
    return bytes.startsWith(utf16LeMark());
}

QString decodeText(const QByteArray& bytes, CodePage codePage)
{
    if (startsWithUtf16LeMark(bytes)) {
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return decoder(QByteArrayView(bytes).sliced(2));
    }
    return decodeCodePage(bytes, codePage);
}

TextEncodingFound detectTextEncoding(QByteArrayView start)
{
    if (start.startsWith("\xFF\xFE"))
        return {TextEncoding::Utf16LE, 2};
    if (start.startsWith("\xFE\xFF"))
        return {TextEncoding::Utf16BE, 2};
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < start.size(); ++i) {
        if (start[i] == '\0')
            ++(i % 2 == 0 ? evenNuls : oddNuls);
    }
    if (evenNuls + oddNuls == 0)
        return {};
    // Names, numbers and dates are mostly ASCII in any language, so at least a third of the
    // pairs have their NUL byte, and a character whose other byte is NUL (U+0100, say) is rare.
    const qsizetype pairs = start.size() / 2;
    if (oddNuls * 3 >= pairs && evenNuls * 8 < oddNuls)
        return {TextEncoding::Utf16LE, 0};
    if (evenNuls * 3 >= pairs && oddNuls * 8 < evenNuls)
        return {TextEncoding::Utf16BE, 0};
    return {TextEncoding::NotText, 0};
}

QString decodeAs(QByteArrayView bytes, TextEncoding encoding, CodePage codePage)
{
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless)(bytes);
    case TextEncoding::Utf16BE:
        return QStringDecoder(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless)(bytes);
    case TextEncoding::CodePage:
    case TextEncoding::NotText:
        break;
    }
    return decodeCodePage(bytes, codePage);
}

QByteArray encodeText(const QString& text, CodePage codePage)
{
    if (isAscii(QStringView(text)))
        return text.toLatin1();
    // A letter the code page cannot hold comes out as a NUL here, where the converter would
    // write its substitute, the control character 0x1A; a reader sees "?" instead.
    QStringEncoder encoder(codecName(codePage),
                           QStringEncoder::Flag::Stateless | QStringEncoder::Flag::ConvertInvalidToNull);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        bytes.replace('\0', '?');
    return bytes;
}

QString fitToCodePage(const QString& text, CodePage codePage)
{
    if (isAscii(QStringView(text)))
        return text;
    return decodeCodePage(encodeText(text, codePage), codePage);
}

namespace {

// The units of `text` that its first `count` lines take, line ends included.
template<typename Text>
qsizetype unitsAfterLines(Text text, qint32 count)
{
    qsizetype offset = 0;
    qint32 seen = 0;
    forEachLine(text, [&](auto line) {
        qsizetype end = line.data() - text.data() + line.size();
        if (end < text.size())
            end += end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1;
        offset = end;
        return ++seen < count;
    });
    return count > 0 ? offset : 0;
}

}  // namespace

qsizetype textMarkSize(QByteArrayView content)
{
    return content.startsWith(utf16LeMark()) ? 2 : 0;
}

qsizetype offsetAfterLines(QByteArrayView content, qint32 count)
{
    const qsizetype mark = textMarkSize(content);
    if (mark == 0)
        return unitsAfterLines(content, count);  // a line end is one byte in every code page
    const QString text = decodeAs(content.sliced(mark), TextEncoding::Utf16LE, CodePage::Windows1252);
    return mark + 2 * unitsAfterLines(QStringView(text), count);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = size;
        qsizetype stop = end;
        if (stop > start && text.at(stop - 1) == QLatin1Char('\r'))
            --stop;
        lines.append(text.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace korvale
