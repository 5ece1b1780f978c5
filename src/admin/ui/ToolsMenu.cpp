/*
 * Carries out the administrator's Tools menu commands. Each handler first passes the password
 * gate, then asks any confirming questions, and only then touches the names file, the log, the
 * operations file or the remote-database transfers. Handlers that change the names file read it
 * back afterwards, so the table in memory matches the file. InstallToolsMenu creates one ToolsMenu
 * owned by the name form and binds each fixed menu item to its handler. It binds the three
 * remote-database items only when their transfer callback is set.
 */
#include "admin/ui/ToolsMenu.h"

#include "admin/ToolsFiles.h"
#include "admin/ui/LogSortForm.h"
#include "admin/ui/NamesForm.h"
#include "common/AdminGate.h"
#include "common/LogRepair.h"
#include "common/MessageWindow.h"
#include "common/NamesDistribution.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/NamesSort.h"
#include "common/Program.h"
#include "platform/Clock.h"
#include "platform/FileLock.h"
#include "platform/FolderLookup.h"
#include "station/ui/NameForm.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace korvale {

namespace {

// A remote delete statement at least this long empties the remote table before an export.
constexpr qsizetype ReplacingDeleteLength = 10;

}  // namespace

ToolsMenu::ToolsMenu(Program& program, QWidget* window, ToolsTransfers transfers, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_window(window)
    , m_transfers(std::move(transfers))
{
}

bool ToolsMenu::passGate()
{
    // A zero from CheckPassWord means the gate was not passed; every handler then returns without
    // doing anything.
    return CheckPassWord(m_program.adminSession()) != 0;
}

bool ToolsMenu::askYesNo(const QString& question, const QString& title)
{
    // Any answer other than Yes counts as No.
    return m_program.ui.messageBox(question, BoxButtons::YesNo, BoxIcon::None, title) == BoxAnswer::Yes;
}

void ToolsMenu::tell(const QString& text)
{
    m_program.ui.messageBox(text, BoxButtons::Ok);
}

void ToolsMenu::mnuBackupNames_Click()
{
    if (!passGate())
        return;
    // BusyCursor keeps the busy cursor until the handler returns.
    const BusyCursor busy(m_program.ui);
    BackupNamesFile(m_program.names(), m_program.messages());
}

void ToolsMenu::mnuGetNames_Click()
{
    if (!passGate())
        return;
    const BusyCursor busy(m_program.ui);
    // The combine rewrote the names file, so the table is read again after its window closes.
    ShowNamesForm(m_program, m_window);
    ReadNamesFile(m_program.names(), m_program.messages());
}

void ToolsMenu::mnuSortNamesFile_Click()
{
    if (!passGate())
        return;
    // The sorted file is read back so the table in memory takes the new order.
    SortNamesFile(m_program.names(), m_program.messages());
    ReadNamesFile(m_program.names(), m_program.messages());
}

void ToolsMenu::mnuSendNames_Click()
{
    if (!passGate())
        return;
    if (askYesNo(QStringLiteral("Are you sure you want to send the user information in the server Names.txt file to "
                                "all all the test stations?")))
        SendNamesFileToStations(m_program.names(), m_program.messages());
}

void ToolsMenu::mnuFixLog_Click()
{
    if (!passGate())
        return;
    if (askYesNo(QStringLiteral("This will repair the log.txt file.  It will place the entries in correct chronological "
                                "order and remove duplicat entries.  You should back it up first.  Procede?")))
        RepairLogFile(m_program.testLog(), m_program.messages());
}

void ToolsMenu::mnuResetLog_Click()
{
    if (!passGate())
        return;
    // Cancel gives no value. Cancel, an empty name and a name that resolves to the log itself all
    // end with "Please choose another name."
    const std::optional<QString> typed = m_program.ui.inputBox(QStringLiteral("Name of file to copy Log.txt to: "),
                                                               QStringLiteral("Name of Log.txt backup file"),
                                                               QStringLiteral("LOG2.TXT"));
    const QString log = resolveFilePath(m_program.files.LogFilePath);
    const QString backup = typed && !typed->isEmpty() ? BackupFilePath(*typed, m_program.files.ProgramDir) : QString();
    // A copy over the log itself would leave no copy once the log is deleted.
    if (backup.isEmpty() || IsSameFile(backup, log)) {
        tell(QStringLiteral("Please choose another name."));
        return;
    }
    const QString notCopied = QStringLiteral(" The log file was not copied due to an error, so the file will not be reset.");
    // The first copy is made before the question, so a missing log or a failed copy ends the
    // command without asking.
    if (!QFileInfo::exists(log) || !CopyNamesFile(log, backup, nullptr)) {
        tell(notCopied);
        return;
    }
    if (!askYesNo(QStringLiteral("Reset the logging file Log.txt?")))
        return;
    // Tests went on while the question was open: the copy is made again under the log's lock,
    // right before the log goes, so none of their lines is lost.
    const FileWriteLock lock(log, m_program.clock);
    // If the lock cannot be taken, the log stays in place and the message says so.
    if (!lock.isLocked() || !CopyNamesFile(log, backup, nullptr)) {
        tell(notCopied);
        return;
    }
    // The lock is still held while the log is removed, so no test can write to it between the
    // second copy and the removal.
    if (!QFile::remove(log))
        tell(QStringLiteral(" The log file was not reset (i.e. not deleted)."));
}

void ToolsMenu::mnuResetSickTime_Click()
{
    if (!passGate())
        return;
    if (!askYesNo(QStringLiteral("Reset all employees sick and vacation time for the rest of the year?")))
        return;
    if (!askYesNo(QStringLiteral(
            "Are you absolutely sure you want to loose all employees sick and vacation time for the rest of the year? "
            "You may want to finish generating any reports you need for last year first, or you might want to back up "
            "the Names.txt file first in case you ever need to generate any reports for last year.")))
        return;
    const BusyCursor busy(m_program.ui);
    // ResetLeaveAfter is given today's day of the year, for example 32 on the first of February.
    // If the write fails, the file is not read back.
    if (WriteNamesFile(m_program.names(), m_program.messages(), ResetLeaveAfter(m_program.clock.today().dayOfYear())))
        ReadNamesFile(m_program.names(), m_program.messages());
}

void ToolsMenu::mnuResetErrorFile_Click()
{
    if (!passGate())
        return;
    const QString operations = resolveFilePath(m_program.files.OperationFilePath);
    if (!QFileInfo::exists(operations)) {
        tell(QStringLiteral(" The file ") + m_program.files.OperationFilePath + QStringLiteral(" was not found."));
        return;
    }
    if (!askYesNo(QStringLiteral("Are you sure you want to clear the operation messages file?")))
        return;
    const std::optional<QString> typed = m_program.ui.inputBox(
        QStringLiteral("Type the name of the Operations.txt backup file, or press cancel for no backup."),
        QStringLiteral("Name of file to copy Operations.txt to: "), QStringLiteral("Operations2.TXT"));
    // Cancel or an empty name skips the backup, but the file is still cleared.
    if (typed && !typed->isEmpty()) {
        const QString backup = BackupFilePath(*typed, m_program.files.ProgramDir);
        QString error;
        // A backup onto the operations file itself is refused before copying, because the removal
        // below would then leave no copy at all.
        if (IsSameFile(backup, operations))
            error = QStringLiteral("the backup would be the file itself");
        if (!error.isEmpty() || !CopyNamesFile(operations, backup, &error)) {
            tell(QStringLiteral(" The operations file was not copied due to an error, so the file will not be reset. ")
                 + error);
            return;
        }
    }
    // Unlinked by its name: a removal opens nothing, whatever stands under the name.
    if (::unlink(QFile::encodeName(operations).constData()) != 0)
        tell(QStringLiteral(" The operation file was not reset (i.e. not deleted). ")
             + QString::fromLocal8Bit(std::strerror(errno)));
}

void ToolsMenu::mnuRunLogSort_Click()
{
    if (!passGate())
        return;
    if (askYesNo(QStringLiteral("Run LogSort to combine and sort all the log.txt files?")))
        RunLogSort(m_program, m_window);
}

void ToolsMenu::mnuImportNamesFromRemoteDatabase_Click()
{
    if (!passGate())
        return;
    // The busy cursor is raised before the question and stays on while it is open.
    const BusyCursor busy(m_program.ui);
    if (askYesNo(QStringLiteral("Warning - this action will replace all the names in the names.txt file with the new "
                                "names in the remote data base.  Procede?")))
        m_transfers.importNamesFromRemoteDb();
}

void ToolsMenu::mnuExportNamesToRemoteDatabase_Click()
{
    if (!passGate())
        return;
    const BusyCursor busy(m_program.ui);
    // For example, a delete prefix of 9 characters counts as an append, and one of 10 or more
    // counts as a replacement. The question changes to match.
    const bool replaces = m_program.settings.RemoteDbNamesSqlDeletePrefix.size() >= ReplacingDeleteLength;
    const QString question =
        replaces ? QStringLiteral("Warning - this action will delete all names from the Remote data base and replace "
                                  "them with those that are in the names.txt file.  Procede?")
                 : QStringLiteral("This action will append all names in the Names.txt file to the Remote data base "
                                  "with the possibility of duplicating names that already exist.  Procede?");
    if (askYesNo(question))
        m_transfers.exportNamesToRemoteDb();
}

void ToolsMenu::mnuImportLog_Click()
{
    if (!passGate())
        return;
    // One question, with No the default: Enter must not replace the log.
    if (m_program.ui.messageBox(QStringLiteral("Warning, this will delete all the presently logged data from the "
                                               "log.txt file and replace it with data from the remote data base.  Are "
                                               "you sure you want to delete the log.txt file?"),
                                BoxButtons::YesNoDefaultNo, BoxIcon::Warning, QStringLiteral("Delete log.txt file?"))
        != BoxAnswer::Yes)
        return;
    // Here the cursor turns busy only after the answer, unlike the other two remote commands.
    const BusyCursor busy(m_program.ui);
    m_transfers.importLogFromRemoteDb();
}

void InstallToolsMenu(NameForm& form, Program& program, ToolsTransfers transfers)
{
    // The menu is parented to the form, which deletes it; the lambdas below hold its raw pointer,
    // which stays valid as long as the form exists.
    auto* menu = new ToolsMenu(program, &form, std::move(transfers), &form);
    // Both LogSort items run the same handler.
    const std::pair<QAction*, void (ToolsMenu::*)()> commands[] = {
        {form.mnuBackupNames, &ToolsMenu::mnuBackupNames_Click},
        {form.mnuGetNames, &ToolsMenu::mnuGetNames_Click},
        {form.mnuSortNamesFile, &ToolsMenu::mnuSortNamesFile_Click},
        {form.mnuSendNames, &ToolsMenu::mnuSendNames_Click},
        {form.mnuFixLog, &ToolsMenu::mnuFixLog_Click},
        {form.mnuResetLog, &ToolsMenu::mnuResetLog_Click},
        {form.mnuResetSickTime, &ToolsMenu::mnuResetSickTime_Click},
        {form.mnuResetErrorFile, &ToolsMenu::mnuResetErrorFile_Click},
        {form.mnuRunLogSort2, &ToolsMenu::mnuRunLogSort_Click},
        {form.mnuRunLogSort, &ToolsMenu::mnuRunLogSort_Click},
    };
    for (const auto& [item, command] : commands)
        form.setMenuCommand(item, [menu, command] { (menu->*command)(); });
    // The transfers are checked through the menu's own copy, which is the one its handlers call.
    // An unset callback leaves its menu item with no command.
    const ToolsTransfers& wired = menu->transfers();
    if (wired.importNamesFromRemoteDb)
        form.setMenuCommand(form.mnuImportNamesFromRemoteDatabase, [menu] { menu->mnuImportNamesFromRemoteDatabase_Click(); });
    if (wired.exportNamesToRemoteDb)
        form.setMenuCommand(form.mnuExportNamesToRemoteDatabase, [menu] { menu->mnuExportNamesToRemoteDatabase_Click(); });
    if (wired.importLogFromRemoteDb)
        form.setMenuCommand(form.mnuImportLog, [menu] { menu->mnuImportLog_Click(); });
}

}  // namespace korvale
