#include "framework/graphics/Graphics.h"

#include <QPainter>

Graphics::Graphics(QPainter* painter, int width, int height)
    : m_painter(painter), m_width(width), m_height(height)
{
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    m_painter->fillRect(x, y, width, height, m_foreColor);
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_painter->save();
    m_painter->setPen(m_foreColor);
    m_painter->setBrush(Qt::NoBrush);
    // The outline lies inside the rectangle, as FillRect's area does.
    m_painter->drawRect(x, y, width - 1, height - 1);
    m_painter->restore();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    m_painter->save();
    m_painter->setPen(m_foreColor);
    m_painter->drawLine(x1, y1, x2, y2);
    m_painter->restore();
}
