#include "common/EditionConstants.h"

namespace korvale {

// Fills the build's version, edition and remote-database support, plus the manual paths and web
// addresses offered by the Help menu. The manual paths are built by plain concatenation, so
// programDir must already end with a path separator.
void SetEditionConstants(EditionConstants& e, const QString& programDir)
{
    e.VersionText = QStringLiteral("10.63");
    e.Edition = BuildEdition;
    e.RemoteDbSupport = FlagTrue;
    e.DistributorManualFile = programDir + QStringLiteral("Vanteo310Manual.pdf");
    // The distributor manual path starts as the file itself, and the meter manual path defaults to
    // the first meter's manual.
    e.DistributorManualPath = e.DistributorManualFile;
    e.Mx2200ManualPath = programDir + QStringLiteral("MX2200Manual.pdf");
    e.Mx5500ManualPath = programDir + QStringLiteral("MX5500Manual.pdf");
    e.Mx7700ManualPath = programDir + QStringLiteral("MX7700Manual.pdf");
    e.MeterManualPath = e.Mx2200ManualPath;
    e.UpdateAddress = QStringLiteral("https://www.korvale.example/update/");
    e.ProductsAddress = QStringLiteral("https://www.korvale.example/products/");
    e.DistributorUpdateAddress = QStringLiteral("https://www.vanteo.example/korvale/update/");
    e.DistributorProductsAddress = QStringLiteral("https://www.vanteo.example/products/");
}

}  // namespace korvale
