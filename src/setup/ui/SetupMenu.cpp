#include "setup/ui/SetupMenu.h"

#include "common/AdminGate.h"
#include "common/MessageWindow.h"
#include "common/NamesFile.h"
#include "common/NamesFileWriter.h"
#include "common/Program.h"
#include "common/SettingsFile.h"
#include "platform/FolderLookup.h"
#include "station/ui/NameForm.h"

#include <QAction>
#include <QTimer>

#include <memory>

namespace korvale {

namespace {

// What a command does once its window has closed, in this order.
enum Afterwards : unsigned {
    Nothing = 0,
    WriteSettings = 1,
    ReadSettings = 2,
    KeepLogin = 4,       // across the reading of the settings, which logs the administrator out
    ReadNames = 8,       // the reading of the settings empties the employee table
    EnableMenus = 16,    // the database usages may have changed
    Arrange = 32,
    OpenReaderPort = 64,  // a badge reader on a serial port takes the settings of its type
};

struct SetupCommand {
    QAction* NameForm::*item;
    std::function<void()> SetupWindows::*window;
    unsigned afterwards;
};

const SetupCommand SetupCommands[] = {
    {&NameForm::mnuCertExp, &SetupWindows::CertExForm, WriteSettings},
    {&NameForm::mnuChangeAllLimits, &SetupWindows::LimitsForm, Nothing},
    {&NameForm::mnuDirectories, &SetupWindows::DirForm, Nothing},
    {&NameForm::mnuConfig, &SetupWindows::Configform,
     WriteSettings | ReadSettings | KeepLogin | ReadNames | Arrange | OpenReaderPort},
    {&NameForm::mnuSelConfig, &SetupWindows::SelConfigForm, WriteSettings | Arrange | OpenReaderPort},
    {&NameForm::mnuRemoteDataBase, &SetupWindows::DbForm, WriteSettings | ReadSettings | ReadNames | EnableMenus},
    {&NameForm::mnuDbLog, &SetupWindows::DbLogFrm, WriteSettings | ReadSettings | ReadNames | EnableMenus},
    {&NameForm::mnuUnknownID, &SetupWindows::UnKnowFo, WriteSettings | Arrange},
    // With more than one remote meter, arranging the main window starts the station server again.
    {&NameForm::mnuMultipleReaders, &SetupWindows::StationForm, WriteSettings | Arrange},
    {&NameForm::mnuEmailMethods, &SetupWindows::SmtpForm, WriteSettings},
};

void RunAfterwards(NameForm& form, Program& program, unsigned afterwards)
{
    if (afterwards & WriteSettings)
        WriteSettingsFile(program.settingsStore());
    if (afterwards & ReadSettings) {
        const LoginState login = program.login;
        ReadSettingsFile(program);
        if (afterwards & KeepLogin)
            program.login = login;
    }
    if (afterwards & ReadNames)
        ReadNamesFile(program.names(), program.messages());
    if (afterwards & EnableMenus)
        form.EnableMenues();
    if (afterwards & Arrange)
        form.ArrangeMainScreen();
    if ((afterwards & OpenReaderPort) && BarCode::IsSerialReader(program.settings.BarCodeFlag))
        form.OpenProxComm();
}

// "All User Information": the employee editor, unless the names file may not be changed. At a
// single station the clock stands still while it is open, so the names file is not read again
// under the editor: nobody tests there meanwhile. A station server's stations go on testing, so
// its names check goes on too; the editor keeps its employee by ID and badge across the re-reads.
void mnuName_Click(NameForm& form, Program& program, const std::function<void()>& showModForm)
{
    if (!CheckPassWord(program.adminSession()))
        return;
    // A names file that does not exist yet is made by the editor.
    if (IsReadOnlyFile(resolveFilePath(program.files.NamesFilePath))) {
        ShowMessage(program.messages(), QStringLiteral("The names.txt file is read only, so can not be modified."), 2);
        return;
    }
    const bool holdClock = program.settings.NumberOfRemoteMeters <= 1 && form.Timer2->isActive();
    if (holdClock)
        form.Timer2->stop();
    showModForm();
    if (holdClock)
        form.Timer2->start();
}

}  // namespace

void InstallSetupMenu(NameForm& form, Program& program, SetupWindows windows)
{
    // The commands share one copy of the windows, which lives as long as the main window's items.
    const auto shared = std::make_shared<const SetupWindows>(std::move(windows));
    for (const SetupCommand& command : SetupCommands) {
        if (!((*shared).*command.window))
            continue;
        form.setMenuCommand(form.*command.item, [&form, &program, shared, command] {
            if (!CheckPassWord(program.adminSession()))
                return;
            ((*shared).*command.window)();
            RunAfterwards(form, program, command.afterwards);
        });
    }
    if (shared->ModForm)
        form.setMenuCommand(form.mnuName, [&form, &program, shared] { mnuName_Click(form, program, shared->ModForm); });
}

}  // namespace korvale
