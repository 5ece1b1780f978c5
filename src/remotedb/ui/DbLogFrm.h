#pragma once

#include "common/TextViewer.h"

#include <QDialog>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvale {

class Program;
struct RemoteResultTarget;

// "Test Results data base configuration form": the remote test-result database's connect
// string, statements and column names, and where the tests go. OK changes the settings in
// memory; the command that opened the window writes them. Delete, Export and Import work with
// the settings as they stood when the window opened, and the window stays open.
class DbLogFrm : public QDialog {
    Q_OBJECT

public:
    DbLogFrm(Program& program, ShowInViewer viewer, std::function<void()> enableMenues, QWidget* parent = nullptr);

    void Form_Load();
    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();
    void DeleteRemoteDataBut_Click();
    void ExportDataBut_Click();
    void ImportDataBut_Click();

    QLineEdit* RemoteDbConnectStringText = nullptr;
    QLineEdit* SqlWriteText = nullptr;
    QLineEdit* SqlReadText = nullptr;
    QLineEdit* SqlDeleteText = nullptr;
    QLineEdit* DateTimeText = nullptr;
    QLineEdit* LastNameText = nullptr;
    QLineEdit* FirstNameText = nullptr;
    QLineEdit* GroupText = nullptr;
    QLineEdit* IdText = nullptr;
    QLineEdit* WristStatText = nullptr;
    QLineEdit* LeftFootStatText = nullptr;
    QLineEdit* RightFootStatText = nullptr;
    QLineEdit* WristResText = nullptr;
    QLineEdit* LeftFootResText = nullptr;
    QLineEdit* RightFootResText = nullptr;
    QLineEdit* StationIdText = nullptr;
    QLineEdit* GmtDiffText = nullptr;
    QRadioButton* UsageRadio1 = nullptr;
    QRadioButton* UsageRadio2 = nullptr;
    QRadioButton* UsageRadio3 = nullptr;
    QRadioButton* UsageRadio4 = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;
    QPushButton* ImportDataBut = nullptr;
    QPushButton* ExportDataBut = nullptr;
    QPushButton* DeleteRemoteDataBut = nullptr;

private:
    std::array<QLineEdit*, 17> texts() const;
    std::array<QRadioButton*, 4> usageButtons() const;
    bool askYes(const QString& question, const QString& title = {});
    RemoteResultTarget target();

    Program& m_program;
    ShowInViewer m_viewer;
    std::function<void()> m_enableMenues;
};

// Loads the remote test-result database setup window and shows it modal over `parent`;
// `enableMenues` brings the main window's menus in line with the usage after OK.
void ShowDbLogFrm(Program& program, const ShowInViewer& viewer, const std::function<void()>& enableMenues,
                  QWidget* parent);

}  // namespace korvale
