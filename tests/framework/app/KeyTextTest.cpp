/*
 * Checks the text that KeyText makes of a key press, one table row per kind of key. Each row
 * builds a QKeyEvent by hand, so no window or focus is needed, and compares the result with a
 * single character or with nothing.
 */
#include "framework/app/KeyText.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {
// text is what the event carries, expected what KeyText must return for it; the two often differ.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QString expected;
};
} // namespace

TEST(KeyText, SpecialKeysArriveAsTheirControlCharacters)
{
    // The event's text alone cannot decide: Return and keypad Enter both carry "\r" but must give
    // 13 and 3, and the arrows carry no text yet must give 28 to 31. Ctrl+W carries character 23
    // and must still give "w".
    const std::vector<KeyCase> cases = {
        {"letter", Qt::Key_A, Qt::NoModifier, "a", "a"},
        {"shifted letter", Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {"return", Qt::Key_Return, Qt::NoModifier, "\r", QString(QChar(13))},
        {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", QString(QChar(3))},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "\t", QString(QChar(9))},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, "\b", QString(QChar(8))},
        {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b", QString(QChar(27))},
        {"left", Qt::Key_Left, Qt::NoModifier, "", QString(QChar(28))},
        {"right", Qt::Key_Right, Qt::NoModifier, "", QString(QChar(29))},
        {"up", Qt::Key_Up, Qt::NoModifier, "", QString(QChar(30))},
        {"down", Qt::Key_Down, Qt::NoModifier, "", QString(QChar(31))},
        {"home", Qt::Key_Home, Qt::NoModifier, "", QString(QChar(1))},
        {"end", Qt::Key_End, Qt::NoModifier, "", QString(QChar(4))},
        {"page up", Qt::Key_PageUp, Qt::NoModifier, "", QString(QChar(11))},
        {"page down", Qt::Key_PageDown, Qt::NoModifier, "", QString(QChar(12))},
        {"forward delete", Qt::Key_Delete, Qt::NoModifier, "\x7f", QString(QChar(127))},
        {"ctrl letter is the letter", Qt::Key_W, Qt::ControlModifier, "\x17", "w"},
        {"modifier alone is no key", Qt::Key_Shift, Qt::ShiftModifier, "", ""},
    };
    for (const KeyCase& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(KeyText(&event), c.expected) << c.name;
    }
}
