/*
 * Turns a key press into a list selection by comparing first characters in column 0, and tells the
 * caller whether the key was used up.
 */
#include "core/TypeAhead.h"

#include "framework/controls/Listbox.h"
#include "framework/input/Keyboard.h"
#include "framework/text/TextFunctions.h"

bool ListTypeAhead(Listbox* list, const QString& key)
{
    if (list->ListCount() == 0 || key.isEmpty())
        return false;
    if (Keyboard::CommandKey() || Keyboard::OptionKey())
        return false;
    // Both sides are uppercased, so "m" finds "Memo".
    const QString first = Uppercase(key.left(1));
    const int code = Asc(first);
    const bool letter = code >= 'A' && code <= 'X';
    const bool digit = code >= '0' && code <= '9';
    if (letter || digit) {
        for (int row = 0; row < list->ListCount(); ++row) {
            if (Uppercase(list->Cell(row, 0).left(1)) == first) {
                list->setListIndex(row);
                // The topmost match wins; without one the selection stays as it was.
                break;
            }
        }
    }
    return true;
}
