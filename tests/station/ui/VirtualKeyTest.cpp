/*
 * Tests the key-code helpers on real QKeyEvent objects built from small case tables.
 * VirtualKeyCode maps a Qt key and its modifiers to the station's numeric key code.
 * IsTestClosingKey decides from such a code whether a key ends a test. KeyCharacterCode gives the
 * code of what a press types, where the event's text decides, and 0 for keys such as arrows and
 * function keys.
 */
#include "station/ui/VirtualKey.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace korvale {
namespace {

TEST(VirtualKey, QtKeysGiveTheStationsKeyCodes)
{
    // Keypad digits give 96–105, apart from the top row's 48–57, and a shifted symbol such as !
    // gives the code of the digit key it sits on, 49.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int code;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, 13},   {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},   {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Left, Qt::NoModifier, 37},     {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},    {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_0, Qt::NoModifier, 48},        {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_0, Qt::KeypadModifier, 96},    {Qt::Key_9, Qt::KeypadModifier, 105},
        {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Tab, Qt::NoModifier, 9},       {Qt::Key_Exclam, Qt::ShiftModifier, 49},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        // The key is printed in hex on failure, as Qt key values are large.
        EXPECT_EQ(VirtualKeyCode(event), c.code) << std::hex << c.key;
    }
}

TEST(VirtualKey, OnlyTheKeysFrom10To90EndATest)
{
    // 10 and 90 are the bounds; 9 and 91 sit just outside, and keypad and function-key codes above
    // 90 never end a test.
    for (int code : {13, 27, 32, 37, 40, 48, 65, 90, 10, 16})
        EXPECT_TRUE(IsTestClosingKey(code)) << code;
    for (int code : {0, 8, 9, 91, 96, 105, 112})
        EXPECT_FALSE(IsTestClosingKey(code)) << code;
}

TEST(VirtualKey, AKeyPressGivesTheCharacterItTypes)
{
    // The same key with text "a" gives 97 and with "A" gives 65, so the typed text, not the key,
    // decides; Enter and Backspace with no text still give 13 and 8.
    const struct {
        int key;
        const char* text;
        int code;
    } cases[] = {
        {Qt::Key_Return, "\r", 13}, {Qt::Key_Enter, "", 13}, {Qt::Key_Backspace, "", 8}, {Qt::Key_Escape, "", 27},
        {Qt::Key_A, "a", 97},       {Qt::Key_A, "A", 65},    {Qt::Key_5, "5", 53},       {Qt::Key_Left, "", 0},
        {Qt::Key_F1, "", 0},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        EXPECT_EQ(KeyCharacterCode(event), c.code) << c.text;
    }
}

}  // namespace
}  // namespace korvale
