/*
 * Builds the names database setup dialog: twelve text rows, four usage choices, a login time-out
 * box, two transfer buttons and OK, Cancel and Help. Form_Load fills every widget from the
 * program's settings. OK writes the texts, usage and time-out back into those settings, showing
 * each notice in its own box, then calls enableMenues and accepts. Import and Export first store
 * the texts, so the remote transfer runs with what is typed, and then ask before calling the
 * remote database. The order of texts() ties each box to a position in NamesDbTexts.
 */
#include "remotedb/ui/DbForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"
#include "common/ui/WrappedCaption.h"

#include "common/HelpFile.h"
#include "common/NumberText.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"
#include "remotedb/NamesDbSetup.h"
#include "remotedb/ui/SetupFormParts.h"
#include "station/RemoteNamesDatabase.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvale {

DbForm::DbForm(Program& program, RemoteNamesDatabase& remote, ShowInViewer viewer,
               std::function<void()> enableMenues, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_remote(remote)
    , m_viewer(std::move(viewer))
    , m_enableMenues(std::move(enableMenues))
{
    setWindowTitle(QStringLiteral("Names Data Base Setup Window"));

    auto* fields = new QGridLayout;
    // Each call appends a label and box in the next grid row and sets the member pointer, so the
    // order of calls is the order on screen.
    const auto row = [&](QLineEdit*& box, const char* label) { box = AddTextRow(fields, label); };
    row(RemoteDbConnectStringText, "Connect string");
    // Placed in column 1 of a fresh row, the note sits under the connect string box rather than
    // beside a label.
    fields->addWidget(new PlainLabel(QStringLiteral("Can leave connect string blank if data base does not exist.")),
                      fields->rowCount(), 1);
    row(SqlReadText, "SQL read prefix");
    row(SqlWriteText, "SQL write prefix");
    row(SqlDeleteText, "SQL delete prefix");
    row(LastNameText, "Last name field");
    row(FirstNameText, "First name field");
    row(BadgeText, "Badge field");
    row(GroupText, "Group field");
    row(IdText, "Id field");
    row(WristUsedText, "aux Wrist used field");
    row(FootUsedText, "aux Foot used field");
    row(CertificationExpirationText, "aux Cert expire field");

    auto* usage = new QGroupBox(QStringLiteral("Usage"));
    auto* usageLayout = new QVBoxLayout(usage);
    UsageRadio1 = new QRadioButton(QStringLiteral(
        "Only read the name from the remote data base if it is not in the Names,txt file, then add it to the "
        "names.txt file."));
    UsageRadio2 = new QRadioButton(
        QStringLiteral("Only read the name from the remote data base, never from the names.txt file."));
    UsageRadio3 = new QRadioButton(QStringLiteral(
        "Import the remote data base to the names.txt file on bootup.  Always try reading the name from the remote "
        "database but use the names.txt file if the database is unavailable."));
    UsageRadio4 = new QRadioButton(
        QStringLiteral("Never read the name from the remote data base, always use the names.txt file."));
    // Each button stands beside its own caption, so the group keeps them exclusive.
    auto* usageGroup = new QButtonGroup(usage);
    for (QRadioButton* radio : {UsageRadio1, UsageRadio2, UsageRadio3, UsageRadio4}) {
        usageGroup->addButton(radio);
        usageLayout->addWidget(WithWrappedCaption(radio, radio->text()));
    }

    TimeoutText = new QLineEdit;
    auto* timeout = new QHBoxLayout;
    timeout->addWidget(new PlainLabel(QStringLiteral("Max database login secs")));
    timeout->addWidget(TimeoutText);
    timeout->addWidget(new PlainLabel(QStringLiteral("Note: some operating system may have an 8 sec min")));

    OKBut = new QPushButton(QStringLiteral("OK"));
    CancelBut = new QPushButton(QStringLiteral("Cancel"));
    HelpBut = new QPushButton(QStringLiteral("Help"));
    ImportNamesBut = new QPushButton(QStringLiteral("Import names.txt file from remote database"));
    ExportNamesBut = new QPushButton(QStringLiteral("Export names.txt file to remote database"));
    auto* transfers = new QHBoxLayout;
    transfers->addWidget(ImportNamesBut);
    transfers->addWidget(ExportNamesBut);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);
    buttons->addWidget(HelpBut);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(usage);
    layout->addLayout(timeout);
    layout->addLayout(transfers);
    layout->addLayout(buttons);

    connect(OKBut, &QPushButton::clicked, this, &DbForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &DbForm::CancelBut_Click);
    connect(HelpBut, &QPushButton::clicked, this, &DbForm::HelpBut_Click);
    connect(ImportNamesBut, &QPushButton::clicked, this, &DbForm::ImportNamesBut_Click);
    connect(ExportNamesBut, &QPushButton::clicked, this, &DbForm::ExportNamesBut_Click);
    FitToDesktop(this);
}

