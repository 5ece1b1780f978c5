/*
 * Tests of the code page layer: which code page a station language number picks, how text is
 * written in a code page and read back, what becomes of letters it cannot hold, how UTF-16 is told
 * apart from 8-bit text with or without a byte order mark, and how text is split into lines. Each
 * test checks the library's functions against fixed inputs and expected results; none depends on
 * another.
 */
#include "platform/CodePage.h"

#include "Utf16Text.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(CodePage, TheStationLanguageChoosesTheCodePage)
{
    EXPECT_EQ(codePageForLanguage(0), CodePage::Windows1252);
    EXPECT_EQ(codePageForLanguage(100), CodePage::Windows1252);
    EXPECT_EQ(codePageForLanguage(400), CodePage::Big5);
    EXPECT_EQ(codePageForLanguage(500), CodePage::Windows1250);
    EXPECT_EQ(codePageForLanguage(600), CodePage::Windows1250);
    EXPECT_EQ(codePageForLanguage(700), CodePage::Windows1252);
}

TEST(CodePage, EightBitTextRoundTripsInItsCodePage)
{
    const struct {
        CodePage codePage;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {CodePage::Windows1252, QStringLiteral("M\u00fcller \u20ac"), QByteArray("M\xfcller \x80")},
        {CodePage::Windows1250, QStringLiteral("Pro\u015bz\u0119"), QByteArray("Pro\x9cz\xea")},
        {CodePage::Big5, QStringLiteral("\u4e2d"), QByteArray("\xa4\xa4")},
    };
    // Each case is checked in both directions, so a mapping lost in either encodeText or
    // decodeText fails on its own.
    for (const auto& c : cases) {
        EXPECT_EQ(encodeText(c.text, c.codePage), c.bytes) << qPrintable(c.text);
        EXPECT_EQ(decodeText(c.bytes, c.codePage), c.text) << qPrintable(c.text);
    }
}

TEST(CodePage, ALetterTheCodePageCannotHoldIsWrittenAsAQuestionMark)
{
    // A name from a Unicode database: a Polish, a Hungarian, a Chinese letter, the euro sign, a
    // letter beyond the 16-bit plane, and a control character that is written as it is.
    const QString text = QString::fromUtf8("\xc5\x81ukasiewicz \xc5\x91 \xe4\xb8\xad \xe2\x82\xac ")
                         + QString::fromUcs4(U"\U00020000") + QStringLiteral("\x1a.");
    const struct {
        CodePage codePage;
        QByteArray bytes;
    } cases[] = {
        {CodePage::Windows1252, QByteArray("?ukasiewicz ? ? \x80 ?\x1a.")},
        {CodePage::Windows1250, QByteArray("\xa3ukasiewicz \xf5 ? \x80 ?\x1a.")},
        {CodePage::Big5, QByteArray("?ukasiewicz ? \xa4\xa4 \xa3\xe1 ?\x1a.")},
    };
    // The same text goes through all three code pages, so a letter held by one is a question mark
    // in another, and the euro sign is kept by each.
    for (const auto& c : cases) {
        EXPECT_EQ(encodeText(text, c.codePage), c.bytes) << int(c.codePage);
        // What the file gives back is what a second write writes again.
        const QString fitted = fitToCodePage(text, c.codePage);
        EXPECT_EQ(fitted, decodeText(c.bytes, c.codePage)) << int(c.codePage);
        EXPECT_EQ(encodeText(fitted, c.codePage), c.bytes) << int(c.codePage);
    }
    // Text that every code page holds passes through fitToCodePage unchanged, even in Big5.
    EXPECT_EQ(fitToCodePage(QStringLiteral("Doe, Jane"), CodePage::Big5), QStringLiteral("Doe, Jane"));
}

TEST(CodePage, AByteOrderMarkMeansUtf16)
{
    const QString text = QStringLiteral("Doe, Jan\u0119\r\n");
    const QByteArray bytes = utf16LeMark() + test::encodeUtf16Le(text);
    // The mark outweighs the code page given: decodeText is told Windows1252 and still reads
    // UTF-16.
    EXPECT_TRUE(startsWithUtf16LeMark(bytes));
    EXPECT_EQ(decodeText(bytes, CodePage::Windows1252), text);
}

TEST(CodePage, UnmarkedUtf16IsToldByWhereItsNulBytesFall)
{
    const QString line = QStringLiteral("Doe, \u738b\u0100, PRD-1, 000.750\r\n");
    const QString polish = QStringLiteral("Doe, Pro\u015bz\u0119, PRD-1, 000.750\r\n");
    const QByteArray le = test::encodeUtf16Le(line);
    QByteArray be = le;
    // Swapping each pair of bytes turns the little-endian text into big-endian; the bound i + 1 <
    // size leaves an odd last byte alone.
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    QByteArray nul8bit = "Doe, Jane, PRD-1\r\n";
    // A single NUL amid 8-bit bytes must be reported as NotText, not taken for UTF-16.
    nul8bit[7] = '\0';
    const struct {
        const char* what;
        QByteArray bytes;
        TextEncoding encoding;
        qsizetype markSize;
        QString text;
    } cases[] = {
        {"code page", encodeText(polish, CodePage::Windows1250), TextEncoding::CodePage, 0, polish},
        {"empty", QByteArray(), TextEncoding::CodePage, 0, QString()},
        {"marked LE", utf16LeMark() + le, TextEncoding::Utf16LE, 2, line},
        {"marked BE", "\xFE\xFF" + be, TextEncoding::Utf16BE, 2, line},
        {"LE", le, TextEncoding::Utf16LE, 0, line},
        {"BE", be, TextEncoding::Utf16BE, 0, line},
        {"a NUL in 8-bit text", nul8bit, TextEncoding::NotText, 0, QString()},
        {"NULs on both sides", QByteArray(64, '\0'), TextEncoding::NotText, 0, QString()},
    };
    for (const auto& c : cases) {
        const TextEncodingFound found = detectTextEncoding(c.bytes);
        EXPECT_EQ(found.encoding, c.encoding) << c.what;
        EXPECT_EQ(found.markSize, c.markSize) << c.what;
        // The mark is sliced off by markSize before decoding; NotText cases have no text to
        // compare. The Windows1250 argument matters only for the code page case, whose bytes were
        // written in Windows1250.
        if (c.encoding != TextEncoding::NotText) {
            EXPECT_EQ(decodeAs(QByteArrayView(c.bytes).sliced(c.markSize), c.encoding, CodePage::Windows1250), c.text)
                << c.what;
        }
    }
}

TEST(CodePage, LinesEndInCrLfOrLf)
{
    // CR LF and a bare LF both end a line.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // An empty line between two ends is kept, but the final line ending makes no empty last line.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
    // A bare CR ends no line, so "a\rb" stays one line.
    EXPECT_EQ(splitLines(QStringLiteral("a\rb")), QStringList{QStringLiteral("a\rb")});
}

}  // namespace
}  // namespace korvale
