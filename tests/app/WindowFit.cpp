/*
 * Measures a shown window against its fonts, its screen and the windows shown with it, and returns
 * each problem found as one line of text. TextFitFaults visits every visible descendant once. It
 * sends labels, buttons, group boxes and table views to their own size checks, then checks where
 * each remaining control sits among its parents and whether sibling controls overlap.
 * ScreenFitFaults and CoveredButtonFaults work on outer frames, which outerFrame builds by adding
 * TitleBarAllowance to the frame's height. The functions share no state and can run in any order
 * once the windows are shown and their events processed.
 */
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>

namespace korvale::test {

namespace {

// A window manager draws the caption in the desktop's font, often bold, beside the window's
// icon and up to three buttons, each about as wide as the title bar is high.
QFont titleFont()
{
    // Only the weight differs from the application font. TitleBarAllowance and the caption width
    // check both measure with it, so a change here moves both.
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

// Only a top-level window gets a title bar, and only when it has no frameless hint and is not a
// popup, tool tip or splash screen. A child widget never gets one, so outerFrame and the caption
// check leave it as it is.
bool hasTitleBar(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    return window->isWindow() && !(flags & Qt::FramelessWindowHint) && window->windowType() != Qt::Popup
           && window->windowType() != Qt::ToolTip && window->windowType() != Qt::SplashScreen;
}

// The class name comes first, then the object name if set, then the label, button or group box
// text cut to 40 characters plus an ellipsis. A QPushButton named okButton showing Save gives:
// QPushButton okButton "Save".
QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        text = box->title();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QLatin1Char(' ') + widget->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"") + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text)
                + QLatin1Char('"');
    return name;
}

