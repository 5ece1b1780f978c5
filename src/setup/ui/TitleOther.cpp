/*
 * Builds the picture title window used for station languages other than English and fills it on
 * load. The constructor places the picture, two labels and the cancel button and connects the
 * button to CommandButton1_Click. Form_Load then sets the picture, the texts and the layout,
 * starts Timer1, and reports failure when the picture will not load.
 */
#include "setup/ui/TitleOther.h"

#include "common/ui/PictureFile.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "platform/Clock.h"
#include "setup/ui/TitleWindows.h"
#include "station/ui/FormLook.h"
#include "station/StationStrings.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace korvale {

TitleOther::TitleOther(Program& program, QWidget* parent)
    : TitleDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Korvale"));
    resize(twips(7020), twips(5880));

    Image1 = new PlainLabel(this);
    Image1->setGeometry(twipsRect(0, 0, 6855, 5141));
    Image1->setScaledContents(true);
    Label1 = new PlainLabel(this);
    Label1->setGeometry(twipsRect(120, 5280, 3000, 300));
    Label2 = new PlainLabel(this);
    Label2->setGeometry(twipsRect(3240, 5280, 2160, 300));
    CommandButton1 = new QPushButton(this);
    CommandButton1->setGeometry(twipsRect(5520, 5205, 1335, 420));
    CommandButton1->setDefault(true);
    connect(CommandButton1, &QPushButton::clicked, this, &TitleOther::CommandButton1_Click);
    FitToDesktop(this);
}

bool TitleOther::Form_Load()
{
    const QPixmap logo = LoadPictureFile(m_program.messages(), m_program.files.DistributorLogoPath);
    // On failure nothing else is set and Timer1 is not started.
    if (logo.isNull())
        return false;
    Image1->setPixmap(logo);

    // The version letter here is "b" whatever the edition.
    Label2->setText(QStringLiteral("Korvale Ver ") + m_program.edition.VersionText + QStringLiteral("b"));

    CommandButton1->setText(CancelCaption(m_program.language));
    Label1->setText(RightsNotice(m_program.clock.today().year()));
    // Fitting comes after every text is set, so it works on the final captions.
    FitRow({Label1, Label2, CommandButton1}, twips(120));
    FitAroundControls(this, twips(120));
    Timer1->start();
    return true;
}

void TitleOther::CommandButton1_Click()
{
    unload();
}

}  // namespace korvale
