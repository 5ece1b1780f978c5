/*
 * Shows the directories dialog, filled from DirectoryFieldsOf for the settings and the program
 * folder. OK reads the four boxes and two lock checks, stores them with StoreDirectories inside
 * StoreSetupWindow, then writes the settings file, reads it back and reloads the names file before
 * closing. ShowDirForm runs the dialog modally.
 */
#include "setup/ui/DirForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/NamesFile.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "setup/Directories.h"
#include "setup/ui/SetupWindowOk.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvale {

DirForm::DirForm(Program& program, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
{
    setWindowTitle(QStringLiteral("Directories"));
    auto* layout = new QGridLayout(this);
    NoteLabel = new PlainLabel(QStringLiteral("Normally these are left blank to use the local directory on this computer."), this);
    // The note spans both grid columns across the top.
    layout->addWidget(NoteLabel, 0, 0, 1, 2);
    const auto addBox = [&](const QString& label, int row) {
        auto* box = new QLineEdit(this);
        auto* boxLabel = new PlainLabel(label, this);
        boxLabel->setBuddy(box);
        layout->addWidget(boxLabel, row, 0);
        layout->addWidget(box, row, 1);
        return box;
    };
    NamesText = addBox(QStringLiteral("Names data file Names.txt"), 1);
    LogText = addBox(QStringLiteral("Measurement data file Log.txt"), 2);
    ReportTxtText = addBox(QStringLiteral("Report .txt files"), 3);
    ReportCSVText = addBox(QStringLiteral("Report .csv  files"), 4);
    LockLogCheck = new QCheckBox(QStringLiteral("Lock Log.txt file access when writing"), this);
    layout->addWidget(LockLogCheck, 5, 1);
    LockNamesCheck = new QCheckBox(QStringLiteral("Lock Names.txt file access when writing"), this);
    // The names lock box is hidden but still loaded and read on OK, so its stored value passes
    // through unchanged.
    LockNamesCheck->hide();
    layout->addWidget(LockNamesCheck, 6, 1);
    OKBut = new QPushButton(QStringLiteral("OK"), this);
    CancelBut = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(OKBut, 7, 0);
    layout->addWidget(CancelBut, 7, 1, Qt::AlignLeft);

    const DirectoryFields f = DirectoryFieldsOf(program.settings, program.files.ProgramDir);
    NamesText->setText(f.Names);
    LogText->setText(f.Log);
    ReportTxtText->setText(f.ReportTxt);
    ReportCSVText->setText(f.ReportCsv);
    LockLogCheck->setChecked(f.LockLog);
    LockNamesCheck->setChecked(f.LockNames);

    connect(OKBut, &QPushButton::clicked, this, &DirForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &DirForm::CancelBut_Click);
    FitToDesktop(this);
}

void DirForm::OKBut_Click()
{
    DirectoryFields f;
    f.Names = NamesText->text();
    f.Log = LogText->text();
    f.ReportTxt = ReportTxtText->text();
    f.ReportCsv = ReportCSVText->text();
    f.LockLog = LockLogCheck->isChecked();
    f.LockNames = LockNamesCheck->isChecked();
    // A failed store keeps the dialog open, and no file is written or read.
    if (!StoreSetupWindow(*this, m_program, [&] { return StoreDirectories(m_program.settings, f); }))
        return;

    // A failed write reports itself; the settings are read back either way, as they now stand on disk.
    WriteSettingsFile(m_program.settingsStore());
    // The settings are read back before the names file, so the names come from the folders just
    // read.
    ReadSettingsFile(m_program);
    ReadNamesFile(m_program.names(), m_program.messages());
    accept();
}

void DirForm::CancelBut_Click()
{
    reject();
}

bool ShowDirForm(Program& program, QWidget* parent)
{
    // Made without a parent; the parent is given to RunModal instead.
    DirForm window(program);
    return RunModal(window, parent) == QDialog::Accepted;
}

}  // namespace korvale
