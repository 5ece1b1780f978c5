/*
 * Builds the general setup dialog and fills its controls from a GeneralSetup made from the
 * program's settings and edition. On OK it reads the controls back into a GeneralSetupFields
 * record. That record is stored through m_setup.ok inside StoreSetupWindow. applyAtOnce then
 * pushes the meter control line, the screen saver state and the background colour to the main
 * window through the ConfigformMainWindow link. ShowConfigform builds that link from the NameForm
 * and runs the dialog modally. The local FormGrid places two independent columns of labelled
 * controls, each with an optional wrapped note under it.
 */
#include "setup/ui/Configform.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/HelpFile.h"
#include "common/Program.h"
#include "platform/ScreenSaver.h"
#include "platform/SerialPort.h"
#include "setup/ui/SetupWindowOk.h"
#include "station/ui/NameForm.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace korvale {

namespace {

// Two columns of labelled boxes and check boxes, then the buttons. A note stands under its
// box and wraps there, which keeps the window narrow enough for a small screen.
class FormGrid {
public:
    // Constructing the grid with the parent widget makes it that widget's layout, so one FormGrid
    // serves the whole dialog.
    explicit FormGrid(QWidget* parent)
        : m_parent(parent)
        , m_layout(new QGridLayout(parent))
    {
    }

    // A line edit in the widget cell of the column, with its label to the left and its note, if
    // any, on the row below.
    QLineEdit* box(int column, const QString& label, const QString& note = {})
    {
        auto* edit = new QLineEdit(m_parent);
        add(column, label, edit, note);
        return edit;
    }

    // A check box carries its own caption, so it gets no label and the label cell of its row stays
    // empty.
    QCheckBox* check(int column, const QString& caption, const QString& note = {})
    {
        auto* check = new QCheckBox(caption, m_parent);
        add(column, {}, check, note);
        return check;
    }

    // Column c uses grid column 3c for labels and 3c+1 for widgets, leaving 3c+2 as a gap. For
    // example, column 1 puts labels in grid column 3 and widgets in 4. box(0, "A", "n") on a fresh
    // grid puts the label at (0,0), the edit at (0,1) and the note at (1,1), and leaves the
    // column's next row at 2.
    void add(int column, const QString& label, QWidget* widget, const QString& note = {})
    {
        // column must be 0 or 1, the two entries of m_rows. The reference makes the increments
        // below advance that column's own counter.
        int& row = m_rows[column];
        if (!label.isEmpty()) {
            auto* boxLabel = new PlainLabel(label, m_parent);
            boxLabel->setBuddy(widget);
            m_layout->addWidget(boxLabel, row, 3 * column);
        }
        m_layout->addWidget(widget, row, 3 * column + 1);
        ++row;
        if (!note.isEmpty()) {
            auto* noteLabel = new PlainLabel(note, m_parent);
            noteLabel->setWordWrap(true);
            m_layout->addWidget(noteLabel, row, 3 * column + 1);
            ++row;
        }
    }

