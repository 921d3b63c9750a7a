/*
 * Gets a colour from a stored test answer or, when none is set, from a QColorDialog. Both run
 * inside Window::runModalDialog, and color is written only once a choice is confirmed.
 */
#include "framework/platform/ColorPicker.h"

#include "framework/app/Window.h"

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
        // The answer works on a copy, so one that changes the colour and then returns false still
        // leaves color untouched.
        Color answer = color;
        bool chose = false;
        Window::runModalDialog(nullptr, [&] { chose = testAnswer()(answer, prompt); });
        if (!chose)
            return false;
        color = answer;
        return true;
    }
    // As QColorDialog::getColor makes it, run where the program can count it.
    QColorDialog dialog(color.toQColor(), QApplication::activeWindow());
    if (!prompt.isEmpty())
        dialog.setWindowTitle(prompt);
    int result = QDialog::Rejected;
    Window::runModalDialog(&dialog, [&] { result = dialog.exec(); });
    const QColor chosen = dialog.selectedColor();
    // An accepted dialog with an invalid colour counts as a cancel.
    if (result != QDialog::Accepted || !chosen.isValid())
        return false;
    color = Color::fromQColor(chosen);
    return true;
}
