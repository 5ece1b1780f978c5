/*
 * Tests maskSecrets, which replaces the value of each key that names a password with four
 * asterisks and leaves the rest of the text as it was. The first test covers key spellings and
 * case, repeated keys, values that hold the separator inside braces or quotes, and values that end
 * at a line break. The second shows that other keys stay unchanged, as does text that mentions a
 * password without a key and '='.
 */
#include "common/Secrets.h"

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(Secrets, EveryKeyThatNamesAPasswordIsMaskedWhateverItsSpelling)
{
    // Blanks around '=' stay, while a blank before the ';' goes with the value. Inside braces "}}"
    // stands for a brace of the value, so "{a}}b;c}" is masked whole, and an unclosed brace runs
    // to the end of the text.
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"Driver=x;PWD=abc;Server=db", "Driver=x;PWD=****;Server=db"},
        {"Driver=x;pwd=abc", "Driver=x;pwd=****"},
        {"Password=abc;Uid=me", "Password=****;Uid=me"},
        {"PASSWORD = abc ;Uid=me", "PASSWORD = ****;Uid=me"},
        {"Pass=abc;Uid=me", "Pass=****;Uid=me"},
        {"Passwd=abc;Uid=me", "Passwd=****;Uid=me"},
        {"DbPwd=abc;Uid=me", "DbPwd=****;Uid=me"},
        {"smtppassword=abc", "smtppassword=****"},
        {"Uid=me;Db_Password=abc", "Uid=me;Db_Password=****"},
        // Every occurrence, not only the first.
        {"PWD=a;Server=db;SmtpPassword=b", "PWD=****;Server=db;SmtpPassword=****"},
        // Values that hold the separator.
        {"PWD={a;b};Server=db", "PWD=****;Server=db"},
        {"PWD={a}}b;c};Server=db", "PWD=****;Server=db"},
        {"PWD={a;b", "PWD=****"},
        {"Password=\"a;b\";Server=db", "Password=****;Server=db"},
        {"Password='a;b';Server=db", "Password=****;Server=db"},
        // The value ends with its line; the next line is not the password's.
        {"Cannot connect: PWD=abc\nServer not found", "Cannot connect: PWD=****\nServer not found"},
        {"Password=\r\nnext", "Password=****\r\nnext"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskSecrets(QString::fromLatin1(c.text)), QString::fromLatin1(c.masked)) << c.text;
}

TEST(Secrets, OtherKeysAndTextStayAsTheyAre)
{
    // "Pwd: abc" stays because a colon is not the '=' a key needs, and the empty text must come
    // back empty.
    for (const char* text : {"Driver={PostgreSQL Unicode};Server=db;Uid=me", "Error opening Names.txt",
                             "The password is wrong", "Pass the badge, then press Enter", "Pwd: abc", ""}) {
        EXPECT_EQ(maskSecrets(QString::fromLatin1(text)), QString::fromLatin1(text)) << text;
    }
}

}  // namespace
}  // namespace korvale