    // The first row below both columns, so whatever is placed there sits under the longer one.
    int nextRow() const { return std::max(m_rows[0], m_rows[1]); }
    QGridLayout* layout() const { return m_layout; }

private:
    QWidget* m_parent;
    QGridLayout* m_layout;
    // Next free grid row of each column; the columns grow independently.
    int m_rows[2] = {0, 0};
};

QPushButton* makeButton(QWidget* parent, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    // Enter in a box must not press a button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

Configform::Configform(Program& program, ConfigformMainWindow mainWindow, ShowInViewer viewer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_mainWindow(std::move(mainWindow))
    , m_viewer(std::move(viewer))
    , m_setup(program.settings, program.edition)
{
    setWindowTitle(QStringLiteral("Configuration Window"));
    createControls();
    // The controls must exist before their values are set, so this runs after createControls.
    showFields(m_setup.loaded());
    // The enabled state comes from the setup object and is set only here, not from the loaded
    // field values.
    HideTitleOnBootCheck->setEnabled(m_setup.hideTitleEnabled());

    connect(OKBut, &QPushButton::clicked, this, &Configform::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &Configform::CancelBut_Click);
    connect(HelpBut, &QPushButton::clicked, this, &Configform::HelpBut_Click);
    connect(ChangeFontNameBut, &QPushButton::clicked, this, &Configform::ChangeFontNameBut_Click);
    // Runs after all controls are laid out, so the sizing works on the finished window.
    FitToDesktop(this);
}

// The call order is the top-to-bottom order of the rows. Column 0 holds the text boxes and the
// font name; column 1 holds the check boxes and the language list.
void Configform::createControls()
{
    FormGrid grid(this);
    CompanyNameTextBox = grid.box(0, QStringLiteral("Company Name:"));
    ComPortTextBox = grid.box(0, QStringLiteral("Comm Port:"), QStringLiteral("( Usually 1-4 depending on which comm board.)"));
    PrinterFontSizeTextBox = grid.box(0, QStringLiteral("Printer Font Size:"),
                                      QStringLiteral("( Typically 7.5 , and set Landscape mode for monthly report.)"));
    // The font name is a label, not a box, so it changes only through ChangeFontNameBut_Click.
    PrinterFontNameLabel = new PlainLabel(this);
    grid.add(0, QStringLiteral("Printer Font Name:"), PrinterFontNameLabel);
    ChangeFontNameBut = makeButton(this, QStringLiteral("Change Font Name"));
    // With no label, the button lands in the widget cell of the row under the font name.
    grid.add(0, {}, ChangeFontNameBut);
    IgnoreWorkGroupTextBox = grid.box(0, QStringLiteral("Ignore workgroup:"),
                                      QStringLiteral("(The workgroup ID that will be ignored by exception reports.)"));
    TagText = grid.box(0, QStringLiteral("Print a tag of type:"), QStringLiteral("(0 for none, 1 for S600, 2 for generic)"));
    PasswordExpirationTimeText =
        grid.box(0, QStringLiteral("Password expire time:"), QStringLiteral("( minutes.  0 = infinite.)"));
    RetestTimeText = grid.box(0, QStringLiteral("Max retest time (secs):"));
    TestTimeText = grid.box(0, QStringLiteral("Max test time:"));
    GoodReadingStayOnTimeText = grid.box(0, QStringLiteral("Good reading time:"));
    AltViewerText = grid.box(0, QStringLiteral("Alt. viewer program"));
    WelcomeText = grid.box(0, QStringLiteral("Welcome message"));
    ScanBadgeText = grid.box(0, QStringLiteral("Scan badge message"));
    StationIdText = grid.box(0, QStringLiteral("Station ID"));
    BackgroundColorText = grid.box(0, QStringLiteral("Color"));

    ExitCheck = grid.check(1, QStringLiteral("Record exit times"));
    AllowOfflineTestingCheck = grid.check(1, QStringLiteral("Allow offline testing"),
                                          QStringLiteral("( Will not charge battery and will allow unauthorized door entry)"));
    ShowFailedExceptionsCheck = grid.check(1, QStringLiteral("Show failures only"), QStringLiteral(" on exception reports."));
    DisableScreenSaverCheck = grid.check(1, QStringLiteral("Disable screen saver"));
    LanguageList = new QListWidget(this);
    grid.add(1, QStringLiteral("Language"), LanguageList);
    MinimizingCheck = grid.check(1, QStringLiteral("Allow minimizing form"));
    ReducingCheck = grid.check(1, QStringLiteral("Allow reducing form"));
    HideTitleOnBootCheck = grid.check(1, QStringLiteral("Hide title form on boot"));
    Format12HrCheck = grid.check(1, QStringLiteral("Use 12Hr format in reports*"));
    DisableWristInReportsCheck = grid.check(1, QStringLiteral("Disable wrist in reports*"));
    DisableLFootInReportsCheck = grid.check(1, QStringLiteral("Disable left foot in reports*"));
    DisableRFootInReportsCheck = grid.check(1, QStringLiteral("Disable right foot in reports*"));

    OKBut = makeButton(this, QStringLiteral("OK"));
    CancelBut = makeButton(this, QStringLiteral("Cancel"));
    HelpBut = makeButton(this, QStringLiteral("Help"));
    // OK and Cancel go under column 0's widget cell and its gap column. Help goes in grid column
    // 4, the widget cell of column 1.
    const int buttonRow = grid.nextRow();
    grid.layout()->addWidget(OKBut, buttonRow, 1);
    grid.layout()->addWidget(CancelBut, buttonRow, 2);
    grid.layout()->addWidget(HelpBut, buttonRow, 4);
}

// Copies each field into its control. The language list is not taken from f but rebuilt from
// m_setup's languages and selected row.
void Configform::showFields(const GeneralSetupFields& f)
{
    CompanyNameTextBox->setText(f.CompanyName);
    ComPortTextBox->setText(f.ComPort);
    PrinterFontSizeTextBox->setText(f.PrinterFontSize);
    PrinterFontNameLabel->setText(f.PrinterFontName);
    IgnoreWorkGroupTextBox->setText(f.IgnoreWorkGroup);
    TagText->setText(f.TagType);
    PasswordExpirationTimeText->setText(f.PasswordExpirationTime);
    RetestTimeText->setText(f.RetestTime);
    TestTimeText->setText(f.TestTime);
    GoodReadingStayOnTimeText->setText(f.GoodReadingStayOnTime);
    ExitCheck->setChecked(f.RecordExitTimes);
    AltViewerText->setText(f.AltViewer);
    WelcomeText->setText(f.Welcome);
    ScanBadgeText->setText(f.ScanBadge);
    AllowOfflineTestingCheck->setChecked(f.AllowOfflineTesting);
    ShowFailedExceptionsCheck->setChecked(f.ShowFailedExceptions);
    DisableScreenSaverCheck->setChecked(f.DisableScreenSaver);
    // Clearing first keeps a repeated call from adding the languages twice.
    LanguageList->clear();
    LanguageList->addItems(m_setup.languages());
    LanguageList->setCurrentRow(m_setup.languageRow());
    MinimizingCheck->setChecked(f.Minimizing);
    ReducingCheck->setChecked(f.Reducing);
    StationIdText->setText(f.StationId);
    HideTitleOnBootCheck->setChecked(f.HideTitleOnBoot);
    Format12HrCheck->setChecked(f.Format12Hr);
    DisableWristInReportsCheck->setChecked(f.DisableWristInReports);
    DisableLFootInReportsCheck->setChecked(f.DisableLFootInReports);
    DisableRFootInReportsCheck->setChecked(f.DisableRFootInReports);
    BackgroundColorText->setText(f.BackgroundColor);
}

// The reverse of showFields. The font name is read from its label, so it is the family last picked
// in the font dialog, or the loaded name.
GeneralSetupFields Configform::fields() const
{
    GeneralSetupFields f;
    f.CompanyName = CompanyNameTextBox->text();
    f.ComPort = ComPortTextBox->text();
    f.PrinterFontSize = PrinterFontSizeTextBox->text();
    f.PrinterFontName = PrinterFontNameLabel->text();
    f.IgnoreWorkGroup = IgnoreWorkGroupTextBox->text();
    f.TagType = TagText->text();
    f.PasswordExpirationTime = PasswordExpirationTimeText->text();
    f.RetestTime = RetestTimeText->text();
    f.TestTime = TestTimeText->text();
    f.GoodReadingStayOnTime = GoodReadingStayOnTimeText->text();
    f.RecordExitTimes = ExitCheck->isChecked();
    f.AltViewer = AltViewerText->text();
    f.Welcome = WelcomeText->text();
    f.ScanBadge = ScanBadgeText->text();
    f.AllowOfflineTesting = AllowOfflineTestingCheck->isChecked();
    f.ShowFailedExceptions = ShowFailedExceptionsCheck->isChecked();
    f.DisableScreenSaver = DisableScreenSaverCheck->isChecked();
    // With no current item, f.Language keeps its default value from GeneralSetupFields.
    if (const QListWidgetItem* selected = LanguageList->currentItem())
        f.Language = selected->text();
    // indexAt(1,1) is the row shown at the top of the list's viewport. LanguageAtTop is true for
    // an empty list, or when the selected row is the one scrolled to the top. For example, with
    // row 0 at the top and row 2 selected, 0 differs from 2 and the flag is false. With no
    // selection, currentRow is -1, which matches no valid row.
    const QModelIndex top = LanguageList->indexAt(QPoint(1, 1));
    f.LanguageAtTop = !top.isValid() || top.row() == LanguageList->currentRow();
    f.Minimizing = MinimizingCheck->isChecked();
    f.Reducing = ReducingCheck->isChecked();
    f.StationId = StationIdText->text();
    f.HideTitleOnBoot = HideTitleOnBootCheck->isChecked();
    f.Format12Hr = Format12HrCheck->isChecked();
    f.DisableWristInReports = DisableWristInReportsCheck->isChecked();
    f.DisableLFootInReports = DisableLFootInReportsCheck->isChecked();
    f.DisableRFootInReports = DisableRFootInReportsCheck->isChecked();
    f.BackgroundColor = BackgroundColorText->text();
    return f;
}

// The lambda lets StoreSetupWindow run the store step and receive its messages, while the full
// result is kept in stored for the steps after it. When StoreSetupWindow returns false, the dialog
// stays open and nothing is applied.
void Configform::OKBut_Click()
{
    GeneralSetupStored stored;
    const auto store = [&] {
        stored = m_setup.ok(fields());
        return stored.messages;
    };
    if (!StoreSetupWindow(*this, m_program, store))
        return;
    // When the stored result reports wristBoxCleared, the box is unticked so the control agrees
    // with that result.
    if (stored.wristBoxCleared)
        DisableWristInReportsCheck->setChecked(false);
    applyAtOnce(stored);
    accept();
}

// Offline testing is read from m_program.settings, not from the check box.
void Configform::applyAtOnce(const GeneralSetupStored& stored)
{
    // The meter sees the control line change and then settle: low when testing offline is allowed.
    AbstractSerialPort* meter = m_mainWindow.meterPort;
    // A missing or closed meter port is skipped.
    if (meter && meter->isOpen()) {
        const bool offline = m_program.settings.AllowOfflineTesting != 0;
        // With offline testing off, the calls run false then true, so the line ends high.
        meter->setDtr(offline);
        meter->setDtr(!offline);
    }

    // Unchanged leaves the screen saver alone, SwitchOff turns it off, and Restore puts back the
    // state recorded in the link when the window was opened.
    switch (stored.screenSaver) {
    case GeneralSetupStored::ScreenSaver::Unchanged:
        break;
    case GeneralSetupStored::ScreenSaver::SwitchOff:
        SetScreenSaverActive(FlagFalse);
        break;
    case GeneralSetupStored::ScreenSaver::Restore:
        SetScreenSaverActive(m_mainWindow.screenSaverWasActive);
        break;
    }

    // An empty callback is skipped.
    if (m_mainWindow.showBackGroundColor)
        m_mainWindow.showBackGroundColor();
}

// Closes without calling m_setup.ok, so nothing typed here is stored.
void Configform::CancelBut_Click()
{
    reject();
}

void Configform::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpConfigPath);
}

// The font dialog starts from the stored settings, not from the boxes. A size typed but not yet
// stored, or a name picked earlier in this window, does not seed it.
void Configform::ChangeFontNameBut_Click()
{
    UserInteraction& ui = m_program.ui;
    ui.messageBox(QStringLiteral("Please enter the printer Font Name (Courier or fixed width font) for the report. "
                                 "Setup printer for landscape mode."),
                  BoxButtons::Ok);
    QFont font(m_program.settings.PrinterFontName);
    // A size of zero or less leaves QFont's default size.
    if (m_program.settings.PrinterFontSize > 0)
        font.setPointSizeF(m_program.settings.PrinterFontSize);
    QFontDialog dialog(font);
    // Only the name is taken; the size stays the one in its box.
    if (RunModal(dialog, this) == QDialog::Accepted)
        PrinterFontNameLabel->setText(dialog.selectedFont().family());
    else
        ui.messageBox(QStringLiteral(" Cancel pressed or error"), BoxButtons::Ok);
}

// The link points at mainWindow's Comm1 and captures mainWindow by reference. Both stay valid
// because the window is local and lives only for RunModal. The screen saver flag is copied as it
// stands at opening.
bool ShowConfigform(NameForm& mainWindow, Program& program, const ShowInViewer& viewer)
{
    ConfigformMainWindow link;
    link.meterPort = &mainWindow.Comm1;
    link.screenSaverWasActive = mainWindow.ScreenSaverWasActive;
    link.showBackGroundColor = [&mainWindow] { mainWindow.showBackGroundColor(); };
    Configform window(program, std::move(link), viewer);
    return RunModal(window, &mainWindow) == QDialog::Accepted;
}

}  // namespace korvale