QString sizeText(const QSize& size)
{
    // Width comes first, so a 120 by 30 size prints as 120x30.
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Where the window's frame, with its title bar, stands on the screen. The window's position is
// its frame's (as a window manager places it); the title bar comes on top of the client area.
QRect outerFrame(const QWidget* window)
{
    // The allowance is added to the height only, so the frame grows downward from an unchanged
    // top-left. An 800x600 frame with a 29-pixel allowance becomes 800x629 at the same position.
    QRect frame = window->frameGeometry();
    if (hasTitleBar(window))
        frame.setHeight(frame.height() + TitleBarAllowance());
    return frame;
}

bool isRichText(const QLabel* label)
{
    // Auto text counts as rich when Qt's heuristic takes it for markup, so it is measured the way
    // the label renders it.
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The room a label draws its text in, without its margin and indent.
QRect labelTextRect(const QLabel* label)
{
    // The margin comes off every side, but the indent only comes off the sides the alignment
    // names. With AlignLeft | AlignVCenter and an indent of 4, only the left edge moves in by 4.
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    // A negative indent is taken as half the width of an 'x' when the label has a frame, and as
    // none otherwise.
    if (indent < 0 && label->frameWidth() > 0)
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    if (indent > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    return room;
}

QSize labelTextSize(const QLabel* label, const QRect& room)
{
    // Rich text is laid out in a margin-free document at the label's font. Without word wrap the
    // text width stays unset, so idealWidth is the widest line.
    if (isRichText(label)) {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(label->font());
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        // Both sides are rounded up, so a layout width of 120.3 counts as 121 and text one pixel
        // too wide is still caught.
        return QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    }
    // Plain text is measured within the room using the label's alignment. With wrapping, lines
    // break at the room's width, so an overflow mostly shows up as extra height.
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    // With a buddy, '&' marks a mnemonic and takes no width, so the measured text matches what the
    // label draws.
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    return label->fontMetrics().boundingRect(room, flags, label->text()).size();
}

void checkLabel(const QLabel* label, QStringList& faults)
{
    // Labels with no text are skipped.
    if (label->text().isEmpty())
        return;
    const QRect room = labelTextRect(label);
    const QSize needed = labelTextSize(label, room);
    // Either side is enough: text 101 pixels wide in 100 pixels of room is reported even when its
    // height fits.
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << nameOf(label) + QStringLiteral(": text needs %1, has %2").arg(sizeText(needed), sizeText(room.size()));
}

// The room the style gives a button's text, and the text's size at the button's font.
void checkButton(const QAbstractButton* button, QStringList& faults)
{
    if (button->text().isEmpty())
        return;
    // The option carries the button's state, text and icon so the style computes the same contents
    // rectangle it would paint into.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Push buttons, check boxes and radio buttons each use their own contents sub-element. Any
    // other kind of button, a tool button for one, returns here unchecked.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        element = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<const QPushButton*>(button))
        return;
    const QRect room = button->style()->subElementRect(element, &option, button);
    // The text is measured as one line, with '&' taken as a mnemonic marker.
    QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    // An icon adds its width plus 4 pixels of spacing before the text.
    if (!button->icon().isNull())
        needed.rwidth() += button->iconSize().width() + 4;
    // A push button also needs the style's button margin. A 60-pixel text with a 6-pixel margin
    // needs contents at least 66 wide.
    if (element == QStyle::SE_PushButtonContents)
        needed.rwidth() += button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
    if (needed.width() > room.width() || needed.height() > room.height())
        faults << nameOf(button) + QStringLiteral(": text needs %1, has %2").arg(sizeText(needed), sizeText(room.size()));
}

void checkGroupBox(const QGroupBox* box, QStringList& faults)
{
    if (box->title().isEmpty())
        return;
    // The option is filled in by hand: a one-pixel line, the box's alignment, and the frame, label
    // and (when checkable) check box sub-controls. This lets the style place the caption where it
    // would paint it.
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The caption rectangle the style gives must lie wholly inside the box. The fault reports the
    // whole box size as the room it has.
    if (!box->rect().contains(label))
        faults << nameOf(box) + QStringLiteral(": caption needs %1, has %2")
                                    .arg(sizeText(label.size()), sizeText(box->size()));
}

// Every header and cell of a grid shows its text whole, and every column lies in the grid.
void checkGrid(const QTableView* grid, QStringList& faults)
{
    const QAbstractItemModel* model = grid->model();
    const QHeaderView* header = grid->horizontalHeader();
    // Without a model nothing is checked here, not even the total column width at the end.
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        // Hidden columns take no width, so both their header and their cells are skipped.
        if (grid->isColumnHidden(column))
            continue;
        const QString caption = model->headerData(column, Qt::Horizontal).toString();
        // A header is checked only while it shows within the grid and has a caption. Its section
        // must be at least as wide as its size hint.
        if (header->isVisibleTo(grid) && !caption.isEmpty() && header->sectionSize(column) < header->sectionSizeHint(column))
            faults << nameOf(grid) + QStringLiteral(": header \"%1\" needs %2, has %3")
                                         .arg(caption)
                                         .arg(header->sectionSizeHint(column))
                                         .arg(header->sectionSize(column));
        // Every row of the model is read, so the work grows with rows times columns.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, column);
            const QString text = index.data().toString();
            if (text.isEmpty())
                continue;
            // The grid's line is drawn inside the cell.
            const QSize needed = grid->sizeHintForIndex(index) + QSize(grid->showGrid() ? 1 : 0, 0);
            // A cell fails when its column is narrower than the index's size hint (plus the grid
            // line) or its row is shorter than one line of the grid's font. With a hint of 80 and
            // the grid shown, a column of 80 fails and 81 fits.
            if (grid->columnWidth(column) < needed.width() || grid->rowHeight(row) < grid->fontMetrics().height())
                faults << nameOf(grid) + QStringLiteral(": cell \"%1\" needs %2, has %3x%4")
                                             .arg(text, sizeText(needed))
                                             .arg(grid->columnWidth(column))
                                             .arg(grid->rowHeight(row));
        }
    }
    // The header's length is the total of its sections. When it exceeds the viewport's width, the
    // last columns are cut off or need scrolling.
    if (header->length() > grid->viewport()->width())
        faults << nameOf(grid) + QStringLiteral(": columns need %1 pixels, the grid shows %2")
                                     .arg(header->length())
                                     .arg(grid->viewport()->width());
}

// Only labels and buttons that carry text count; every other widget returns false.
bool showsText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().isEmpty();
    return false;
}

// The controls a person reads or uses, which must neither leave their window nor overlap.
bool isControl(const QWidget* widget)
{
    // Line edits, combo boxes, group boxes and every kind of scroll area count even when empty. A
    // label or button counts only when it has text.
    return showsText(widget) || qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QLineEdit*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
}

// Inside a list, grid or text box. The content of a plain scroll area (a window too large
// for its screen) is a window's controls, which must not overlap either.
bool insideScrolledArea(const QWidget* widget, const QWidget* window)
{
    // Walks up from the parent and stops just below the window. A QScrollArea on the way does not
    // count, so controls laid out inside one still go into the overlap check.
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w))
            return true;
    }
    return false;
}

// A control must lie inside its parent, and so on up to its window; the content of a scroll
// area may lie beyond the area's view, which scrolls to it.
void checkPlace(const QWidget* control, const QWidget* window, QStringList& faults)
{
    // The rectangle starts in the parent's coordinates. At each step up it is tested against that
    // parent's rect, then shifted by the parent's position into the next parent's coordinates.
    QRect place = control->geometry();
    for (const QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        // Once the current parent sits directly in a scroll area (its viewport, for one), the walk
        // stops with no fault.
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            return;
        // Only the first container the control leaves is named, and the walk ends there, so one
        // stray control gives one line.
        if (!parent->rect().contains(place)) {
            faults << nameOf(control) + QStringLiteral(" lies outside ")
                          + (parent == window ? QStringLiteral("its window") : nameOf(parent));
            return;
        }
        // Reaching the window ends the walk, before the window's own screen position would be
        // added.
        if (parent == window)
            return;
        place.translate(parent->pos());
    }
}

