/*
 * Dialog for choosing how employees are identified at a station: the reader device, the
 * identification mode and the station check boxes. The constructor builds every control, fills the
 * controls from the setup object's loaded fields and then connects the buttons, so showFields
 * always runs on existing widgets. A device click is passed to m_setup at once, while the mode and
 * check boxes are gathered by fields() only when OK is pressed. OK keeps the window open if
 * m_setup.ok returns a warning. Cancel, Esc and closing the window all end in reject(), which
 * calls m_setup.cancel() before closing.
 */
#include "setup/ui/SelConfigForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/HelpFile.h"
#include "common/Program.h"
#include "setup/ui/ConFigReaderForm.h"
#include "setup/ui/OkCancelButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvale {

namespace {

// Indexed by device number: createControls reads entry N for Option[N], so there must be at least
// seven entries, in this order.
constexpr const char* DeviceCaptions[] = {
    "Keyboard",
    "Barcode-Mag (non RS232)",
    "HID 5352 reader",
    "Casi-Rusco 94x, 97x",
    "General RS232 reader",
    "HID RW-400 reader",
    "USB interface readers (includes HID, Casi-Rusco, Indala, Mifare, etc. proximity cards)",
};

// Indexed by mode number, the value that fields() stores in Mode and that showFields checks; one
// entry per Identify button.
constexpr const char* ModeCaptions[] = {
    "from list of names",
    "by scanning badge number or typing name or badge number",
    "by scanning badge number or or typing badge number",
    "by scanning badge number or typing ID number or badge number",
    "by scanning badge number or typing name, ID number, or badge number",
};

// These readers are offered only to installations that were set up with them.
bool deviceCanBeChosen(qint16 device)
{
    // A disabled button can still be checked by showFields, so a station set up with one of these
    // readers still shows it selected.
    return device != BarCode::Hid5352 && device != BarCode::CasiRusco && device != BarCode::RW400;
}

bool modeAlwaysOffered(int mode)
{
    // Only these two modes start enabled; Form_DblClick enables the rest.
    return mode == Selection::SelectName || mode == Selection::Any;
}

}  // namespace

