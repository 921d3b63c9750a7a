/*
 * Turns a Qt key event into the short text that key handlers compare against. Special keys are
 * matched by key code first, whatever the modifiers, then Ctrl combinations are turned back into
 * their character, and everything else keeps Qt's own text.
 */
#include "framework/app/KeyText.h"

#include <QKeyEvent>

QString KeyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both give 9, so a handler tells them apart by the Shift
    // modifier.
    case Qt::Key_Backtab:
        return QString(QChar(9));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return {};
    default:
        break;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt hands Ctrl+letter over as a control character; the handlers want
        // the letter, in the case Shift gives it.
        const int key = event->key();
        // Qt's letter key codes are the capitals, so Ctrl+A (65) is lowered to "a" and
        // Ctrl+Shift+A stays "A".
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const QChar letter(key);
            return (event->modifiers() & Qt::ShiftModifier) ? QString(letter)
                                                            : QString(letter.toLower());
        }
        // Ctrl with a digit or punctuation key gives that key's character: Ctrl+1 gives "1".
        if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
            return QString(QChar(key));
    }
    return event->text();
}

bool KeyIs(const QString& key, int charCode)
{
    // Looks at the first character only, and an empty text matches no code.
    return !key.isEmpty() && key.at(0).unicode() == charCode;
}
