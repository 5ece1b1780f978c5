#include "platform/CodePage.h"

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
    for (const auto& c : cases) {
        EXPECT_EQ(encodeText(c.text, c.codePage), c.bytes) << qPrintable(c.text);
        EXPECT_EQ(decodeText(c.bytes, c.codePage), c.text) << qPrintable(c.text);
    }
}

TEST(CodePage, AByteOrderMarkMeansUtf16)
{
    const QString text = QStringLiteral("Doe, Jan\u0119\r\n");
    const QByteArray bytes = utf16LeMark() + encodeUtf16Le(text);
    EXPECT_TRUE(startsWithUtf16LeMark(bytes));
    EXPECT_EQ(decodeText(bytes, CodePage::Windows1252), text);
}

TEST(CodePage, LinesEndInCrLfOrLf)
{
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(splitLines(QString()).isEmpty());
    EXPECT_EQ(splitLines(QStringLiteral("a\rb")), QStringList{QStringLiteral("a\rb")});
}

}  // namespace
}  // namespace korvale
