/*
 * Opens a window that loads the first employee's limits and strap flags into the boxes and lets
 * the user tick which of the six settings to push. On OK it builds an AllLimitsChange, in which
 * each unticked row is an empty optional, and passes it to ApplyToAllEmployees. Cancel reads the
 * names file again instead of writing it. The defaults button fills every limit box with the
 * DIP-switch text and ticks both strap boxes without ticking any Use box. OK starts disabled, and
 * only a click on a Use box enables it.
 */
#include "admin/ui/LimitsForm.h"

#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "admin/LimitText.h"
#include "common/NamesFile.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvale {

namespace {

// A fresh, unticked box for each row, so a row is left alone unless the user ticks it.
QCheckBox* useThisSetting()
{
    return new QCheckBox(QStringLiteral("Use this setting"));
}

// Pairs a value with its row's Use box: the value when ticked, otherwise nullopt so that employees
// keep their own. The value is an argument, so it is parsed whether or not the box is ticked.
template<typename T>
std::optional<T> ifTicked(const QCheckBox* use, T value)
{
    return use->isChecked() ? std::optional<T>(value) : std::nullopt;
}

}  // namespace

LimitsForm::LimitsForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Change all limits"));

    WristHiText = new QLineEdit;
    WristLoText = new QLineEdit;
    FootHiText = new QLineEdit;
    FootLoText = new QLineEdit;
    WristCheck1 = new QCheckBox(QStringLiteral("Wrist strap required?"));
    FootCheck1 = new QCheckBox(QStringLiteral("Foot strap required?"));
    ChangeWristHiCheck1 = useThisSetting();
    ChangeWristLoCheck1 = useThisSetting();
    ChangeFootHiCheck1 = useThisSetting();
    ChangeFootLoCheck1 = useThisSetting();
    ChangeWristStrapCheck1 = useThisSetting();
    ChangeFootStrapCheck1 = useThisSetting();

    auto* grid = new QGridLayout;
    // Label and box for the four limit rows; their order must match the first four entries of uses
    // so each Use box sits on the row it governs.
    const std::pair<const char*, QLineEdit*> limits[] = {
        {"Wrist Hi Megs:", WristHiText},
        {"Wrist Low Megs:", WristLoText},
        {"Foot Hi Megs:", FootHiText},
        {"Foot Low Megs:", FootLoText},
    };
    // Order: the four limits, then the wrist strap, then the foot strap, matching the rows laid
    // out below.
    QCheckBox* const uses[] = {ChangeWristHiCheck1,  ChangeWristLoCheck1,    ChangeFootHiCheck1,
                               ChangeFootLoCheck1,   ChangeWristStrapCheck1, ChangeFootStrapCheck1};
    int row = 0;
    for (const auto& [label, box] : limits) {
        grid->addWidget(new PlainLabel(QString::fromLatin1(label)), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
    // After the four limit rows, row is 4; these two lines make it 6, exactly the size of uses.
    grid->addWidget(WristCheck1, row++, 0, 1, 2);
    grid->addWidget(FootCheck1, row++, 0, 1, 2);
    // i runs from 0 to 5 and puts each Use box in column 2 of its own row.
    for (int i = 0; i < row; ++i) {
        grid->addWidget(uses[i], i, 2);
        // Any click on a "Use this setting" box, ticking or not, makes OK available.
        connect(uses[i], &QCheckBox::clicked, this, [this] { OKBut->setEnabled(true); });
    }

    SetDefaultsBut = new QPushButton(QStringLiteral("Use default combo tester limits"));
    OKBut = new QPushButton(QStringLiteral("OK"));
    CancelBut = new QPushButton(QStringLiteral("Cancel"));
    OKBut->setAutoDefault(false);
    CancelBut->setAutoDefault(false);
    // Enter presses the defaults button rather than OK, so Enter alone never applies a change.
    SetDefaultsBut->setDefault(true);
    // Only a click on a Use box enables OK, and nothing here disables it again.
    OKBut->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SetDefaultsBut);
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(SetDefaultsBut, &QPushButton::clicked, this, &LimitsForm::SetDefaultsBut_Click);
    connect(OKBut, &QPushButton::clicked, this, &LimitsForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &LimitsForm::CancelBut_Click);
    FitToDesktop(this);
}

void LimitsForm::Form_Load()
{
    // The boxes start from the first employee's values only; other employees may have different
    // ones.
    const AllLimitsBoxes b = FirstEmployeeLimits(m_program.employees);
    WristHiText->setText(b.WristHiText);
    WristLoText->setText(b.WristLoText);
    FootHiText->setText(b.FootHiText);
    FootLoText->setText(b.FootLoText);
    WristCheck1->setChecked(b.WristCheck1);
    FootCheck1->setChecked(b.FootCheck1);
}

AllLimitsChange LimitsForm::chosenChange() const
{
    // Hi boxes are read with true and Lo boxes with false as ReadLeadingLimit's second argument;
    // strap ticks go through toFlag.
    return {ifTicked(ChangeWristHiCheck1, ReadLeadingLimit(WristHiText->text(), true)),
            ifTicked(ChangeWristLoCheck1, ReadLeadingLimit(WristLoText->text(), false)),
            ifTicked(ChangeFootHiCheck1, ReadLeadingLimit(FootHiText->text(), true)),
            ifTicked(ChangeFootLoCheck1, ReadLeadingLimit(FootLoText->text(), false)),
            ifTicked(ChangeWristStrapCheck1, toFlag(WristCheck1->isChecked())),
            ifTicked(ChangeFootStrapCheck1, toFlag(FootCheck1->isChecked()))};
}

void LimitsForm::OKBut_Click()
{
    // Any answer but OK leaves the window open with nothing written.
    if (m_program.ui.messageBox(QStringLiteral(" Are you sure you want to change the limits?"), BoxButtons::OkCancel)
        != BoxAnswer::Ok)
        return;
    // The window closes after this call, whatever it reports.
    ApplyToAllEmployees(m_program.names(), m_program.messages(), chosenChange());
    close();
}

void LimitsForm::CancelBut_Click()
{
    // Reads the names file again before closing instead of writing anything.
    ReadNamesFile(m_program.names(), m_program.messages());
    close();
}

void LimitsForm::SetDefaultsBut_Click()
{
    // Only the boxes change and the Use boxes stay as they were, so the defaults reach employees
    // only on rows that are ticked.
    for (QLineEdit* box : {WristHiText, WristLoText, FootHiText, FootLoText})
        box->setText(DipSwitchText());
    WristCheck1->setChecked(true);
    FootCheck1->setChecked(true);
    m_program.ui.messageBox(QStringLiteral("Setting the limits to DipSw will automatically use the limits that are set "
                                           "into the combo meter DIP switches."),
                            BoxButtons::Ok);
}

// Form_Load runs before show, so the window opens already filled. WA_DeleteOnClose frees the form
// on close, so the returned pointer must not be used after that.
LimitsForm* ShowLimitsForm(Program& program, QWidget* parent)
{
    auto* form = new LimitsForm(program, parent);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Form_Load();
    form->show();
    return form;
}

}  // namespace korvale
