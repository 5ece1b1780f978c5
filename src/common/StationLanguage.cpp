/*
 * Maps editions and locale identifiers to the station windows' language. SetEditionLanguages fills
 * the edition's language mask and the nine language names. ChooseStationLanguage looks the
 * identifier up in a fixed table of choices. SettingLanguage puts the user's locale in place of
 * the automatic setting, and LanguageLcidOfEntry turns a names entry into the identifier stored
 * for it.
 */
#include "common/StationLanguage.h"

#include "common/EditionConstants.h"
#include "common/Settings.h"
#include "platform/LocaleId.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korvale {

namespace {

// One row of the table: the locale identifiers that share a string-table offset, and the editions
// that offer it.
struct LanguageChoice {
    std::vector<qint32> localeIds;
    qint16 offset;
    std::vector<qint16> editions;  // empty: every edition
};

const std::array<LanguageChoice, 7>& languageChoices()
{
    // Spanish (Mexico), 2058, is not among the Spanish identifiers and gives English.
    static const std::array<LanguageChoice, 7> choices{{
        {{1034, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370, 16394,
          17418, 18442, 19466, 20490},
         100,
         {}},
        {{1046, 2070}, 200, {}},
        {{1045}, 500, {1, 5}},
        {{1040, 2064}, 300, {1}},
        {{1028, 2052, 3076, 4100, 5124}, 400, {1}},
        {{1038}, 600, {1}},
        {{1036, 2060, 3084, 4108, 5132}, 700, {1}},
    }};
    return choices;
}

// Indexed like the names in SetEditionLanguages; entry 0, Auto, stores 0.
constexpr std::array<qint16, 9> kLcidOfEntry{0, 1033, 1034, 1046, 1040, 1028, 1045, 1038, 1036};

}  // namespace

void SetEditionLanguages(EditionConstants& e)
{
    switch (e.Edition) {
    case 1:
        // 511 is nine set bits, one for each of the nine names.
        e.LanguageMask = 511;
        break;
    case 5:
        e.LanguageMask = 79;
        break;
    case 6:
        e.LanguageMask = 7;
        break;
    default:
        e.LanguageMask = 15;
        break;
    }
    const char* names[] = {"Auto",   "English", "Spanish",   "Portuguese", "Italian",
                           "Chinese-Taiwan", "Polish", "Hungarian", "French"};
    for (int i = 0; i < 9; ++i)
        e.LanguageNames[i] = QString::fromLatin1(names[i]);
}

StationLanguage ChooseStationLanguage(qint32 localeId, qint16 edition)
{
    StationLanguage language;
    for (const LanguageChoice& choice : languageChoices()) {
        const auto& ids = choice.localeIds;
        if (std::find(ids.begin(), ids.end(), localeId) == ids.end())
            continue;
        const auto& editions = choice.editions;
        // Stops instead of trying later rows: a matched locale that this edition lacks keeps
        // offset 0. For example, Polish 1045 in edition 6 gives English.
        if (!editions.empty() && std::find(editions.begin(), editions.end(), edition) == editions.end())
            break;
        language.LanguageOffset = choice.offset;
        language.ChineseLanguage = toFlag(choice.offset == 400);
        break;
    }
    return language;
}

StationLanguage SettingLanguage(qint32 languageLcid, qint16 edition)
{
    return ChooseStationLanguage(languageLcid != Lcid::Automatic ? languageLcid : GetLocale(), edition);
}

qint16 LanguageLcidOfEntry(int entry)
{
    // An entry outside 0..8 gives 0.
    return entry >= 0 && entry < int(kLcidOfEntry.size()) ? kLcidOfEntry[size_t(entry)] : 0;
}

}  // namespace korvale
