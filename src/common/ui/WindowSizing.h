#pragma once

#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace korvale {

// Windows are sized from the fonts of the desktop they show on: the sizes of the design are
// the least a window takes, and no window leaves its screen.

// The height of a window manager's title bar at the desktop's font, as it is reckoned here.
int TitleBarHeight();

// The width a title bar needs to show `window`'s caption whole beside the window's icon and
// buttons.
int CaptionWidth(const QWidget* window);

// The room a window's client area has on its screen: the screen's free area without a title
// bar and borders.
QRect ScreenRoom(const QWidget* window);

// Where the window stands with its frame and title bar, also where the platform leaves the
// title bar out of the frame it reports (or the window has not been shown yet).
QRect FrameWithTitleBar(const QWidget* window);

// Keeps the window at least as wide as its caption needs, now and whenever the caption
// changes, and on its screen whenever it is shown.
void FitToDesktop(QWidget* window);

// Where the window's least size is larger than `room` (its client area), shows its content
// in a scroll area at most as large as `room`; tells whether it does.
bool ScrollWithin(QWidget* window, const QSize& room);

// Moves the window, with its frame and title bar, into its screen's free area where it would
// stand out of it.
void KeepOnScreen(QWidget* window);

// A row of controls at the design's places: each grows to what its text needs at its font
// and the controls after it move right as far as that takes, `gap` apart at least. Returns
// the row's right edge.
int FitRow(const std::vector<QWidget*>& controls, int gap);

// Rows of controls at the design's places, from the top down: where a row has grown taller
// than the design left room for, it and the rows after it move down, `gap` apart at least.
void FitColumn(const std::vector<std::vector<QWidget*>>& rows, int gap);

// Makes the window at least large enough for the controls it shows, with `margin` to spare
// at the right and the bottom.
void FitAroundControls(QWidget* window, int margin);

}  // namespace korvale
