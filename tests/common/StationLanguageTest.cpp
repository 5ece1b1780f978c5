/*
 * Checks that ChooseStationLanguage turns a locale id and an edition into a language offset and a
 * Chinese flag. It also checks that SetEditionLanguages fills an edition's language mask, whose
 * set bits pick entries of LanguageNames.
 */
#include "common/StationLanguage.h"

#include "common/EditionConstants.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(StationLanguage, TheLocaleAndTheEditionChooseTheLanguage)
{
    const struct {
        qint32 localeId;
        qint16 edition;
        qint16 offset;
        Flag chinese;
    } cases[] = {
        {3082, 5, 100, 0},  {3082, 6, 100, 0},  {20490, 2, 100, 0}, {2058, 5, 0, 0},
        {1046, 5, 200, 0},  {2070, 6, 200, 0},  {1045, 5, 500, 0},  {1045, 6, 0, 0},
        {1045, 1, 500, 0},  {1036, 5, 0, 0},    {1036, 1, 700, 0},  {1040, 1, 300, 0},
        {2064, 5, 0, 0},    {1028, 1, 400, -1}, {2052, 5, 0, 0},    {1038, 1, 600, 0},
        {1033, 5, 0, 0},    {0, 5, 0, 0},
    };
    for (const auto& c : cases) {
        const StationLanguage language = ChooseStationLanguage(c.localeId, c.edition);
        // Streaming the locale id and edition identifies which table row failed, since the loop
        // otherwise reports only the compared values.
        EXPECT_EQ(language.LanguageOffset, c.offset) << c.localeId << " in edition " << c.edition;
        EXPECT_EQ(language.ChineseLanguage, c.chinese) << c.localeId << " in edition " << c.edition;
    }
}

TEST(StationLanguage, TheEditionOffersItsLanguages)
{
    EditionConstants edition;
    const struct {
        qint16 edition;
        qint16 mask;
    } cases[] = {{1, 511}, {5, 79}, {6, 7}, {2, 15}};
    for (const auto& c : cases) {
        edition.Edition = c.edition;
        // One EditionConstants is reused, so each pass also checks that the mask from the previous
        // edition is overwritten.
        SetEditionLanguages(edition);
        EXPECT_EQ(edition.LanguageMask, c.mask) << c.edition;
    }
    edition.Edition = 5;
    SetEditionLanguages(edition);
    QStringList offered;
    // Bit i offers entry i, so edition 5's mask 79 (binary 1001111) lists entries 0 to 3 and 6,
    // the five names expected below.
    for (int i = 0; i < 9; ++i) {
        if (edition.LanguageMask & (1 << i))
            offered << edition.LanguageNames[size_t(i)];
    }
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Auto"), QStringLiteral("English"), QStringLiteral("Spanish"),
                                    QStringLiteral("Portuguese"), QStringLiteral("Polish")}));
    // LanguageLcidOfEntry maps a LanguageNames index to its locale id.
    EXPECT_EQ(LanguageLcidOfEntry(0), 0);
    EXPECT_EQ(LanguageLcidOfEntry(5), 1028);
    EXPECT_EQ(LanguageLcidOfEntry(8), 1036);
}

}  // namespace
}  // namespace korvale
