#include "setup/ui/TitleForm.h"

#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "platform/Clock.h"
#include "setup/ui/TitleBranding.h"
#include "setup/ui/TitleWindows.h"
#include "station/ui/FormLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace korvale {

TitleForm::TitleForm(Program& program, QWidget* parent)
    : TitleDialog(parent, FixedWindowFlags)
    , m_program(program)
{
    setWindowTitle(FixedWindowCaption);
    setFixedSize(twips(7080), twips(5325));
    QPalette palette = this->palette();
    // Painted at size(), so the fixed size has to be set first.
    palette.setBrush(QPalette::Window, TitleFormBackground(size()));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    FirmNameLabel = TitleLabel(this, twipsRect(360, 360, 6360, 735), 24, true);
    Address1Label = TitleLabel(this, twipsRect(360, 1320, 6360, 300), 10);
    Address2Label = TitleLabel(this, twipsRect(360, 1620, 6360, 300), 10);
    PhoneLabel = TitleLabel(this, twipsRect(360, 1920, 6360, 300), 10);
    MottoLabel = TitleLabel(this, twipsRect(360, 2520, 6360, 375), 12);
    QFont italic = MottoLabel->font();
    italic.setItalic(true);
    MottoLabel->setFont(italic);
    RightsLabel = TitleLabel(this, twipsRect(360, 3720, 6360, 300), 8);
    Label1 = TitleLabel(this, twipsRect(360, 4320, 4800, 300), 9, true);

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(twipsRect(5640, 4200, 1095, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &TitleForm::Command1_Click);
    FitToDesktop(this);
}

void TitleForm::Form_Load()
{
    const qint16 edition = m_program.edition.Edition;
    ShowVersion(Label1, m_program.edition.VersionText + TitleFormLetter(edition));

    const FirmTexts* editionFirm = EditionFirm(edition);
    // Editions other than 2 to 6 show the maker's block.
    const FirmTexts& firm = editionFirm ? *editionFirm : MakerFirm();
    FirmNameLabel->setText(firm.name);
    Address1Label->setText(firm.address1);
    Address2Label->setText(firm.address2);
    PhoneLabel->setText(firm.phoneAndFax);
    MottoLabel->setText(firm.motto);
    // Only the maker's block has a motto; for the other firms the motto line is hidden.
    MottoLabel->setVisible(!firm.motto.isEmpty());
    // The year comes from the program's clock.
    RightsLabel->setText(RightsNotice(m_program.clock.today().year()));
    // The version label and the Ok button share the last line.
    FitTitleLines({{FirmNameLabel}, {Address1Label}, {Address2Label}, {PhoneLabel}, {MottoLabel}, {RightsLabel},
                   {Label1, Command1}});
    Timer1->start();
}

void TitleForm::Command1_Click()
{
    unload();
}

void TitleForm::mousePressEvent(QMouseEvent*)
{
    unload();
}

void TitleForm::keyPressEvent(QKeyEvent* event)
{
    // A typed character closes the window, Enter and Esc included; a shift key alone does not.
    if (event->text().isEmpty())
        TitleDialog::keyPressEvent(event);
    else
        unload();
}

}  // namespace korvale
