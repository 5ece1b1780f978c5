/*
 * Checks LoadStationString's table of station texts: eight languages, each a block of numbers made
 * of a base from 101 to 180 plus an offset from kOffsets. English texts and some quoted
 * translations must match exactly, and numbers outside the blocks give a null string. Only Chinese
 * entries end in CR LF, some bases are a single blank in every language, and translations keep
 * English's accelerators, sample name and trailing blank. plainText strips the Chinese CR LF so
 * that the later checks treat every language alike.
 */
#include "platform/StringTable.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace korvale {
namespace {

// English sits at offset 0, so base 101 is number 101 in English, 201 at offset 100 and 801 at
// offset 700.
constexpr int kOffsets[] = {0, 100, 200, 300, 400, 500, 600, 700};
constexpr int kChineseOffset = 400;
// Bases whose entry is a single blank; base 116 holds real text at offsets 600 and 700, which the
// blank-entry test excepts.
const std::set<int> kBlankBases{116, 117, 118, 122, 139, 147, 148, 149, 152, 153, 154, 155, 156, 157};

// The text without the CR LF that ends every Chinese entry.
QString plainText(int base, int offset)
{
    QString text = LoadStationString(base + offset);
    // chop(2) drops the last two characters without looking at them;
    // OnlyChineseEntriesEndWithALineBreak checks that they are CR LF.
    if (offset == kChineseOffset)
        text.chop(2);
    return text;
}

TEST(StringTable, EveryBaseNumberExistsInEveryLanguage)
{
    for (int offset : kOffsets) {
        for (int base = 101; base <= 180; ++base)
            EXPECT_FALSE(plainText(base, offset).isEmpty()) << base + offset;
    }
}

TEST(StringTable, NumbersOutsideTheTableGiveNoText)
{
    // Each number misses every block: 100 and 181 bracket the English bases, 200 and 281 lie just
    // outside offset 100's block, 300 just below offset 200's, 800 and 881 outside the last block,
    // and 901 and 1101 past all offsets. isNull is used, so an empty but non-null string would
    // fail.
    for (int number : {-1, 0, 100, 181, 200, 281, 300, 800, 881, 901, 1101})
        EXPECT_TRUE(LoadStationString(number).isNull()) << number;
}

TEST(StringTable, EnglishAndQuotedTextsAreExact)
{
    const struct {
        int number;
        // Decoded with fromUtf8, so the Portuguese accents compare as characters.
        const char* text;  // UTF-8
    } cases[] = {
        {101, "ESD PROTECTION TEST LOG"},
        {102, "ESD Protection Test Results"},
        {103, "Operator Information"},
        {104, "Operator's Name:"},
        {105, "Date:"},
        {106, "Time:"},
        {107, "Wrist Strap:"},
        {108, "Foot Strap:"},
        {109, "Wrist Low Setting:"},
        {110, "Foot low Setting:"},
        {111, "Wrist high setting:"},
        {112, "Foot high Setting:"},
        {113, "Required"},
        {114, "if switch"},
        {115, "not used"},
        {119, "Please step on footplate, plug in wrist strap, and hold tester button"},
        {120, "Action:"},
        {121, "Received:"},
        {123, "Wrist high"},
        {124, "Right foot high"},
        {125, "Left foot high"},
        {126, "Wrist Low"},
        {127, "Right Foot Low"},
        {128, "Left Foot Low"},
        {129, "Communications failure"},
        {130, "Readings OK thank you.  Please press the Enter key or click on Cancel."},
        {131, "Wrist strap is low. Check and try again."},
        {132, "Left heel is low.  Check and try again."},
        {133, "Right heel is low.  Check and try again."},
        {134, "Wrist strap is high.  Make sure it is connected and try again."},
        {135, "Left heel is high.  Make sure it is connected and try again."},
        {136, "Right heel is high. Make sure it is connected and try again."},
        {137, "OK"},
        {138, "Communications failure.  Try pressing the switch longer."},
        {140, "Results"},
        {141, "Wrist:"},
        {142, "Left foot:"},
        {143, "Right foot:"},
        {144, "&Cancel"},
        {145, "Modify &Sick time"},
        {146, "Modify $Password"},
        {150, "Footstraps OK also"},
        {151, "Wrist Strap OK also"},
        {158, "Sorry your ID was not found.  Please contact your supervisor."},
        {159, "Welcome"},
        {160, "Welcome to "},
        {161, "Please scan your badge"},
        {162, "Please type your name"},
        {163, "Please type your ID#"},
        {164, "Please type your badge#"},
        {165, "Press Button"},
        {166, "Please plug in wrist strap"},
        {167, "Step on foot plate"},
        {168, "Select rocker switch position"},
        {169, "Press and hold the button"},
        {170, "Multiple problems"},
        {171, "Wrist is Low."},
        {172, "Left foot is low."},
        {173, "Right foot is low."},
        {174, "Wrist is high."},
        {175, "Left foot is high."},
        {176, "Right foot is high."},
        {177, "or type name (Doe, Jane)"},
        {178, "or type ID#"},
        {179, "or type badge#"},
        {180, "or type name (Doe, Jane) or ID#"},
        // Spanish
        {201, "BITACORA DE PRUEBA DE EQUIPO ESD"},
        {229, "Error de comunicacion"},
        {244, "&Cancelar"},
        {258, "Sorry your ID was not found.  Please contact your supervisor."},
        {261, "Inserta tu codigo de barras"},
        {269, "Presione y sostenga el boton"},
        // Portuguese
        {301, "Estação de Teste de Equipamentos ESD"},
        {329, "Erro de comunicação"},
        {344, "&Cancelar"},
        {361, "Insira seu código de barras"},
        {369, "Pressione e segure o botão"},
        // Polish
        {601, "TESTER REJESTRATOR OPASEK OCHRONY ESD"},
        {629, "Usterka komunikacji z komputerem"},
        {661, "Prosze zeskanowac swoj identyfikator"},
        {669, "Wcisnij i trzymaj przycisk"},
        // Hungarian
        {701, "ESD TEST LOG"},
    };
    // Exact comparison on the raw entry, so a Chinese entry could only be listed here with its CR
    // LF.
    for (const auto& c : cases)
        EXPECT_EQ(LoadStationString(c.number), QString::fromUtf8(c.text)) << c.number;
}

TEST(StringTable, OnlyChineseEntriesEndWithALineBreak)
{
    for (int offset : kOffsets) {
        for (int base = 101; base <= 180; ++base) {
            const QString text = LoadStationString(base + offset);
            if (offset == kChineseOffset) {
                EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << base + offset;
            }
            // Checks the stripped text, so a Chinese entry with a break before its final CR LF
            // fails, as does a break anywhere in another language.
            EXPECT_FALSE(plainText(base, offset).contains(QRegularExpression(QStringLiteral("[\r\n]"))))
                << base + offset;
        }
    }
}

TEST(StringTable, BlankEntriesAreTheSameInEveryLanguage)
{
    for (int offset : kOffsets) {
        for (int base = 101; base <= 180; ++base) {
            const QString text = plainText(base, offset);
            // For example, 216 must be " ", while 616 and 716 must hold text.
            const bool lastTestedLabel = base == 116 && (offset == 600 || offset == 700);
            if (kBlankBases.count(base) && !lastTestedLabel) {
                EXPECT_EQ(text, QStringLiteral(" ")) << base + offset;
            } else {
                // Every other entry must hold more than blanks.
                EXPECT_FALSE(text.trimmed().isEmpty()) << base + offset;
            }
        }
    }
}

TEST(StringTable, TranslationsKeepAcceleratorsExampleNameAndTrailingBlank)
{
    for (int offset : kOffsets) {
        for (int base = 101; base <= 180; ++base) {
            // Each language is measured against the English entry of the same base. 144 "&Cancel"
            // has one '&', so 244 and each other entry ending in 44 must have one too; 160
            // "Welcome to " ends in a blank, so every translation of 160 must as well.
            const QString english = LoadStationString(base);
            const QString text = plainText(base, offset);
            EXPECT_EQ(text.count(QLatin1Char('&')), english.count(QLatin1Char('&'))) << base + offset;
            EXPECT_EQ(text.contains(QStringLiteral("(Doe, Jane)")), english.contains(QStringLiteral("(Doe, Jane)")))
                << base + offset;
            // Blank bases are skipped because 616 and 716 hold text that need not end in a blank,
            // while English 116 is " ".
            if (!kBlankBases.count(base)) {
                EXPECT_EQ(text.endsWith(QLatin1Char(' ')), english.endsWith(QLatin1Char(' '))) << base + offset;
            }
        }
    }
}

}  // namespace
}  // namespace korvale
