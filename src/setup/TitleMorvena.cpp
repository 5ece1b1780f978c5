#include "setup/TitleMorvena.h"

#include "common/Program.h"
#include "setup/EditionTitleLook.h"
#include "setup/TitleBranding.h"

#include <QLabel>
#include <QPushButton>

namespace korvale {

TitleMorvena::TitleMorvena(Program& program, QWidget* parent)
    : TitleDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    const FirmTexts firm = *EditionFirm(6);
    SetUpEditionTitleWindow(this, firm.name, {firm.address1, firm.address2, firm.phoneAndFax, firm.web});
    Label13 = EditionVersionLabel(this);
    Command1 = EditionOkButton(this);
    connect(Command1, &QPushButton::clicked, this, &TitleMorvena::Command1_Click);
}

void TitleMorvena::Form_Load()
{
    Label13->setText(TitleVersionPrefix + m_program.edition.VersionText + QStringLiteral("e"));
    startTimer1();
}

void TitleMorvena::Command1_Click()
{
    unload();
}

}  // namespace korvale