// FillBoxes and TextsOfBoxes pair boxes and texts by index, so this order must match the positions
// NamesDbTexts uses; index 0 is the connect string.
std::array<QLineEdit*, 12> DbForm::texts() const
{
    return {RemoteDbConnectStringText, SqlReadText, SqlWriteText,  SqlDeleteText, LastNameText,  FirstNameText,
            BadgeText,                 GroupText,   IdText,        WristUsedText, FootUsedText,  CertificationExpirationText};
}

UsageButtons DbForm::usageButtons() const
{
    // Index 0 to 3 stand for usages 1 to 4 in CheckUsage and CheckedUsage.
    return {UsageRadio1, UsageRadio2, UsageRadio3, UsageRadio4};
}

void DbForm::Form_Load()
{
    const NamesDbTexts values = NamesDbTextsOf(m_program.settings);
    FillBoxes(texts(), values);
    // A stored usage of 2 checks UsageRadio2; a stored 0 or 7 falls outside 1 to 3 and checks
    // UsageRadio4.
    CheckUsage(usageButtons(), m_program.settings.NamesDbUsage);
    TimeoutText->setText(SignedNumberText(m_program.settings.DbLoginTimeout));
}

void DbForm::storeTexts()
{
    // Every notice StoreNamesDbTexts returns gets its own OK box, one after another, before the
    // caller goes on.
    const NamesDbTexts values = TextsOfBoxes(texts());
    for (const QString& notice : StoreNamesDbTexts(m_program.settings, values))
        m_program.ui.messageBox(notice, BoxButtons::Ok);
}

void DbForm::OKBut_Click()
{
    // The texts go in first, then the usage and time-out, so each store's notices appear in that
    // order.
    storeTexts();
    // If none of the first three buttons is checked, this gives 4.
    const int usage = CheckedUsage(usageButtons());
    const QString notice = StoreNamesDbChoices(m_program.settings, usage, TimeoutText->text());
    if (!notice.isEmpty())
        m_program.ui.messageBox(notice, BoxButtons::Ok);
    // This runs after the usage is stored, so the menus follow the new choice; an empty function
    // is skipped.
    if (m_enableMenues)
        m_enableMenues();
    // The usage is checked after storing, so the reboot notice follows the choice just made, not
    // the one loaded.
    if (m_program.settings.NamesDbUsage == NamesUsage::DatabaseFirst)
        m_program.ui.messageBox(RebootNotice, BoxButtons::Ok);
    accept();
}

void DbForm::CancelBut_Click()
{
    // Cancel does not undo texts that an earlier Import or Export already stored in the settings.
    reject();
}

void DbForm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpNamesDbPath, QStringLiteral("Remote Data Base Help"));
}

void DbForm::ExportNamesBut_Click()
{
    // Storing first means ExportQuestion, built from the settings, and the export both see the
    // boxes' current texts; answering No still leaves them stored.
    storeTexts();
    if (m_program.ui.messageBox(ExportQuestion(m_program.settings), BoxButtons::YesNo) == BoxAnswer::Yes)
        m_remote.ExportNamesToRemoteDb();
}

void DbForm::ImportNamesBut_Click()
{
    storeTexts();
    // Unlike the export question, ImportQuestion is fixed text that is not built from the
    // settings.
    if (m_program.ui.messageBox(ImportQuestion, BoxButtons::YesNo) == BoxAnswer::Yes)
        m_remote.ImportNamesFromRemoteDb();
}

void ShowDbForm(Program& program, RemoteNamesDatabase& remote, const ShowInViewer& viewer,
                const std::function<void()>& enableMenues, QWidget* parent)
{
    // The form has no parent here; RunModal places it over `parent`. Form_Load runs first so the
    // window opens showing the stored values.
    DbForm form(program, remote, viewer, enableMenues);
    form.Form_Load();
    RunModal(form, parent);
}

}  // namespace korvale
