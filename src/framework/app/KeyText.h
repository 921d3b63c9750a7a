#pragma once

#include <QString>

class QKeyEvent;

// The key of a key event as the program's handlers see it: printable
// characters as typed, and control characters for the special keys (Return
// 13, keypad Enter 3, Tab 9, Backspace 8, Escape 27, arrows 28-31, Home 1,
// End 4, Page Up 11, Page Down 12, forward Delete 127). With Ctrl held the
// letter itself arrives, not a control character. Modifier-only presses give
// an empty text: they are not keys.
QString KeyText(const QKeyEvent* event);

// Whether a key text (as KeyText gives it) starts with the character of
// that code: 13 for Return, 27 for Escape and so on.
bool KeyIs(const QString& key, int charCode);
