/*
 * Builds the general title window: a drawn blue background, white labels for one firm's block, a
 * rights line, a version line and an Ok button. Form_Load fills the texts for the program's
 * edition and starts the close timer. The button, any mouse press or any typed character closes
 * the window early through unload.
 */
#include "setup/TitleForm.h"

#include "common/Program.h"
#include "platform/Clock.h"
#include "setup/TitleBranding.h"
#include "setup/TitlePictures.h"
#include "setup/TitleWindows.h"
#include "station/FormLook.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace korvale {

namespace {

// Every label of this window shares the same typeface and white text. Only the point size and
// boldness vary, so one helper sets them all.
QLabel* whiteLabel(QWidget* parent, const QRect& geometry, qreal points, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

TitleForm::TitleForm(Program& program, QWidget* parent)
    : TitleDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("ISO-9000 ESD PROTECTION TEST LOG"));
    setFixedSize(twips(7080), twips(5325));
    QPalette palette = this->palette();
    // The background is drawn at the window's size, so it must come after setFixedSize; drawn
    // earlier, it would not match the window.
    palette.setBrush(QPalette::Window, TitleFormBackground(size()));
    setPalette(palette);
    setAutoFillBackground(true);

    FirmNameLabel = whiteLabel(this, twipsRect(360, 360, 6360, 735), 24, true);
    Address1Label = whiteLabel(this, twipsRect(360, 1320, 6360, 300), 10);
    Address2Label = whiteLabel(this, twipsRect(360, 1620, 6360, 300), 10);
    PhoneLabel = whiteLabel(this, twipsRect(360, 1920, 6360, 300), 10);
    MottoLabel = whiteLabel(this, twipsRect(360, 2520, 6360, 375), 12);
    // The italic font starts from the one whiteLabel set, so the 12-point size is kept.
    MottoLabel->setFont([&] {
        QFont italic = MottoLabel->font();
        italic.setItalic(true);
        return italic;
    }());
    RightsLabel = whiteLabel(this, twipsRect(360, 3720, 6360, 300), 8);
    Label1 = whiteLabel(this, twipsRect(360, 4320, 4800, 300), 9, true);

    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setGeometry(twipsRect(5640, 4200, 1095, 495));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &TitleForm::Command1_Click);
}

// Runs at each showing. It reads the edition and version from the program, so the texts follow the
// current edition rather than the one at construction.
void TitleForm::Form_Load()
{
    const qint16 edition = m_program.edition.Edition;
    Label1->setText(QStringLiteral("ISO-9000 ESD Protection Test Log Ver ") + m_program.edition.VersionText);

    const std::optional<FirmTexts> editionFirm = EditionFirm(edition);
    // The reference points either into the optional just returned or at the maker's static block.
    // Both live until the end of this function.
    const FirmTexts& firm = editionFirm ? *editionFirm : MakerFirm();
    FirmNameLabel->setText(firm.name);
    Address1Label->setText(firm.address1);
    Address2Label->setText(firm.address2);
    PhoneLabel->setText(firm.phoneAndFax);
    MottoLabel->setText(firm.motto);
    // Only the maker's block has a motto, so for editions 2 to 6 the motto line is hidden instead
    // of left as an empty gap.
    MottoLabel->setVisible(!firm.motto.isEmpty());
    RightsLabel->setText(RightsNotice(m_program.clock.today().year()));

    // The edition's letter is appended after the version text that was set above, so this line
    // must follow that one.
    Label1->setText(Label1->text() + TitleFormLetter(edition));
    // The timer starts only once every text is in place, so the window stays its full time with
    // its final texts.
    startTimer1();
}

void TitleForm::Command1_Click()
{
    unload();
}

// A press of any mouse button anywhere on the window closes it.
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
