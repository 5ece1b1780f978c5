/*
 * Builds the edition 5 title window: the shared edition window with letter "a", plus four contact
 * lines taken from the same firm texts.
 */
#include "setup/ui/TitleVanteo.h"

#include "setup/ui/TitleBranding.h"

#include <QLabel>
#include <QPushButton>

namespace korvale {

TitleVanteo::TitleVanteo(Program& program, QWidget* parent)
    : EditionTitleDialog(program, *EditionFirm(5), false, QStringLiteral("a"), parent)
{
    const FirmTexts& firm = *EditionFirm(5);
    // The argument steps by 300 from one contact line to the next.
    Label1 = contactLabel(2760);
    Label1->setText(firm.address1);
    Label2 = contactLabel(3060);
    Label2->setText(firm.address2);
    Label3 = contactLabel(3360);
    Label3->setText(firm.phoneAndFax);
    Label4 = contactLabel(3660);
    Label4->setText(firm.web);
    FitTitleLines({{Label1}, {Label2}, {Label3}, {Label4}, {Label13, Command1}});
}

}  // namespace korvale
