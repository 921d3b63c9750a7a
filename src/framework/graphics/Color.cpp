/*
 * Keeps a colour as three integers from 0 to 255 and converts to and from hue, saturation and
 * value through QColor. Every factory ends in RGB, whose clamp keeps the components in range.
 */
#include "framework/graphics/Color.h"

#include <algorithm>

Color Color::RGB(int red, int green, int blue)
{
    Color color;
    color.m_red = std::clamp(red, 0, 255);
    color.m_green = std::clamp(green, 0, 255);
    color.m_blue = std::clamp(blue, 0, 255);
    return color;
}

Color Color::HSV(double hue, double saturation, double value)
{
    // Qt wants a hue below 1; a whole turn is the same hue as none.
    double h = hue - static_cast<long long>(hue);
    // The cast truncates towards zero, so a hue of -1.25 leaves -0.25 and becomes 0.75 here.
    if (h < 0)
        h += 1.0;
    const QColor c = QColor::fromHsvF(float(h), float(std::clamp(saturation, 0.0, 1.0)),
                                      float(std::clamp(value, 0.0, 1.0)));
    return RGB(c.red(), c.green(), c.blue());
}

Color Color::fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

double Color::Hue() const
{
    const float hue = toQColor().hsvHueF();
    return hue < 0 ? 0.0 : double(hue);
}

double Color::Saturation() const
{
    return double(toQColor().hsvSaturationF());
}

double Color::Value() const
{
    return std::max({m_red, m_green, m_blue}) / 255.0;
}

Color Color::darkened(double amount) const
{
    // Lowering a value of 0.2 by 0.5 stops at 0, which is black and keeps no hue for later calls.
    return HSV(Hue(), Saturation(), std::max(0.0, Value() - amount));
}
