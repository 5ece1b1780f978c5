#include "server/ui/StationServerWindow.h"

#include "platform/SerialPort.h"
#include "server/MeasurementLog.h"
#include "station/ui/NameForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace korvale {

namespace {

// The widget shows row 0 of the texts, the captions, as its header. The window widens the
// cell's column when its text needs it.
void showCell(const GridTexts& texts, NameForm& form, QTableWidget* grid, int row, int column)
{
    const QString text = texts.text(row, column);
    if (row == 0) {
        grid->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    // A cell changes as each reply is judged: its item takes the new text rather than being
    // made anew, and its column widens for it all the same.
    if (QTableWidgetItem* shown = grid->item(row - 1, column)) {
        if (shown->text() == text)
            return;
        shown->setText(text);
    } else {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setItem(row - 1, column, item);
    }
    form.StationGridCellChanged(grid, row - 1, column);
}

void showGrid(const GridTexts& texts, NameForm& form, QTableWidget* grid)
{
    if (grid->columnCount() < texts.columnCount())
        grid->setColumnCount(texts.columnCount());
    grid->setRowCount(std::max(0, texts.rowCount() - 1));
    for (int row = 0; row < texts.rowCount(); ++row) {
        for (int column = 0; column < texts.columnCount(); ++column)
            showCell(texts, form, grid, row, column);
    }
}

// Keeps a grid from being painted more often than every PaintMilliseconds: a paint lays out
// every text it shows and runs before the ports' next events, so a station's answer would wait
// for the grid of the answers before it.
void paceRepaints(QTableWidget* grid)
{
    constexpr int PaintMilliseconds = 40;
    if (!grid->updatesEnabled())
        return;
    grid->setUpdatesEnabled(false);
    QTimer::singleShot(PaintMilliseconds, grid, [grid] { grid->setUpdatesEnabled(true); });
}

}  // namespace

StationServerWindow::StationServerWindow(NameForm& form, Program& program, const SerialPortFactory& makePort)
    : m_server(program, makePort)
{
    m_server.beep = [] { QApplication::beep(); };
    m_server.logGridRows = [grid = form.LogGrid] {
        return LogGridRows(grid->height(), grid->verticalHeader()->defaultSectionSize());
    };
    for (const auto& [texts, grid] :
         {std::pair{&m_server.StationStatusGrid, form.StationStatusGrid}, std::pair{&m_server.LogGrid, form.LogGrid}}) {
        texts->cellChanged = [texts = texts, &form, grid = grid](int row, int column) {
            paceRepaints(grid);
            showCell(*texts, form, grid, row, column);
        };
        texts->shapeChanged = [texts = texts, &form, grid = grid] {
            paceRepaints(grid);
            showGrid(*texts, form, grid);
        };
        texts->rowsScrolled = [texts = texts, &form, grid = grid](int first, int last) {
            paceRepaints(grid);
            if (first < 1) {
                showGrid(*texts, form, grid);
                return;
            }
            // The widget's row r shows row r + 1 of the texts; the empty row takes its items
            // as its texts are set.
            grid->removeRow(first - 1);
            grid->insertRow(last - 1);
        };
    }
}

int StationServerWindow::StartRemoteStations(Flag& portsReady)
{
    return m_server.StartRemoteStations(portsReady);
}

void StationServerWindow::CheckClosedComports(Flag& portsReady)
{
    m_server.CheckClosedComports(portsReady);
}

void StationServerWindow::CloseRemoteComStations()
{
    m_server.CloseRemoteComStations();
}

StationServer& InstallStationServer(NameForm& form, Program& program, const SerialPortFactory& makePort)
{
    const SerialPortFactory realPorts = [] { return std::make_unique<SerialPort>(); };
    auto window = std::make_unique<StationServerWindow>(form, program, makePort ? makePort : realPorts);
    StationServer& server = window->server();
    form.setRemoteStations(std::move(window));
    return server;
}

}  // namespace korvale
