/*
 * Builds the test-results database setup dialog: seventeen text rows, four usage buttons, Import,
 * Export and Delete actions, and OK, Cancel and Help. Form_Load fills the widgets from the
 * settings and enables Delete and Export according to them. OK stores the texts and usage, then
 * calls enableMenues and accepts. Each action first needs Yes answers, then works with the
 * settings as stored, not the boxes. While it runs, a TransferShown disables the window and shows
 * its progress in the shared transfer dialog.
 */
#include "remotedb/ui/DbLogFrm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/WindowSizing.h"

#include "common/HelpFile.h"
#include "common/Program.h"
#include "common/TestLog.h"
#include "platform/UserInteraction.h"
#include "remotedb/LogImport.h"
#include "remotedb/RemoteSql.h"
#include "remotedb/ResultsDbSetup.h"
#include "remotedb/ui/SetupFormParts.h"
#include "remotedb/ui/TransferProgressDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korvale {

namespace {

// A transfer's progress in the dialog the remote transfers share, ended when the transfer is.
// The window takes no clicks meanwhile: the station's events run while the database is waited
// for, and a second transfer or OK must not start inside the first.
class TransferShown {
public:
    // The window is disabled for as long as this object lives, so the end of the enclosing scope,
    // by any return, ends the transfer's showing.
    TransferShown(QWidget* window, QString label)
        : m_window(window)
        , m_show(MakeTransferProgressDialog(window))
        , m_label(std::move(label))
    {
        m_window->setEnabled(false);
    }
    ~TransferShown()
    {
        // One of one is a known total reached, which the transfer dialog takes as the end: it
        // clears its state and resets its dialog before the window is re-enabled.
        m_show(m_label, 1, 1);
        m_window->setEnabled(true);
    }
    TransferShown(const TransferShown&) = delete;
    TransferShown& operator=(const TransferShown&) = delete;

    // Adapts the two-number LogTransferProgress to the label-taking TransferProgress; the lambda
    // captures this, so it must not be called after this object is gone.
    LogTransferProgress progress()
    {
        return [this](qint64 done, qint64 total) { m_show(m_label, done, total); };
    }

private:
    // Not owned; it must outlive this object, which re-enables it on destruction.
    QWidget* m_window;
    // Made anew for each TransferShown, so each transfer gets its own dialog state.
    TransferProgress m_show;
    QString m_label;
};

}  // namespace

