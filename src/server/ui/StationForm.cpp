/*
 * Builds and runs the station configuration dialog: a count box, an interval box, three buttons
 * and a grid whose texts all come from a StationConfiguration built from the program's settings.
 * The grid never opens an in-cell editor; the event filter hands each typed character to the
 * configuration, which decides what the entered cell becomes. A count change and OK both redraw
 * the whole grid from the configuration, while a keystroke redraws only the entered cell. OK
 * passes the interval text to the configuration and closes the window only when that call reports
 * success.
 */
#include "server/ui/StationForm.h"

#include "common/ui/ModalDialog.h"
#include "common/ui/PlainText.h"
#include "common/ui/WindowSizing.h"

#include "common/HelpFile.h"
#include "common/Program.h"
#include "platform/UserInteraction.h"
#include "station/ui/FormLook.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <cmath>

namespace korvale {

namespace {

QLineEdit* makeBox(QWidget* parent, const QRect& geometry)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    return box;
}

QPushButton* makeButton(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    // Enter in a box or the grid must not press OK.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// Controls are placed at design positions in twips and widened afterwards by fitToTexts. The grid
// is filled before its current cell is set, so the row given by enteredRow already exists.
StationForm::StationForm(Program& program, ShowInViewer viewer, QWidget* parent)
    : QDialog(parent)
    , m_program(program)
    , m_viewer(std::move(viewer))
    , m_configuration(program.settings)
{
    setWindowTitle(QStringLiteral("Configure multiple reader window"));
    resize(twips(DesignWidth), twips(DesignHeight));

    Label1 = new PlainLabel(QStringLiteral("Number of reader stations"), this);
    Label1->setGeometry(twipsRect(240, 240, 1935, 255));
    NumberOfStationsText = makeBox(this, twipsRect(2160, 240, 495, 285));
    Label2 = new PlainLabel(QStringLiteral("Port status check interval (normally 60 secs, 0 to disable)"), this);
    Label2->setGeometry(twipsRect(3120, 120, 1935, 615));
    Label2->setWordWrap(true);
    IntervalText = makeBox(this, twipsRect(5040, 240, 495, 285));
    OKBut = makeButton(this, QStringLiteral("OK"), twipsRect(5640, 240, 855, 375));
    CancelBut = makeButton(this, QStringLiteral("Cancel"), twipsRect(6720, 240, 855, 375));
    HelpBut = makeButton(this, QStringLiteral("Help"), twipsRect(7680, 240, 855, 375));

    ConfigGrid = new QTableWidget(this);
    ConfigGrid->setGeometry(twipsRect(120, 720, 11175, 5895));
    ConfigGrid->horizontalHeader()->hide();
    ConfigGrid->verticalHeader()->hide();
    // With no edit triggers, Qt's in-cell editor never opens; every key reaches the configuration
    // through eventFilter.
    ConfigGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConfigGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    ConfigGrid->setColumnCount(StationGridColumns);
    ConfigGrid->installEventFilter(this);
    showGrid();
    fitToTexts();
    {
        // The cell of the load is the heading cell top left, entered by no one.
        const QSignalBlocker blocker(ConfigGrid);
        ConfigGrid->setCurrentCell(m_configuration.enteredRow(), m_configuration.enteredColumn());
    }

    // The boxes are filled before their handlers are connected, so loading the count text does not
    // run countChanged and redraw the grid a second time.
    NumberOfStationsText->setText(m_configuration.countText());
    IntervalText->setText(m_configuration.intervalText());

    connect(NumberOfStationsText, &QLineEdit::textChanged, this, &StationForm::NumberOfStationsText_Change);
    connect(ConfigGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { ConfigGrid_EnterCell(row, column); });
    connect(OKBut, &QPushButton::clicked, this, &StationForm::OKBut_Click);
    connect(CancelBut, &QPushButton::clicked, this, &StationForm::CancelBut_Click);
    connect(HelpBut, &QPushButton::clicked, this, &StationForm::HelpBut_Click);
    FitToDesktop(this);
}

void StationForm::OKBut_Click()
{
    // The grid is redrawn whether or not the window closes, so whatever ok changed in the
    // configuration is shown while the window stays open.
    const bool closes = m_configuration.ok(IntervalText->text(), m_program.ui);
    showGrid();
    if (closes)
        accept();
}

void StationForm::CancelBut_Click()
{
    reject();
}

void StationForm::HelpBut_Click()
{
    ShowHelpFile(m_program, m_viewer, m_program.files.StationsHelpPath);
}

void StationForm::NumberOfStationsText_Change()
{
    m_configuration.countChanged(NumberOfStationsText->text());
    showGrid();
}

void StationForm::ConfigGrid_EnterCell(int row, int column)
{
    // A cleared current index, as showGrid makes when rows vanish, arrives as -1 and is not passed
    // on.
    if (row >= 0 && column >= 0)
        m_configuration.enterCell(row, column);
}

bool StationForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are handled here; every other event takes the dialog's usual
    // path.
    if (watched != ConfigGrid || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab leaves the grid; arrows and the other keys without a character move in it.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // Backspace is sent as the configuration's own Backspace character rather than as whatever
    // text the key event carries.
    const QString text =
        key->key() == Qt::Key_Backspace ? QString(StationConfiguration::Backspace) : key->text();
    // A key without text is left to the table, which moves the current cell; a key with text is
    // consumed by returning true, so the table never acts on it.
    if (text.isEmpty())
        return false;
    for (const QChar character : text) {
        if (m_configuration.keyPress(character))
            showCell(m_configuration.enteredRow(), m_configuration.enteredColumn());
    }
    return true;
}

void StationForm::fitToTexts()
{
    // The top row at its design places, pushed right as its texts need; the grid below it,
    // wide enough for every column's texts, and the window around them.
    FitRow({Label1, NumberOfStationsText, Label2, IntervalText, OKBut, CancelBut, HelpBut}, twips(120));
    // The grid goes at least 60 twips below the lowest of the top row's label and buttons.
    const int rowBottom = std::max({Label2->geometry().bottom(), OKBut->geometry().bottom(), Label1->geometry().bottom()});
    std::vector<double> shares;
    for (const StationGridHeading& heading : StationGridHeadings)
        shares.push_back(heading.share);
    m_columns = GridColumns(ConfigGrid, shares);
    // The grid needs the columns' width plus its frame on both sides and room for a vertical
    // scroll bar, e.g. 600 + 2 × 1 + 17 = 619 pixels; the grid only widens, never narrows.
    const int gridWidth = m_columns.neededWidth() + 2 * ConfigGrid->frameWidth()
                          + ConfigGrid->verticalScrollBar()->sizeHint().width();
    ConfigGrid->setGeometry(ConfigGrid->x(), std::max(ConfigGrid->y(), rowBottom + twips(60)),
                            std::max(ConfigGrid->width(), gridWidth), ConfigGrid->height());
    FitAroundControls(this, twips(120));
    // The window size is fixed only after it has been fitted around the controls, and the columns
    // are fitted only once the grid has its final width.
    setFixedSize(size());
    m_columns.fit();
}

void StationForm::showGrid()
{
    // Blocking signals keeps the row count and item changes from emitting currentCellChanged and
    // reaching ConfigGrid_EnterCell.
    const QSignalBlocker blocker(ConfigGrid);
    ConfigGrid->setRowCount(m_configuration.rowCount());
    for (int row = 0; row < m_configuration.rowCount(); ++row) {
        for (int column = 0; column < StationGridColumns; ++column)
            showCell(row, column);
    }
    // A line gone with a smaller count takes the entered cell with it; clicking any cell
    // enters it anew.
    if (m_configuration.enteredRow() >= m_configuration.rowCount())
        ConfigGrid->setCurrentIndex({});
}

void StationForm::showCell(int row, int column)
{
    QTableWidgetItem* item = ConfigGrid->item(row, column);
    // Each item is made once, with flags set by its place; later calls only replace its text.
    if (!item) {
        item = new QTableWidgetItem;
        // The heading row and the line numbers cannot be entered.
        if (row == 0 || column == LineColumn) {
            item->setFlags(Qt::NoItemFlags);
            item->setBackground(palette().button());
            item->setForeground(palette().buttonText());
        } else {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        ConfigGrid->setItem(row, column, item);
    }
    item->setText(m_configuration.cell(row, column));
}

void ShowStationForm(Program& program, const ShowInViewer& viewer, QWidget* parent)
{
    // The window is built without a parent; RunModal shows it over `parent`.
    StationForm window(program, viewer);
    RunModal(window, parent);
}

}  // namespace korvale
