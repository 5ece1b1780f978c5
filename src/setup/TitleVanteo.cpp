/*
 * Builds the edition 5 title window: a picture with the firm's name, then the firm's address,
 * phone and web lines at fixed heights. Form_Load writes the version line and starts the close
 * timer.
 */
#include "setup/TitleVanteo.h"

#include "common/Program.h"
#include "setup/EditionTitleLook.h"
#include "setup/TitleBranding.h"

#include <QLabel>
#include <QPushButton>

namespace korvale {

TitleVanteo::TitleVanteo(Program& program, QWidget* parent)
    : TitleDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    // EditionFirm returns a block for 5, so dereferencing it here always finds a value.
    const FirmTexts firm = *EditionFirm(5);
    SetUpEditionTitleWindow(this, firm.name, {});
    Label1 = EditionTitleLabel(this, 2760);
    Label1->setText(firm.address1);
    Label2 = EditionTitleLabel(this, 3060);
    Label2->setText(firm.address2);
    Label3 = EditionTitleLabel(this, 3360);
    Label3->setText(firm.phoneAndFax);
    Label4 = EditionTitleLabel(this, 3660);
    Label4->setText(firm.web);
    Label13 = EditionVersionLabel(this);
    Command1 = EditionOkButton(this);
    connect(Command1, &QPushButton::clicked, this, &TitleVanteo::Command1_Click);
}

void TitleVanteo::Form_Load()
{
    // The version line is rebuilt at each showing and ends in the letter "a" after the program's
    // version text.
    Label13->setText(TitleVersionPrefix + m_program.edition.VersionText + QStringLiteral("a"));
    startTimer1();
}

void TitleVanteo::Command1_Click()
{
    unload();
}

}  // namespace korvale
