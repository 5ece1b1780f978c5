/*
 * Maps a QLocale to a Windows locale identifier by a linear search of a fixed table of language
 * and territory pairs, and gives that identifier for the system locale. localeIdOf returns the
 * first entry whose language matches and whose territory is either the locale's own or
 * AnyTerritory. Within each language, the rows for named territories therefore come before its
 * AnyTerritory row. A language absent from the table yields 0.
 */
#include "platform/LocaleId.h"

namespace korvale {

namespace {

struct LocaleIdEntry {
    QLocale::Language language;
    QLocale::Territory territory;  // AnyTerritory: the language's identifier for any other territory
    qint32 id;
};

// Order matters, because the search stops at the first match. French in Canada stops at 3084
// before reaching French with AnyTerritory (1036). French in a territory without a row passes the
// four named territories and takes 1036.
constexpr LocaleIdEntry kLocaleIds[] = {
    {QLocale::English, QLocale::UnitedStates, 1033},
    {QLocale::English, QLocale::UnitedKingdom, 2057},
    {QLocale::English, QLocale::Australia, 3081},
    {QLocale::English, QLocale::Canada, 4105},
    {QLocale::English, QLocale::AnyTerritory, 1033},
    {QLocale::Spanish, QLocale::Spain, 3082},
    {QLocale::Spanish, QLocale::Mexico, 2058},
    {QLocale::Spanish, QLocale::Guatemala, 4106},
    {QLocale::Spanish, QLocale::CostaRica, 5130},
    {QLocale::Spanish, QLocale::Panama, 6154},
    {QLocale::Spanish, QLocale::DominicanRepublic, 7178},
    {QLocale::Spanish, QLocale::Venezuela, 8202},
    {QLocale::Spanish, QLocale::Colombia, 9226},
    {QLocale::Spanish, QLocale::Peru, 10250},
    {QLocale::Spanish, QLocale::Argentina, 11274},
    {QLocale::Spanish, QLocale::Ecuador, 12298},
    {QLocale::Spanish, QLocale::Chile, 13322},
    {QLocale::Spanish, QLocale::Uruguay, 14346},
    {QLocale::Spanish, QLocale::Paraguay, 15370},
    {QLocale::Spanish, QLocale::Bolivia, 16394},
    {QLocale::Spanish, QLocale::ElSalvador, 17418},
    {QLocale::Spanish, QLocale::Honduras, 18442},
    {QLocale::Spanish, QLocale::Nicaragua, 19466},
    {QLocale::Spanish, QLocale::PuertoRico, 20490},
    {QLocale::Spanish, QLocale::AnyTerritory, 3082},
    {QLocale::Portuguese, QLocale::Brazil, 1046},
    {QLocale::Portuguese, QLocale::Portugal, 2070},
    {QLocale::Portuguese, QLocale::AnyTerritory, 2070},
    {QLocale::Italian, QLocale::Switzerland, 2064},
    {QLocale::Italian, QLocale::AnyTerritory, 1040},
    {QLocale::Polish, QLocale::AnyTerritory, 1045},
    {QLocale::Hungarian, QLocale::AnyTerritory, 1038},
    {QLocale::French, QLocale::Belgium, 2060},
    {QLocale::French, QLocale::Canada, 3084},
    {QLocale::French, QLocale::Switzerland, 4108},
    {QLocale::French, QLocale::Luxembourg, 5132},
    {QLocale::French, QLocale::AnyTerritory, 1036},
    {QLocale::Chinese, QLocale::Taiwan, 1028},
    {QLocale::Chinese, QLocale::China, 2052},
    {QLocale::Chinese, QLocale::HongKong, 3076},
    {QLocale::Chinese, QLocale::Singapore, 4100},
    {QLocale::Chinese, QLocale::Macao, 5124},
    {QLocale::Chinese, QLocale::AnyTerritory, 2052},
    {QLocale::German, QLocale::Germany, 1031},
    {QLocale::German, QLocale::Austria, 3079},
    {QLocale::German, QLocale::Switzerland, 2055},
    {QLocale::German, QLocale::AnyTerritory, 1031},
    {QLocale::Dutch, QLocale::AnyTerritory, 1043},
    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
    {QLocale::Korean, QLocale::AnyTerritory, 1042},
    {QLocale::Czech, QLocale::AnyTerritory, 1029},
};

}  // namespace

qint32 localeIdOf(const QLocale& locale)
{
    // A language's AnyTerritory row matches every territory, so a row for that language placed
    // after it could never be reached.
    for (const LocaleIdEntry& entry : kLocaleIds) {
        if (entry.language == locale.language()
            && (entry.territory == QLocale::AnyTerritory || entry.territory == locale.territory()))
            return entry.id;
    }
    // A language with no row at all, such as Swedish, gives 0. No row for that language, not even
    // an AnyTerritory one, matched.
    return 0;
}

qint32 GetLocale()
{
    // The system locale is read again on each call; nothing is cached here.
    return localeIdOf(QLocale::system());
}

}  // namespace korvale
