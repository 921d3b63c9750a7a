#pragma once

#include <QColor>
#include <QString>

class QPainter;

// A drawing surface handed to paint events: its origin is the top left
// corner of the area being painted, and it is Width by Height pixels. The
// fore colour is used by every drawing call that follows.
class Graphics {
public:
    Graphics(QPainter* painter, int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& color) { m_foreColor = color; }

    void FillRect(int x, int y, int width, int height);
    void DrawRect(int x, int y, int width, int height);
    void DrawLine(int x1, int y1, int x2, int y2);

    QPainter* painter() const { return m_painter; }

private:
    QPainter* m_painter;
    int m_width;
    int m_height;
    QColor m_foreColor = Qt::black;
};
