#pragma once

#include <QPixmap>

namespace korvale {

// The pictures of the press-button and result windows, drawn rather than loaded so that a
// station needs no picture files.
enum class StrapPicture { Ok, Low, High };
enum class FootSide { Left, Right };

inline constexpr int PressFrameCount = 5;

// Frame 0 (finger raised) to 4 (button held down) of the press-button animation.
QPixmap PressButtonFrame(int frame, QSize size);

// The person with the wrist strap, and each foot, in the state of their result.
QPixmap PersonPicture(StrapPicture state, QSize size);
QPixmap FootPicture(FootSide side, StrapPicture state, QSize size);

}  // namespace korvale
