#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace korvale {

class NameForm;
class Program;

// The transfers with the remote databases that the Tools menu starts; each reports its own
// failures. An unset one leaves its menu item without a command.
struct ToolsTransfers {
    std::function<void()> importNamesFromRemoteDb;
    std::function<void()> exportNamesToRemoteDb;
    std::function<void()> importLogFromRemoteDb;
};

// The commands of the Tools menu and the Reports menu's "Run Log&Sort": each passes the
// administrator gate, asks its questions and runs its work.
class ToolsMenu : public QObject {
    Q_OBJECT

public:
    ToolsMenu(Program& program, QWidget* window, ToolsTransfers transfers = {}, QObject* parent = nullptr);

    void mnuBackupNames_Click();
    void mnuGetNames_Click();
    void mnuSortNamesFile_Click();
    void mnuSendNames_Click();
    void mnuFixLog_Click();
    void mnuResetLog_Click();
    void mnuResetSickTime_Click();
    void mnuResetErrorFile_Click();
    void mnuRunLogSort_Click();
    void mnuImportNamesFromRemoteDatabase_Click();
    void mnuExportNamesToRemoteDatabase_Click();
    void mnuImportLog_Click();

    const ToolsTransfers& transfers() const { return m_transfers; }

private:
    bool passGate();
    bool askYesNo(const QString& question, const QString& title = {});
    void tell(const QString& text);

    Program& m_program;
    QWidget* m_window;
    ToolsTransfers m_transfers;
};

// Puts the Tools menu commands and the Reports menu's "Run Log&Sort" on the main window's
// items. The remote transfers that `transfers` leaves unset keep their items disabled.
void InstallToolsMenu(NameForm& form, Program& program, ToolsTransfers transfers = {});

}  // namespace korvale
