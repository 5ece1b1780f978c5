/*
 * Edits how badge readers cut a badge text down to its number, along with the reader's port and
 * the badge length. ReaderParameters, built from the settings, supplies the loaded fields and
 * which frames the chosen device needs. The form shows the fields in its boxes and radio buttons.
 * On OK, fields() gathers every box back and the parameters' ok stores them, whether its frame is
 * visible or not. The option handlers keep the use-count box and the skip frame enabled or
 * disabled to match the chosen option.
 */
#include "setup/ui/ConFigReaderForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/Program.h"
#include "setup/ui/OkCancelButtons.h"
#include "setup/ui/SetupWindowOk.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvale {

ConFigReaderForm::ConFigReaderForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_parameters(program.settings)
{
    setWindowTitle(QStringLiteral("Configure badge readers"));
    createControls();

    // Hidden parts are still filled and stored.
    const ReaderFrames frames = m_parameters.frames();
    BarCodeFrame->setVisible(frames.characters);
    HidFrame->setVisible(frames.proximity);
    ProxComPortLabel->setVisible(frames.readerPort);
    ProxComPortTextBox->setVisible(frames.readerPort);
    // showFields runs before the handlers are connected. It calls the option handlers itself,
    // because the clicked signal does not fire for setChecked.
    showFields(m_parameters.loaded());

    connect(OKBut, &QPushButton::clicked, this, &ConFigReaderForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &ConFigReaderForm::CancelBut_Click);
    connect(OptionAll, &QRadioButton::clicked, this, &ConFigReaderForm::OptionAll_Click);
    connect(OptionFirst, &QRadioButton::clicked, this, &ConFigReaderForm::OptionFirst_Click);
    connect(OptionLast, &QRadioButton::clicked, this, &ConFigReaderForm::OptionLast_Click);
    connect(OptionMiddle, &QRadioButton::clicked, this, &ConFigReaderForm::OptionMiddle_Click);
    FitToDesktop(this);
}

void ConFigReaderForm::createControls()
{
    auto* layout = new QVBoxLayout(this);

    BarCodeFrame = new QGroupBox(QStringLiteral("Keyboard wedge and General RS232 reader parameters"), this);
    auto* barCodeLayout = new QHBoxLayout(BarCodeFrame);
    UseCharsFrame = new QGroupBox(QStringLiteral("Characters to use"), BarCodeFrame);
    auto* useLayout = new QVBoxLayout(UseCharsFrame);
    OptionAll = new QRadioButton(QStringLiteral("all"), UseCharsFrame);
    OptionFirst = new QRadioButton(QStringLiteral("first"), UseCharsFrame);
    OptionMiddle = new QRadioButton(QStringLiteral("middle"), UseCharsFrame);
    OptionLast = new QRadioButton(QStringLiteral("last"), UseCharsFrame);
    UseLastCharsTextBox = new QLineEdit(UseCharsFrame);
    // The list order is the order the widgets stack in the frame, with the count box under the
    // last option.
    for (QWidget* widget : std::initializer_list<QWidget*>{OptionAll, OptionFirst, OptionMiddle, OptionLast,
                                                           UseLastCharsTextBox})
        useLayout->addWidget(widget);
    SkipCharsFrame = new QGroupBox(QStringLiteral("Characters to skip"), BarCodeFrame);
    auto* skipLayout = new QVBoxLayout(SkipCharsFrame);
    SkipOptionFirst = new QRadioButton(QStringLiteral("first"), SkipCharsFrame);
    SkipOptionLast = new QRadioButton(QStringLiteral("last"), SkipCharsFrame);
    SkipCharsTextBox = new QLineEdit(SkipCharsFrame);
    for (QWidget* widget : std::initializer_list<QWidget*>{SkipOptionFirst, SkipOptionLast, SkipCharsTextBox})
        skipLayout->addWidget(widget);
    barCodeLayout->addWidget(UseCharsFrame);
    barCodeLayout->addWidget(SkipCharsFrame);
    layout->addWidget(BarCodeFrame);

    HidFrame = new QGroupBox(QStringLiteral("HID and Casi-Rusco reader parameters"), this);
    auto* hidLayout = new QGridLayout(HidFrame);
    ProxUseMiddleCharsTextBox = new QLineEdit(HidFrame);
    ProxSkipCharsTextBox = new QLineEdit(HidFrame);
    hidLayout->addWidget(new PlainLabel(QStringLiteral("Skip first"), HidFrame), 0, 0);
    hidLayout->addWidget(ProxSkipCharsTextBox, 0, 1);
    hidLayout->addWidget(new PlainLabel(QStringLiteral("bits"), HidFrame), 0, 2);
    hidLayout->addWidget(new PlainLabel(QStringLiteral("Use middle"), HidFrame), 1, 0);
    hidLayout->addWidget(ProxUseMiddleCharsTextBox, 1, 1);
    layout->addWidget(HidFrame);

    // The grid gets no parent here; addLayout below makes the main layout its owner.
    auto* portLayout = new QGridLayout;
    ProxComPortLabel =
        new PlainLabel(QStringLiteral("Comm Port for all HID, Cassi Rusco, and general RS232 readers:"), this);
    ProxComPortTextBox = new QLineEdit(this);
    CharsInCard = new QLineEdit(this);
    portLayout->addWidget(ProxComPortLabel, 0, 0);
    portLayout->addWidget(ProxComPortTextBox, 0, 1);
    // The label's buddy sends its mnemonic focus to the card length box.
    auto* cardLengthLabel = new PlainLabel(QString(CardLengthLabel), this);
    cardLengthLabel->setBuddy(CharsInCard);
    portLayout->addWidget(cardLengthLabel, 1, 0);
    portLayout->addWidget(CharsInCard, 1, 1);
    portLayout->addWidget(new PlainLabel(QStringLiteral("(set to 0 to accept any length)"), this), 1, 2);
    layout->addLayout(portLayout);

    // The OK and Cancel buttons come from a shared helper, and the form keeps pointers to them for
    // its connections.
    const OkCancelButtons buttons = AddOkCancelButtons(layout, this);
    OKBut = buttons.ok;
    CancelBut = buttons.cancel;
}

