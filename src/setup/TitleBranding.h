#pragma once

#include <QString>

#include <optional>

namespace korvale {

// The firm that an edition is sold under, as its title windows show it.
struct FirmTexts {
    QString name;
    QString address1;
    QString address2;
    QString phoneAndFax;
    QString web;
    QString motto;  // the maker's own block only
};

// The maker's block for edition 1 and any edition outside 1 to 6.
const FirmTexts& MakerFirm();
// The firm of editions 2 to 6; none for the others.
std::optional<FirmTexts> EditionFirm(qint16 edition);

}  // namespace korvale
