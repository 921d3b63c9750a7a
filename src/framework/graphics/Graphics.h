#pragma once

#include "framework/graphics/Color.h"

#include <functional>

class Picture;
class QImage;
class QPainter;

// Drawing on a picture or a canvas, pixel-exact: antialiasing is off, a
// rectangle outline covers exactly its width and height, and a line covers
// both its end points. Coordinates are whole pixels from the top left.
class Graphics {
public:
    // Draws into image, which must outlive the Graphics.
    explicit Graphics(QImage* image);
    // Draws into whatever image target gives at each operation; changed runs
    // after every drawing operation (a canvas repaints then).
    Graphics(std::function<QImage*()> target, std::function<void()> changed);

    Color ForeColor() const { return m_foreColor; }
    void setForeColor(const Color& color) { m_foreColor = color; }

    int Width() const;
    int Height() const;

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    void DrawLine(int x1, int y1, int x2, int y2);
    // Makes the area fully transparent: what lies behind shows through.
    void ClearRect(int x, int y, int width, int height);

    // The picture at its own size, through its mask.
    void DrawPicture(const Picture& picture, int x, int y);
    // The part (sourceX, sourceY, sourceWidth, sourceHeight) of the picture,
    // scaled to (x, y, width, height), through its mask.
    void DrawPicture(const Picture& picture, int x, int y, int width, int height, int sourceX,
                     int sourceY, int sourceWidth, int sourceHeight);

private:
    bool begin(QPainter& painter) const;
    void notify() const;

    std::function<QImage*()> m_target;
    std::function<void()> m_changed;
    Color m_foreColor;
};
