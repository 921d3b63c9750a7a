#pragma once

#include <QColor>

class QImage;

// Drawing on a picture, pixel-exact: coordinates are whole pixels from the
// top left, and the fore colour is used by every drawing call that follows.
class Graphics {
public:
    // Draws into image, which must outlive the Graphics.
    explicit Graphics(QImage* image);

    int Width() const;
    int Height() const;

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color) { m_foreColor = color; }

    void FillRect(int x, int y, int width, int height);

private:
    QImage* m_image;
    QColor m_foreColor = Qt::black;
};
