#pragma once

#include <QStringList>

#include <vector>

class QWidget;

namespace korvale::test {

// What keeps a window from showing its texts whole, one line per fault naming the control:
// a label, button, check box, frame caption, grid header or grid cell whose text does not fit
// its place at its own font, a control that lies outside its window (or outside the frame
// it sits in), and a caption wider than the window's title bar.
QStringList TextFitFaults(const QWidget* window);

// A window (with the title bar a window manager adds) that does not lie inside the screen
// it is shown on. A maximised window must fit its minimum size into the screen instead.
QStringList ScreenFitFaults(const QWidget* window);

// Windows shown together that cover a button of one another.
QStringList CoveredButtonFaults(const std::vector<QWidget*>& windows);

// The height a window manager's title bar is taken to have at the desktop's font.
int TitleBarAllowance();

}  // namespace korvale::test
