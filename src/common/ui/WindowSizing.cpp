#include "common/ui/WindowSizing.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace korvale {

namespace {

// Before a window is shown its frame is not known; borders are a few pixels wide.
constexpr int BorderWidth = 4;

// Title bars commonly show the caption in the desktop's font, bold, beside an icon and up to
// three buttons each about as wide as the bar is high.
QFont titleFont()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

class DesktopFit final : public QObject {
public:
    explicit DesktopFit(QWidget* window)
        : QObject(window)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowTitleChange)
            widen(window);
        else if (event->type() == QEvent::Show) {
            growToLayout(window);
            scrollWhenTooLarge(window);
            KeepOnScreen(window);
        }
        return false;
    }

    void widen(QWidget* window)
    {
        const int needed = std::min(CaptionWidth(window), ScreenRoom(window).width());
        // In a window laid out by a grid or a column, a row of the caption's width and no
        // height holds the window wide enough and leaves its height to the layout.
        QLayout* layout = window->layout();
        auto* grid = qobject_cast<QGridLayout*>(layout);
        auto* column = qobject_cast<QBoxLayout*>(layout);
        if (column && column->direction() != QBoxLayout::TopToBottom && column->direction() != QBoxLayout::BottomToTop)
            column = nullptr;
        if (grid || column) {
            if (!m_strut) {
                m_strut = new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
                if (grid)
                    grid->addItem(m_strut, grid->rowCount(), 0, 1, grid->columnCount());
                else
                    column->addItem(m_strut);
            }
            m_strut->changeSize(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
            layout->invalidate();
            return;
        }
        if (window->maximumWidth() < needed)
            window->setMaximumWidth(needed);
        if (window->minimumWidth() < needed)
            window->setMinimumWidth(needed);
    }

private:
    // A window opens at most two thirds of the screen large, which can leave wrapped texts
    // too little height; it gets what its layout asks for, as far as the screen has room.
    static void growToLayout(QWidget* window)
    {
        const QLayout* layout = window->layout();
        if (!layout || layout->sizeConstraint() == QLayout::SetFixedSize)
            return;
        const QSize room = ScreenRoom(window).size();
        QSize wanted = window->size().expandedTo(window->sizeHint()).boundedTo(room);
        if (window->hasHeightForWidth())
            wanted.setHeight(std::min(room.height(), std::max(wanted.height(), window->heightForWidth(wanted.width()))));
        if (wanted != window->size())
            window->resize(wanted);
    }

    // A window larger than its screen's room (large fonts, a small screen) scrolls, so that no
    // control, its buttons included, is out of reach.
    void scrollWhenTooLarge(QWidget* window)
    {
        if (!m_scrolled)
            m_scrolled = ScrollWithin(window, ScreenRoom(window).size());
    }

    QSpacerItem* m_strut = nullptr;
    bool m_scrolled = false;
};

}  // namespace

int TitleBarHeight()
{
    return QFontMetrics(titleFont()).height() + 12;
}

int CaptionWidth(const QWidget* window)
{
    if (window->windowTitle().isEmpty())
        return 0;
    return QFontMetrics(titleFont()).horizontalAdvance(window->windowTitle()) + 4 * TitleBarHeight();
}

QRect ScreenRoom(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->availableGeometry().adjusted(BorderWidth, TitleBarHeight() + BorderWidth, -BorderWidth, -BorderWidth);
}

QRect FrameWithTitleBar(const QWidget* window)
{
    QRect frame = window->frameGeometry();
    if (frame.height() - window->height() < TitleBarHeight() / 2)
        frame.setHeight(frame.height() + TitleBarHeight());
    return frame;
}

void FitToDesktop(QWidget* window)
{
    auto* fit = new DesktopFit(window);
    window->installEventFilter(fit);
    fit->widen(window);
}

bool ScrollWithin(QWidget* window, const QSize& room)
{
    // What the window cannot shrink below: its layout's least size, or the size it was fixed
    // at or kept at least around its controls. A window that places its controls from its
    // own size as it resizes is left to do so.
    QSize needed = window->minimumSize();
    if (const QLayout* layout = window->layout())
        needed = needed.expandedTo(layout->totalMinimumSize());
    if (needed.width() <= room.width() && needed.height() <= room.height())
        return false;

    // The content keeps its layout, or the places of its controls and its size.
    std::vector<std::pair<QWidget*, bool>> children;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            children.emplace_back(child, child->isHidden());
    }
    auto* content = new QWidget;
    if (QLayout* layout = window->layout())
        content->setLayout(layout);
    else
        content->setMinimumSize(needed);
    for (const auto& [child, hidden] : children) {
        if (child->parentWidget() != content)
            child->setParent(content);
        child->setHidden(hidden);
    }
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(area);

    // Room for the scroll bars the content needs.
    QSize size = needed;
    if (needed.height() > room.height())
        size.rwidth() += area->verticalScrollBar()->sizeHint().width();
    if (size.width() > room.width())
        size.rheight() += area->horizontalScrollBar()->sizeHint().height();
    size = size.boundedTo(room);
    window->setMinimumSize(std::min(CaptionWidth(window), room.width()), 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
    return true;
}

void KeepOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen->availableGeometry();
    // move() places the frame; the title bar and borders come around the client area.
    const QSize outer = window->size() + QSize(2 * BorderWidth, TitleBarHeight() + BorderWidth);
    const QPoint at = window->pos();
    const int left = std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - outer.width()));
    const int top = std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - outer.height()));
    if (left != at.x() || top != at.y())
        window->move(left, top);
}

int FitRow(const std::vector<QWidget*>& controls, int gap)
{
    int right = -1;
    for (QWidget* control : controls) {
        const int left = right < 0 ? control->x() : std::max(control->x(), right + gap);
        QSize size = control->size();
        const auto* label = qobject_cast<const QLabel*>(control);
        if (label && label->wordWrap())
            size.setHeight(std::max(size.height(), label->heightForWidth(size.width())));  // wraps in its width
        else
            size = size.expandedTo(control->sizeHint());
        control->setGeometry(QRect(QPoint(left, control->y()), size));
        right = control->geometry().right() + 1;
    }
    return right;
}

void FitColumn(const std::vector<std::vector<QWidget*>>& rows, int gap)
{
    int shift = 0;
    int bottom = -1;
    for (const std::vector<QWidget*>& row : rows) {
        int top = std::numeric_limits<int>::max();
        for (const QWidget* control : row)
            top = std::min(top, control->y() + shift);
        if (bottom >= 0)
            shift += std::max(0, bottom + gap - top);
        for (QWidget* control : row) {
            control->move(control->x(), control->y() + shift);
            bottom = std::max(bottom, control->geometry().bottom() + 1);
        }
    }
}

void FitAroundControls(QWidget* window, int margin)
{
    QRect used;
    for (const QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            used |= control->geometry();
    }
    const QSize needed(used.right() + 1 + margin, used.bottom() + 1 + margin);
    window->setMinimumSize(window->minimumSize().expandedTo(needed));
    window->resize(window->size().expandedTo(needed));
}

}  // namespace korvale
