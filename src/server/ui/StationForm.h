#pragma once

#include "common/TextViewer.h"
#include "server/StationConfiguration.h"
#include "station/ui/GridColumns.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace korvale {

class Program;

// "Configure multiple reader window": the station count, the port check interval and one
// line per station. Keys typed into the grid go to the station editor, not to an in-cell
// editor; OK stores into the settings in memory, which the Setup command then writes.
class StationForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int DesignWidth = 11400;
    static constexpr int DesignHeight = 6720;

    StationForm(Program& program, ShowInViewer viewer = {}, QWidget* parent = nullptr);

    void OKBut_Click();
    void CancelBut_Click();
    void HelpBut_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* NumberOfStationsText = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* IntervalText = nullptr;
    QPushButton* OKBut = nullptr;
    QPushButton* CancelBut = nullptr;
    QPushButton* HelpBut = nullptr;
    QTableWidget* ConfigGrid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitToTexts();
    void NumberOfStationsText_Change();
    void ConfigGrid_EnterCell(int row, int column);
    void showGrid();
    void showCell(int row, int column);

    Program& m_program;
    ShowInViewer m_viewer;
    StationConfiguration m_configuration;
    GridColumns m_columns;
};

// Shows the station configuration window modal over `parent`, for Setup > "Multiple reader
// configuration".
void ShowStationForm(Program& program, const ShowInViewer& viewer, QWidget* parent);

}  // namespace korvale