DbLogFrm::DbLogFrm(Program& program, ShowInViewer viewer, std::function<void()> enableMenues, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
    , m_enableMenues(std::move(enableMenues))
{
    setWindowTitle(QStringLiteral("Test Results data base configuration form"));

    auto* fields = new QGridLayout;
    // As in the names form, each call adds the next grid row and sets the member.
    const auto row = [&](QLineEdit*& box, const char* label) { box = AddTextRow(fields, label); };
    row(RemoteDbConnectStringText, "Connect string");
    row(SqlWriteText, "SQL write prefix");
    row(SqlReadText, "SQL read prefix");
    row(SqlDeleteText, "SQL delete prefix");
    row(DateTimeText, "DateTime field");
    row(LastNameText, "Last name field (optional)");
    row(FirstNameText, "First name field (optional)");
    row(GroupText, "Group field");
    row(IdText, "Id field");
    row(WristStatText, "WristStat field");
    row(LeftFootStatText, "LeftFoot Stat field");
    row(RightFootStatText, "RightFoot Stat field");
    row(WristResText, "WristRes field (opt)");
    row(LeftFootResText, "LeftFoot Res field (opt)");
    row(RightFootResText, "RightFoot Res field (opt)");
    row(StationIdText, "Station ID (opt)");
    row(GmtDiffText, "GMT time difference (opt)");

    auto* usage = new QGroupBox(QStringLiteral("Usage"));
    auto* usageLayout = new QVBoxLayout(usage);
    UsageRadio1 = new QRadioButton(QStringLiteral("Add test data to log.txt file and remote data base"));
    UsageRadio2 = new QRadioButton(QStringLiteral("Add test data to remote data base only"));
    UsageRadio3 = new QRadioButton(QStringLiteral(
        "Add test data to remote data base only, but use Log.txt as a buffer if remote data base is not available"));
    UsageRadio4 = new QRadioButton(QStringLiteral("Add test data to log.txt file only"));
    for (QRadioButton* radio : {UsageRadio1, UsageRadio2, UsageRadio3, UsageRadio4})
        usageLayout->addWidget(radio);

    OKBut = new QPushButton(QStringLiteral("OK"));
    CancelBut = new QPushButton(QStringLiteral("Cancel"));
    HelpBut = new QPushButton(QStringLiteral("Help"));
    ImportDataBut = new QPushButton(QStringLiteral("Import data from remote data base"));
    ExportDataBut = new QPushButton(QStringLiteral("Export data to remote data base"));
    DeleteRemoteDataBut = new QPushButton(QStringLiteral("Delete data from remote data base"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(ImportDataBut);
    actions->addWidget(ExportDataBut);
    actions->addWidget(DeleteRemoteDataBut);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OKBut);
    buttons->addWidget(CancelBut);
    buttons->addWidget(HelpBut);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(usage);
    layout->addLayout(actions);
    layout->addLayout(buttons);

    connect(OKBut, &QPushButton::clicked, this, &DbLogFrm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &DbLogFrm::CancelBut_Click);
    connect(HelpBut, &QPushButton::clicked, this, &DbLogFrm::HelpBut_Click);
    connect(DeleteRemoteDataBut, &QPushButton::clicked, this, &DbLogFrm::DeleteRemoteDataBut_Click);
    connect(ExportDataBut, &QPushButton::clicked, this, &DbLogFrm::ExportDataBut_Click);
    connect(ImportDataBut, &QPushButton::clicked, this, &DbLogFrm::ImportDataBut_Click);
    FitToDesktop(this);
}

// Pairs by index with ResultsDbTexts in FillBoxes and TextsOfBoxes; here the write prefix comes
// before the read prefix, matching the rows on screen.
std::array<QLineEdit*, 17> DbLogFrm::texts() const
{
    return {RemoteDbConnectStringText, SqlWriteText,      SqlReadText,       SqlDeleteText,   DateTimeText,
            LastNameText,              FirstNameText,     GroupText,         IdText,          WristStatText,
            LeftFootStatText,          RightFootStatText, WristResText,      LeftFootResText, RightFootResText,
            StationIdText,             GmtDiffText};
}

// Only an explicit Yes counts; closing the box or No gives false. The title is empty unless one is
// passed.
bool DbLogFrm::askYes(const QString& question, const QString& title)
{
    return m_program.ui.messageBox(question, BoxButtons::YesNo, BoxIcon::None, title) == BoxAnswer::Yes;
}

// Built fresh at each call from the program's current settings, login and messages.
RemoteResultTarget DbLogFrm::target()
{
    return {m_program.settings, m_program.login, m_program.messages()};
}

UsageButtons DbLogFrm::usageButtons() const
{
    return {UsageRadio1, UsageRadio2, UsageRadio3, UsageRadio4};
}

void DbLogFrm::Form_Load()
{
    const ResultsDbTexts values = ResultsDbTextsOf(m_program.settings);
    FillBoxes(texts(), values);
    // Delete can be clicked only when the stored settings allow it; the click handler checks the
    // delete prefix again.
    DeleteRemoteDataBut->setEnabled(ResultsDeleteEnabled(m_program.settings));
    // In buffer mode every test sends the log and drops what it sent; a second export here
    // could drop lines between its count and its question that it never sent.
    ExportDataBut->setEnabled(m_program.settings.LogDbUsage != LogUsage::Buffer);
    // As in the names form, a stored usage outside 1 to 3 checks the fourth button.
    CheckUsage(usageButtons(), m_program.settings.LogDbUsage);
}

void DbLogFrm::OKBut_Click()
{
    // OK reads every box and stores it; the actions below never read the boxes.
    const ResultsDbTexts values = TextsOfBoxes(texts());
    for (const QString& notice : StoreResultsDbTexts(m_program.settings, values))
        m_program.ui.messageBox(notice, BoxButtons::Ok);
    // If none of the first three buttons is checked, this gives 4.
    const int usage = CheckedUsage(usageButtons());
    const QString notice = StoreResultsDbUsage(m_program.settings, usage);
    if (!notice.isEmpty())
        m_program.ui.messageBox(notice, BoxButtons::Ok);
    // Called after the usage is stored so the menus follow it; an empty function is skipped.
    if (m_enableMenues)
        m_enableMenues();
    accept();
}

void DbLogFrm::CancelBut_Click()
{
    reject();
}

void DbLogFrm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.HelpResultsDbPath,
                 QStringLiteral("Remote Test Storage Data Base Help"));
}

