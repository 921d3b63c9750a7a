#pragma once

#include "framework/graphics/Color.h"

#include <QString>
#include <functional>

// The system colour picker, starting from color and showing prompt. Waits
// until the user closes it; when the user chose a colour, stores it in color
// and answers true. A cancelled picker leaves color as it was.
bool SelectColor(Color& color, const QString& prompt);

// Tests answer the picker in place of the user: the answer gets the colour
// and the prompt and does what the user would. nullptr restores the picker.
using ColorPickerAnswer = std::function<bool(Color& color, const QString& prompt)>;
void setColorPickerAnswerForTesting(ColorPickerAnswer answer);
