#include "framework/graphics/Graphics.h"

#include <QImage>
#include <QPainter>

Graphics::Graphics(QImage* image) : m_image(image) {}

int Graphics::Width() const
{
    return m_image->width();
}

int Graphics::Height() const
{
    return m_image->height();
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    QPainter painter(m_image);
    painter.fillRect(x, y, width, height, m_foreColor);
}
