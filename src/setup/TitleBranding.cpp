/*
 * Holds the firm texts the title windows show. One block belongs to the maker and is built once.
 * Each of editions 2 to 6 has its own block, built anew at each call. TitleForm asks EditionFirm
 * first and falls back to MakerFirm when it gets none.
 */
#include "setup/TitleBranding.h"

namespace korvale {

const FirmTexts& MakerFirm()
{
    // A function-local static is built on the first call only, so the reference returned stays
    // valid for the rest of the program's run.
    static const FirmTexts maker{
        QStringLiteral("Korvale"),
        QStringLiteral("12 Meadow Lane"),
        QStringLiteral("Brookfield"),
        QStringLiteral("Tel (555) 010-2000    Fax (555) 010-2001"),
        QStringLiteral("www.korvale.example"),
        QStringLiteral("Protecting what you build"),
    };
    return maker;
}

std::optional<FirmTexts> EditionFirm(qint16 edition)
{
    // Editions 2 to 6 each return their own block with an empty motto, which TitleForm uses to
    // hide the motto line. Any other number, such as 0, 1 or 7, gives none.
    switch (edition) {
    case 2:
        return FirmTexts{QStringLiteral("Pellard"), QStringLiteral("400 Harbour Road"), QStringLiteral("Northport"),
                         QStringLiteral("Tel (555) 014-3100    Fax (555) 014-3101"),
                         QStringLiteral("www.pellard.example"), {}};
    case 3:
        return FirmTexts{QStringLiteral("Orrindale"), QStringLiteral("7 Station Square"), QStringLiteral("Westbury"),
                         QStringLiteral("Tel (555) 016-4400    Fax (555) 016-4401"),
                         QStringLiteral("www.orrindale.example"), {}};
    case 4:
        return FirmTexts{QStringLiteral("Quellin"), QStringLiteral("88 Foundry Street"), QStringLiteral("Eastham"),
                         QStringLiteral("Tel (555) 018-5200    Fax (555) 018-5201"),
                         QStringLiteral("www.quellin.example"), {}};
    case 5:
        return FirmTexts{QStringLiteral("Vanteo"), QStringLiteral("2150 Commerce Park Drive"),
                         QStringLiteral("Lakeside"), QStringLiteral("Tel (555) 012-7700    Fax (555) 012-7701"),
                         QStringLiteral("www.vanteo.example"), {}};
    case 6:
        return FirmTexts{QStringLiteral("Morvena"), QStringLiteral("31 Mill Race"), QStringLiteral("Southgate"),
                         QStringLiteral("Tel (555) 019-8800    Fax (555) 019-8801"),
                         QStringLiteral("www.morvena.example"), {}};
    default:
        return std::nullopt;
    }
}

}  // namespace korvale
