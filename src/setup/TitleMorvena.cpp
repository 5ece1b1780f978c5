/*
 * Builds the edition 6 title window from edition 6's firm texts.
 */
#include "setup/TitleMorvena.h"

#include "setup/TitleBranding.h"

namespace korvale {

TitleMorvena::TitleMorvena(Program& program, QWidget* parent)
    : EditionTitleDialog(program, *EditionFirm(6), true, QStringLiteral("e"), parent)
{
}

}  // namespace korvale
