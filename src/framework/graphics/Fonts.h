#pragma once

#include <QString>

// The fonts installed on this system, in alphabetical order of their names.
// Each name is one a control accepts as its text font.
int FontCount();
// The name of the font at index (from 0); "" outside the list.
QString Font(int index);
