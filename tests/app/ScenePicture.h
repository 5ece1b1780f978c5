#pragma once

#include <QImage>

#include <vector>

class QWidget;

namespace korvale::test {

// The screen with the windows of a scene where they stand, each under a plain title bar of
// the height a window manager's is taken to have, its caption cut short as one would.
QImage ScenePicture(const std::vector<QWidget*>& windows);

}  // namespace korvale::test
