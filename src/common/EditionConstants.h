#pragma once

#include "platform/Flag.h"

#include <QString>

#include <array>

namespace korvale {

// The edition of this build (a build setting; 5 unless configured otherwise). Editions 1, 5
// and 6 have effects of their own: title window, languages offered, meter detection, manual
// and web pages of the Help menu.
#ifndef KORVALE_EDITION
#define KORVALE_EDITION 5
#endif
inline constexpr qint16 BuildEdition = KORVALE_EDITION;

struct EditionConstants {
    qint16 Edition = BuildEdition;
    QString VersionText;
    Flag RemoteDbSupport = FlagTrue;
    qint32 MeterType = 0;                  // 1 in every edition but 1, where the manual found decides
    qint16 LanguageMask = 0;               // bit i offers LanguageNames entry i
    std::array<QString, 17> LanguageNames;

    QString DistributorManualFile;
    QString DistributorManualPath;
    QString Mx2200ManualPath;
    QString Mx5500ManualPath;
    QString Mx7700ManualPath;
    QString MeterManualPath;

    QString UpdateAddress;
    QString ProductsAddress;
    QString DistributorUpdateAddress;
    QString DistributorProductsAddress;
};

// The constants of this build, with the manual paths in `programDir`.
void SetEditionConstants(EditionConstants& edition, const QString& programDir);

}  // namespace korvale
