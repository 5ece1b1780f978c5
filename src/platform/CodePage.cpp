#include "platform/CodePage.h"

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
    QStringDecoder decoder(codecName(codePage), QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}

QByteArray encodeText(const QString& text, CodePage codePage)
{
    QStringEncoder encoder(codecName(codePage), QStringEncoder::Flag::Stateless);
    return encoder(text);
}

QByteArray encodeUtf16Le(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
    return encoder(text);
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
