/*
 * Builds and runs the modal window for the unknown-ID settings. ShowUnKnowFo constructs the
 * dialog, calls Form_Load to copy the program's settings through UnknownIdSettingsBoxes into the
 * widgets, and then runs it modal. On OK, boxes() gathers every widget's value into an
 * UnknownIdBoxes. StoreUnknownIdBoxes writes those values into program.settings along with the
 * message text the window opened with, and the notes it returns are reported before the dialog
 * closes accepted. Cancel closes it rejected without storing anything.
 */
#include "admin/ui/UnKnowFo.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/MessageWindow.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"
#include "station/ui/Identification.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvale {

UnKnowFo::UnKnowFo(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("UnRecognized Employee Configuration Window"));

    EnableUnkownCheck1 = new QCheckBox(QStringLiteral("Allow unrecognized employee IDs to be added"));
    AskNameCheck1 = new QCheckBox(QStringLiteral("Ask for new name on new Badges"));
    AllowNameChangeCheck1 = new QCheckBox(QStringLiteral("Allow for name change on old Badges"));
    AllowIdChangeOnNameCheck1 = new QCheckBox(QStringLiteral("Allow for new Badge# change on old name"));
    UnknownIDmessageText = new QLineEdit;

    auto* defaults = new QGroupBox(QStringLiteral("Default values"));
    auto* form = new QFormLayout(defaults);
    form->addRow(new PlainLabel(QStringLiteral("(Set limits to DIP to automatically read test box settings.)")));
    WorkGroupText = new QLineEdit;
    WristHiText = new QLineEdit;
    WristLoText = new QLineEdit;
    FootHiText = new QLineEdit;
    FootLoText = new QLineEdit;
    AddPlainRow(*form, QStringLiteral("Work group prefix"), WorkGroupText);
    AddPlainRow(*form, QStringLiteral("Wrist Hi Megs:"), WristHiText);
    AddPlainRow(*form, QStringLiteral("Wrist Low Megs:"), WristLoText);
    AddPlainRow(*form, QStringLiteral("Foot Hi Megs:"), FootHiText);
    AddPlainRow(*form, QStringLiteral("Foot Low Megs:"), FootLoText);
    WristCheck1 = new QCheckBox(QStringLiteral("Wrist strap required?"));
    FootCheck1 = new QCheckBox(QStringLiteral("Foot straps required?"));
    form->addRow(WristCheck1);
    form->addRow(FootCheck1);

    OKBut = new QPushButton(QStringLiteral("OK"));
    CancelBut = new QPushButton(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* check : {EnableUnkownCheck1, AskNameCheck1, AllowNameChangeCheck1, AllowIdChangeOnNameCheck1})
        layout->addWidget(check);
    layout->addWidget(new PlainLabel(QStringLiteral("Unknown ID message")));
    layout->addWidget(UnknownIDmessageText);
    layout->addWidget(defaults);
    layout->addLayout(buttons);

    connect(OKBut, &QPushButton::clicked, this, &UnKnowFo::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &UnKnowFo::CancelBut_Click);
    FitToDesktop(this);
}

void UnKnowFo::Form_Load()
{
    // Kept so that OKBut_Click can hand StoreUnknownIdBoxes the message text as it was when the
    // window opened, next to whatever the user has typed since.
    m_shownMessage = UnknownIdText(m_program);
    // UnknownIdSettingsBoxes takes the shown message as well as the settings. Every widget below
    // is set from its result, so the window itself never reads the settings directly.
    const UnknownIdBoxes b = UnknownIdSettingsBoxes(m_program.settings, m_shownMessage);
    EnableUnkownCheck1->setChecked(b.EnableUnkownCheck1);
    AskNameCheck1->setChecked(b.AskNameCheck1);
    AllowNameChangeCheck1->setChecked(b.AllowNameChangeCheck1);
    AllowIdChangeOnNameCheck1->setChecked(b.AllowIdChangeOnNameCheck1);
    UnknownIDmessageText->setText(b.UnknownIDmessageText);
    WorkGroupText->setText(b.WorkGroupText);
    WristHiText->setText(b.WristHiText);
    WristLoText->setText(b.WristLoText);
    FootHiText->setText(b.FootHiText);
    FootLoText->setText(b.FootLoText);
    WristCheck1->setChecked(b.WristCheck1);
    FootCheck1->setChecked(b.FootCheck1);
}

// Reads each widget as it stands. Nothing is checked here, and text boxes are returned exactly as
// typed.
UnknownIdBoxes UnKnowFo::boxes() const
{
    UnknownIdBoxes b;
    b.EnableUnkownCheck1 = EnableUnkownCheck1->isChecked();
    b.AskNameCheck1 = AskNameCheck1->isChecked();
    b.AllowNameChangeCheck1 = AllowNameChangeCheck1->isChecked();
    b.AllowIdChangeOnNameCheck1 = AllowIdChangeOnNameCheck1->isChecked();
    b.UnknownIDmessageText = UnknownIDmessageText->text();
    b.WorkGroupText = WorkGroupText->text();
    b.WristHiText = WristHiText->text();
    b.WristLoText = WristLoText->text();
    b.FootHiText = FootHiText->text();
    b.FootLoText = FootLoText->text();
    b.WristCheck1 = WristCheck1->isChecked();
    b.FootCheck1 = FootCheck1->isChecked();
    return b;
}

void UnKnowFo::OKBut_Click()
{
    // The store reports three separate conditions, and each is reported on its own. None of them
    // keeps the window open: accept runs whatever they say.
    const UnknownIdStoreNotes notes = StoreUnknownIdBoxes(boxes(), m_shownMessage, m_program.settings);
    if (notes.addBitMissing)
        m_program.ui.messageBox(QString(AddBitMissingText), BoxButtons::Ok);
    ShowOutcome(m_program.messages(), notes.workGroupCommas);
    if (notes.messageCommas)
        m_program.ui.messageBox(QString(MessageCommasText), BoxButtons::Ok);
    accept();
}

void UnKnowFo::CancelBut_Click()
{
    // Closing rejected skips StoreUnknownIdBoxes, so any edits made in the window are dropped.
    reject();
}

void ShowUnKnowFo(Program& program, QWidget* parent)
{
    // Created without a parent and on the stack, so it is destroyed when this function returns;
    // RunModal gets the parent to show it over. Form_Load must run before RunModal so that the
    // widgets and m_shownMessage hold the current settings.
    UnKnowFo form(program);
    form.Form_Load();
    RunModal(form, parent);
}

}  // namespace korvale