void ConFigReaderForm::showFields(const ReaderParameterFields& f)
{
    UseLastCharsTextBox->setText(f.UseLastChars);
    SkipCharsTextBox->setText(f.SkipChars);
    // Choosing an option does what clicking it does.
    switch (f.use) {
    case UseChars::All:
        OptionAll->setChecked(true);
        OptionAll_Click();
        break;
    case UseChars::First:
        OptionFirst->setChecked(true);
        OptionFirst_Click();
        break;
    case UseChars::Middle:
        OptionMiddle->setChecked(true);
        OptionMiddle_Click();
        break;
    case UseChars::Last:
        OptionLast->setChecked(true);
        OptionLast_Click();
        break;
    }
    // For a skip value other than First or Last, both skip options stay unchecked.
    SkipOptionFirst->setChecked(f.skip == SkipFrom::First);
    SkipOptionLast->setChecked(f.skip == SkipFrom::Last);
    ProxComPortTextBox->setText(f.ProxComPort);
    ProxSkipCharsTextBox->setText(f.ProxSkipChars);
    ProxUseMiddleCharsTextBox->setText(f.ProxUseMiddleChars);
    CharsInCard->setText(f.CharsInCard);
}

// Reads back each box and option, whether visible or enabled.
ReaderParameterFields ConFigReaderForm::fields() const
{
    ReaderParameterFields f;
    // With no use option checked, All is stored.
    f.use = OptionFirst->isChecked()    ? UseChars::First
            : OptionMiddle->isChecked() ? UseChars::Middle
            : OptionLast->isChecked()   ? UseChars::Last
                                        : UseChars::All;
    f.UseLastChars = UseLastCharsTextBox->text();
    // Neither skip option checked gives None.
    f.skip = SkipOptionFirst->isChecked() ? SkipFrom::First : SkipOptionLast->isChecked() ? SkipFrom::Last : SkipFrom::None;
    f.SkipChars = SkipCharsTextBox->text();
    f.ProxComPort = ProxComPortTextBox->text();
    f.ProxUseMiddleChars = ProxUseMiddleCharsTextBox->text();
    f.ProxSkipChars = ProxSkipCharsTextBox->text();
    f.CharsInCard = CharsInCard->text();
    return f;
}

void ConFigReaderForm::OKBut_Click()
{
    // fields() is called inside the lambda, so it reads the controls as they are when the store
    // runs.
    if (StoreSetupWindow(*this, m_program, [this] { return m_parameters.ok(fields()); }))
        accept();
}

void ConFigReaderForm::CancelBut_Click()
{
    reject();
}

// The count box is set to "0" and locked. If First, Middle or Last is chosen afterward, the box is
// unlocked but still holds "0" until it is edited.
void ConFigReaderForm::OptionAll_Click()
{
    DisableSkipChars();
    UseLastCharsTextBox->setText(QStringLiteral("0"));
    UseLastCharsTextBox->setEnabled(false);
}

void ConFigReaderForm::OptionFirst_Click()
{
    DisableSkipChars();
    UseLastCharsTextBox->setEnabled(true);
}

void ConFigReaderForm::OptionLast_Click()
{
    DisableSkipChars();
    UseLastCharsTextBox->setEnabled(true);
}

// Middle is the only option that enables the skip frame; All, First and Last each disable it.
void ConFigReaderForm::OptionMiddle_Click()
{
    EnableSkipChars();
    UseLastCharsTextBox->setEnabled(true);
}

// Disabling the group box disables every control inside it, but their states and text remain, and
// fields() still reads them.
void ConFigReaderForm::DisableSkipChars()
{
    SkipCharsFrame->setEnabled(false);
}

void ConFigReaderForm::EnableSkipChars()
{
    SkipCharsFrame->setEnabled(true);
}

}  // namespace korvale