SelConfigForm::SelConfigForm(Program& program, ShowInViewer viewer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
    , m_setup(program.settings)
{
    setWindowTitle(QStringLiteral("Employee selection and test configuration window"));
    createControls();
    // Needs the controls from createControls; the device and the check boxes start from what
    // m_setup loaded.
    showFields(m_setup.loaded());

    // device is captured by value so that each button's lambda reports its own index, e.g. the
    // third button calls Option_Click(2).
    for (qint16 device = 0; device < qint16(Option.size()); ++device)
        connect(Option[size_t(device)], &QRadioButton::clicked, this, [this, device] { Option_Click(device); });
    connect(EditReaderBut1, &QPushButton::clicked, this, &SelConfigForm::EditReaderBut1_Click);
    connect(HelpBut, &QPushButton::clicked, this, &SelConfigForm::HelpBut_Click);
    connect(OKBut, &QPushButton::clicked, this, &SelConfigForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &SelConfigForm::CancelBut_Click);
    FitToDesktop(this);
}

void SelConfigForm::createControls()
{
    auto* layout = new QVBoxLayout(this);

    DeviceFrame = new QGroupBox(QStringLiteral("Enter employee identification via"), this);
    auto* deviceLayout = new QGridLayout(DeviceFrame);
    for (size_t device = 0; device < Option.size(); ++device) {
        Option[device] = new QRadioButton(QString::fromLatin1(DeviceCaptions[device]), DeviceFrame);
        Option[device]->setEnabled(deviceCanBeChosen(qint16(device)));
        deviceLayout->addWidget(Option[device], int(device), 0);
    }
    EditReaderBut1 = new QPushButton(QStringLiteral("Edit reader params"), DeviceFrame);
    HelpBut = new QPushButton(QStringLiteral("Help"), DeviceFrame);
    deviceLayout->addWidget(EditReaderBut1, 0, 1);
    deviceLayout->addWidget(HelpBut, 1, 1);
    layout->addWidget(DeviceFrame);

    IdentifyLabel = new PlainLabel(QStringLiteral("Identify  Employee"), this);
    layout->addWidget(IdentifyLabel);
    auto* modes = new QButtonGroup(this);
    for (size_t mode = 0; mode < Identify.size(); ++mode) {
        Identify[mode] = new QRadioButton(QString::fromLatin1(ModeCaptions[mode]), this);
        Identify[mode]->setEnabled(modeAlwaysOffered(int(mode)));
        modes->addButton(Identify[mode]);
        layout->addWidget(Identify[mode]);
    }

    auto* options = new QGridLayout;
    // Each logical column takes two grid columns, the box and then its note: column 1, row 2 puts
    // the box at grid column 2 and its note at column 3.
    const auto addCheck = [&](const QString& caption, const QString& note, int row, int column) {
        auto* check = new QCheckBox(caption, this);
        options->addWidget(check, row, 2 * column);
        if (!note.isEmpty())
            options->addWidget(new PlainLabel(note, this), row, 2 * column + 1);
        return check;
    };
    NoNumbersCheck1 = addCheck(QStringLiteral("Don't show numbers"),
                               QStringLiteral("( Do not display badge or ID numbers while scanning badges )"), 0, 0);
    NoMonitorCheckBox1 = addCheck(QStringLiteral("No Monitor"),
                                  QStringLiteral("( Will cause RS232 window to look for test data after test OK.)"), 1, 0);
    NoKeyboardCheckBox1 =
        addCheck(QStringLiteral("No Keyboard"), QStringLiteral("( Will cause some question boxes to default)"), 2, 0);
    SimulateModeCheckBox1 = addCheck(QStringLiteral("Simulate mode"), {}, 3, 0);
    SharedComPortCheck1 = addCheck(QStringLiteral("Shared comm port"),
                                   QStringLiteral("(for new MX2200 if card reader is plugged into meter)"), 4, 0);
    EmployeeSelfChangeCheck1 = addCheck(QStringLiteral("Allow employee"), QStringLiteral("to change own sick time"), 0, 1);
    ShowNonRequiredStrapCheck1 = addCheck(QStringLiteral("Show results"), QStringLiteral("of non required strap."), 1, 1);
    ShowLastPersonCheck1 = addCheck(QStringLiteral("Show last person"), QStringLiteral("that tested"), 2, 1);
    TestPasswordCheck1 = addCheck(QStringLiteral("Ask for password"), QStringLiteral("before each test"), 3, 1);
    BlinkIfOkToTestCheck1 = addCheck(QStringLiteral("Blink if OK to test"), {}, 4, 1);
    EightBitAsciiCheck1 = addCheck(QStringLiteral("Meter type"), {}, 5, 1);
    layout->addLayout(options);

    const OkCancelButtons buttons = AddOkCancelButtons(layout, this);
    OKBut = buttons.ok;
    CancelBut = buttons.cancel;
}

void SelConfigForm::showFields(const IdentificationFields& f)
{
    // The device comes from m_setup, not from f, and indexes Option unchecked, so it must be 0 to
    // 6.
    Option[size_t(m_setup.device())]->setChecked(true);
    NoNumbersCheck1->setChecked(f.NoNumbers);
    NoMonitorCheckBox1->setChecked(f.NoMonitor);
    NoKeyboardCheckBox1->setChecked(f.NoKeyboard);
    SimulateModeCheckBox1->setChecked(f.SimulateMode);
    EmployeeSelfChangeCheck1->setChecked(f.EmployeeSelfChange);
    ShowNonRequiredStrapCheck1->setChecked(f.ShowNonRequiredStrap);
    ShowLastPersonCheck1->setChecked(f.ShowLastPerson);
    TestPasswordCheck1->setChecked(f.TestPassword);
    SharedComPortCheck1->setChecked(f.SharedComPort);
    BlinkIfOkToTestCheck1->setChecked(m_setup.blinkIfOkToTest());
    // A negative Mode leaves every mode button unchecked; otherwise Mode must be below 5.
    if (f.Mode >= 0)
        Identify[size_t(f.Mode)]->setChecked(true);
}

IdentificationFields SelConfigForm::fields() const
{
    // Members not set below keep IdentificationFields' defaults, and Mode keeps its default when
    // no mode button is checked.
    IdentificationFields f;
    f.NoNumbers = NoNumbersCheck1->isChecked();
    f.NoMonitor = NoMonitorCheckBox1->isChecked();
    f.NoKeyboard = NoKeyboardCheckBox1->isChecked();
    f.SimulateMode = SimulateModeCheckBox1->isChecked();
    f.EmployeeSelfChange = EmployeeSelfChangeCheck1->isChecked();
    f.ShowNonRequiredStrap = ShowNonRequiredStrapCheck1->isChecked();
    f.ShowLastPerson = ShowLastPersonCheck1->isChecked();
    f.TestPassword = TestPasswordCheck1->isChecked();
    f.SharedComPort = SharedComPortCheck1->isChecked();
    for (size_t mode = 0; mode < Identify.size(); ++mode) {
        if (Identify[mode]->isChecked())
            f.Mode = int(mode);
    }
    return f;
}

// The device reaches m_setup here, at the click, rather than through fields() at OK.
void SelConfigForm::Option_Click(qint16 device)
{
    m_setup.deviceClicked(device);
}

void SelConfigForm::EditReaderBut1_Click()
{
    // Stack-local: RunModal returns only after the reader window has closed.
    ConFigReaderForm reader(m_program);
    RunModal(reader, this);
}

void SelConfigForm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpReaderPath, QStringLiteral("Reader Help"));
}

void SelConfigForm::OKBut_Click()
{
    // The window stays open for the correction; Cancel would put everything back.
    if (const std::optional<QString> warning = m_setup.ok(fields())) {
        // Returning before accept() leaves the window open, with every control as the user left
        // it.
        m_program.ui.messageBox(*warning, BoxButtons::Ok);
        return;
    }
    accept();
}

void SelConfigForm::CancelBut_Click()
{
    reject();
}

// Cancel calls this directly, and QDialog also routes Esc and the close button through reject(),
// so cancel() runs on every way out except OK.
void SelConfigForm::reject()
{
    m_setup.cancel();
    QDialog::reject();
}

void SelConfigForm::Form_DblClick()
{
    // Enables every mode, including those that modeAlwaysOffered left disabled; nothing here
    // disables them again while the window is open.
    for (size_t mode = 0; mode < Identify.size(); ++mode)
        Identify[mode]->setEnabled(true);
}

void SelConfigForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    Form_DblClick();
    QDialog::mouseDoubleClickEvent(event);
}

bool ShowSelConfigForm(Program& program, const ShowInViewer& viewer, QWidget* parent)
{
    // The parent goes to RunModal rather than to the constructor; the window is destroyed when
    // this function returns.
    SelConfigForm window(program, viewer);
    return RunModal(window, parent) == QDialog::Accepted;
}

}  // namespace korvale
