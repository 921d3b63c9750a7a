#include "framework/platform/ColorPicker.h"

#include <QApplication>
#include <QColorDialog>

namespace {
ColorPickerAnswer& testAnswer()
{
    static ColorPickerAnswer answer;
    return answer;
}
} // namespace

void setColorPickerAnswerForTesting(ColorPickerAnswer answer)
{
    testAnswer() = std::move(answer);
}

bool SelectColor(Color& color, const QString& prompt)
{
    if (testAnswer()) {
        Color answer = color;
        if (!testAnswer()(answer, prompt))
            return false;
        color = answer;
        return true;
    }
    const QColor chosen =
        QColorDialog::getColor(color.toQColor(), QApplication::activeWindow(), prompt);
    if (!chosen.isValid())
        return false;
    color = Color::fromQColor(chosen);
    return true;
}
