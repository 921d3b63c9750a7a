#pragma once

#include <QColor>

// A colour of red, green and blue components from 0 to 255. HSV takes and
// gives hue, saturation and value from 0 to 1, as the designs write them.
class Color {
public:
    constexpr Color() = default;

    static Color RGB(int red, int green, int blue);
    static Color HSV(double hue, double saturation, double value);
    static Color fromQColor(const QColor& color);

    int Red() const { return m_red; }
    int Green() const { return m_green; }
    int Blue() const { return m_blue; }

    // A grey has no hue: it reads 0.
    double Hue() const;
    double Saturation() const;
    double Value() const;

    // The same hue and saturation with the value lowered by amount, never
    // below 0.
    Color darkened(double amount) const;

    QColor toQColor() const { return QColor(m_red, m_green, m_blue); }

    bool operator==(const Color& other) const = default;

private:
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
};
