/*
 * Builds the edition 6 title window from its firm texts, with version letter "e".
 */
#include "setup/ui/TitleMorvena.h"

#include "setup/ui/TitleBranding.h"

namespace korvale {

TitleMorvena::TitleMorvena(Program& program, QWidget* parent)
    : EditionTitleDialog(program, *EditionFirm(6), true, QStringLiteral("e"), parent)
{
}

}  // namespace korvale
