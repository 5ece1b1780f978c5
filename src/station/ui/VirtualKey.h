#pragma once

class QKeyEvent;

namespace korvale {

// The station's key rules are written in the key codes of the Windows keyboard (13 Enter,
// 27 Esc, 48-57 the digit row, 65-90 the letters, 96-105 the keypad digits, 112 F1); this
// gives that code for a key event of a US keyboard, 0 for a key without one.
int VirtualKeyCode(const QKeyEvent& event);

// Shift, Ctrl or Alt is held.
bool ShiftCtrlOrAltHeld(const QKeyEvent& event);

// The keys 10 to 90 (Enter, Esc, the blank, the arrows, the digit row and the letters, but
// not the keypad digits or the function keys) are the ones that end a test when pressed in
// the test window.
inline constexpr bool IsTestClosingKey(int keyCode)
{
    return keyCode >= 10 && keyCode <= 90;
}

// The character a key press types, as a character code: 13 for either Enter key, 8 for
// Backspace, 27 for Esc, else the code of the first character of the key's text; 0 when the
// key types nothing (arrows, function keys, a modifier alone).
int KeyCharacterCode(const QKeyEvent& event);

}  // namespace korvale