// Compares each pair once, n(n-1)/2 tests, and only controls with the same parent, since their
// geometries share coordinates. Rectangles that merely touch share no pixel and pass.
void checkOverlaps(const std::vector<const QWidget*>& controls, QStringList& faults)
{
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            if (a->parentWidget() == b->parentWidget() && a->geometry().intersects(b->geometry()))
                faults << nameOf(a) + QStringLiteral(" overlaps ") + nameOf(b);
        }
    }
}

}  // namespace

int TitleBarAllowance()
{
    // One line of the bold title font plus 12 pixels: a 17-pixel line gives 29.
    return QFontMetrics(titleFont()).height() + 12;
}

QStringList TextFitFaults(const QWidget* window)
{
    QStringList faults;
    // The caption needs its width at the title font plus four allowances. A 200-pixel caption with
    // a 29-pixel allowance needs 316 pixels of frame width.
    if (hasTitleBar(window) && !window->windowTitle().isEmpty()) {
        const int needed = QFontMetrics(titleFont()).horizontalAdvance(window->windowTitle()) + 4 * TitleBarAllowance();
        if (window->frameGeometry().width() < needed)
            faults << QStringLiteral("caption \"%1\" needs %2 pixels, the window is %3 wide")
                          .arg(window->windowTitle())
                          .arg(needed)
                          .arg(window->frameGeometry().width());
    }
    std::vector<const QWidget*> controls;
    // findChildren returns all descendants, not just direct children, so nested widgets are each
    // visited once here.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        // Skips widgets hidden relative to the window, and children that are windows of their own.
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        // A widget takes at most one of the three text checks. A table view is checked as well,
        // whatever else it is.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, faults);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, faults);
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            checkGroupBox(box, faults);
        if (const auto* grid = qobject_cast<const QTableView*>(widget))
            checkGrid(grid, faults);
        // Non-controls, and widgets whose parent is itself a scroll area, are kept out of the
        // place and overlap checks.
        if (!isControl(widget) || qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()))
            continue;
        // The parts of compound controls (a spin box's editor, a combo box's list) are theirs.
        if (widget->parentWidget() && !widget->parentWidget()->isWindow() && isControl(widget->parentWidget())
            && !qobject_cast<const QGroupBox*>(widget->parentWidget()))
            continue;
        // Every remaining control is checked for its place, but only those outside lists, grids
        // and text boxes join the overlap comparison.
        checkPlace(widget, window, faults);
        if (!insideScrolledArea(widget, window))
            controls.push_back(widget);
    }
    // Overlaps are compared only after every control has been collected, so the order of
    // findChildren does not matter.
    checkOverlaps(controls, faults);
    return faults;
}

QStringList ScreenFitFaults(const QWidget* window)
{
    QStringList faults;
    const QScreen* screen = window->screen();
    const QRect available = screen->availableGeometry();
    // A maximised or full-screen window is sized by the window system, so only its least size is
    // compared. That is the larger of its minimum size and minimum size hint, plus the title bar
    // when it has one.
    if (window->isMaximized() || window->isFullScreen()) {
        QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (hasTitleBar(window))
            least.rheight() += TitleBarAllowance();
        if (least.width() > available.width() || least.height() > available.height())
            faults << QStringLiteral("the maximised window needs at least %1, the screen has %2")
                          .arg(sizeText(least), sizeText(available.size()));
        return faults;
    }
    // Otherwise the whole outer frame, title bar included, must lie in the screen's available
    // geometry, which leaves out panels and docks.
    const QRect frame = outerFrame(window);
    if (!available.contains(frame))
        faults << QStringLiteral("the window at %1,%2 (%3 with its frame) leaves the screen of %4")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(sizeText(frame.size()), sizeText(available.size()));
    return faults;
}

// Runs over every ordered pair of distinct windows, so two windows covering each other's buttons
// give a line each. n windows give n(n-1) pairs, and for each pair all visible buttons of the
// first are tested against the second's frame.
QStringList CoveredButtonFaults(const std::vector<QWidget*>& windows)
{
    QStringList faults;
    for (const QWidget* window : windows) {
        for (const QWidget* other : windows) {
            if (other == window)
                continue;
            const QRect cover = outerFrame(other);
            for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (!button->isVisibleTo(window))
                    continue;
                // The button is placed in global coordinates so it compares with the other
                // window's frame, which is in screen coordinates too.
                const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
                // Any shared pixel counts, whichever window is on top.
                if (cover.intersects(place))
                    faults << QStringLiteral("\"%1\" covers %2 of \"%3\"")
                                  .arg(other->windowTitle(), nameOf(button), window->windowTitle());
            }
        }
    }
    return faults;
}

}  // namespace korvale::test