void DbLogFrm::DeleteRemoteDataBut_Click()
{
    // Without a delete statement, only the notice is shown and no question is asked.
    if (!ResultsDeleteStatementSet(m_program.settings)) {
        m_program.ui.messageBox(QStringLiteral("The Sql deletion prefix is not set"), BoxButtons::Ok);
        return;
    }
    // Every question in turn must be answered Yes; the first No ends the click with nothing
    // deleted.
    for (const QString& question : ResultsDeleteQuestions) {
        if (!askYes(question))
            return;
    }
    Settings& settings = m_program.settings;
    // Declared before the statement runs, so the window stays disabled during ExecuteRemoteSql and
    // is re-enabled when the function returns.
    TransferShown shown(this, QStringLiteral("Deleting the remote test data"));
    ExecuteRemoteSql(settings.RemoteDbLogConnectString, settings.RemoteDbLogSqlDeletePrefix, RemoteDbTimeout(settings),
                     m_program.login, m_program.messages());
}

void DbLogFrm::ExportDataBut_Click()
{
    if (!askYes(QStringLiteral("Append the Log.txt file data to the remote data base?")))
        return;
    // Stays 0 if the export sends nothing, which the check below relies on.
    qint32 sent = 0;
    {
        TransferShown shown(this, QStringLiteral("Lines of Log.txt sent"));
        sent = ExportLogToRemoteDb(target(), m_program.testLog(), shown.progress());
    }
    // With nothing sent, only the notice appears and Log.txt is left whole.
    if (sent == 0) {
        m_program.ui.messageBox(QStringLiteral("No lines were transferred"), BoxButtons::Ok);
        return;
    }
    if (askYes(QStringLiteral("Remove the transferred lines from the Log.txt file?")))
        DropLeadingLogLines(m_program.testLog(), m_program.messages(), sent);
}

void DbLogFrm::ImportDataBut_Click()
{
    // Both questions must be answered Yes before anything is read; either No ends the click.
    if (!askYes(QStringLiteral("Warning, this will delete all the presently logged data from the log.txt file and "
                               "replace it with data from the remote data base.  Are you sure you want to delete the "
                               "log.txt file?"),
                QStringLiteral("Delete log.txt file?")))
        return;
    if (!askYes(QStringLiteral("Are you positive you want to delete the log.txt file?"),
                QStringLiteral("Delete local log data?")))
        return;
    // Lives until the function returns, covering the whole import.
    TransferShown shown(this, QStringLiteral("Rows read into Log.txt"));
    ImportLogFromRemoteDb(target(), m_program.testLog(), shown.progress());
}

void ShowDbLogFrm(Program& program, const ShowInViewer& viewer, const std::function<void()>& enableMenues,
                  QWidget* parent)
{
    // Made without a parent; RunModal places it over `parent` after Form_Load has filled it.
    DbLogFrm form(program, viewer, enableMenues);
    form.Form_Load();
    RunModal(form, parent);
}

}  // namespace korvale
