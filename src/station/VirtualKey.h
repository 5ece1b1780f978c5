#pragma once

class QKeyEvent;

namespace korvale {

// The station's key rules are written in the key codes of the Windows keyboard (13 Enter,
// 27 Esc, 48-57 the digit row, 65-90 the letters, 96-105 the keypad digits, 112 F1); this
// gives that code for a key event of a US keyboard, 0 for a key without one.
int VirtualKeyCode(const QKeyEvent& event);

// Shift, Ctrl or Alt is held.
bool ShiftCtrlOrAltHeld(const QKeyEvent& event);

}  // namespace korvale
