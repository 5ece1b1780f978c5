// What a setup window takes from its boxes: numbers only when the whole box is one, within
// the setting's size, and texts without the characters the settings file cannot hold.
#include "setup/SetupInput.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvale {
namespace {

// The cases pin how WholeNumberInBox rounds: halves go to the even neighbour, so 7.5 gives 8 but
// 2.5 gives 2, -2.5 gives -2 and .5 gives 0. A value whose rounding leaves qint16 is refused:
// 32767.4 gives 32767, but 32767.5 would round to 32768. Blanks around the number are allowed,
// while a trailing word, a decimal comma or a hex prefix makes the whole box no number.
TEST(SetupInput, ABoxHoldsANumberOnlyWhenItsWholeTextIsOne)
{
    // Each field holds what its function should return for the text; nullopt means the box is
    // taken as holding no number.
    struct Case {
        const char* text;
        std::optional<double> number;
        std::optional<qint16> whole;
    };
    const Case cases[] = {
        {"12", 12, 12},
        {"  -3 ", -3, -3},
        {"7.5", 7.5, 8},
        {"2.5", 2.5, 2},
        {"-2.5", -2.5, -2},
        {".5", 0.5, 0},
        {"1E+2", 100, 100},
        {"32767.4", 32767.4, 32767},
        {"32767.5", 32767.5, std::nullopt},
        {"-32768", -32768, -32768},
        {"1E+400", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"ten", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(NumberInBox(text), c.number);
        EXPECT_EQ(WholeNumberInBox(text), c.whole);
    }
    // 1E+39 fits a double but lies beyond float's largest value (about 3.4E+38), so the
    // single-precision reading refuses it.
    EXPECT_EQ(SingleInBox(QStringLiteral("7.5")), 7.5f);
    EXPECT_EQ(SingleInBox(QStringLiteral("1E+39")), std::nullopt);
}

// Each comma or control character is replaced by one blank rather than dropped, so "\r\n" becomes
// two blanks and the text keeps its length.
TEST(SetupInput, CommasAndControlCharactersBecomeBlanks)
{
    bool hadComma = false;
    EXPECT_EQ(SettingText(QStringLiteral("a,b\tc\r\nd"), &hadComma), QStringLiteral("a b c  d"));
    EXPECT_TRUE(hadComma);
    // The literal is split so that the hex escape stops after 01; written as one piece, \x01b
    // would be read as the single character 0x1b. The call also sets hadComma back to false when
    // the text has no comma.
    EXPECT_EQ(SettingText(QStringLiteral("a\x01" "b"), &hadComma), QStringLiteral("a b"));
    EXPECT_FALSE(hadComma);

    // A control character alone gets no comma message.
    SetupMessages messages;
    EXPECT_EQ(SettingTextWithNotice(QStringLiteral("x\ty"), messages), QStringLiteral("x y"));
    EXPECT_EQ(SettingTextOfField(QStringLiteral("x\ty"), QStringLiteral("field"), messages), QStringLiteral("x y"));
    EXPECT_TRUE(messages.isEmpty());
    // The notice version quotes the whole text in a timed message, while the field version names
    // only the field, in a message box.
    SettingTextWithNotice(QStringLiteral("x,y"), messages);
    SettingTextOfField(QStringLiteral("x,y"), QStringLiteral("field"), messages);
    EXPECT_EQ(messages, (SetupMessages{SetupMessage::timed(QStringLiteral("Sorry, commas will be removed from: x,y"), 2),
                                       SetupMessage::inBox(QStringLiteral("Sorry, commas are not allowed in the field."))}));
}

}  // namespace
}  // namespace korvale
