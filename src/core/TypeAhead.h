#pragma once

#include <QString>

class Listbox;

// The type-ahead of the program's lists (the main window's two lists, the
// move-to and find dialogs): a letter A to X or a digit selects the first
// row whose column 0 starts with it, ignoring letter case. While the list has
// rows every other key counts as handled too, so the arrows do not move the
// selection. Keys held with Ctrl or Alt are left alone: they are menu
// shortcuts. True when the key was taken.
bool ListTypeAhead(Listbox* list, const QString& key);
