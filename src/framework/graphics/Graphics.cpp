#include "framework/graphics/Graphics.h"

#include "framework/graphics/Picture.h"

#include <QImage>
#include <QPainter>

Graphics::Graphics(QImage* image) : m_target([image] { return image; }) {}

Graphics::Graphics(std::function<QImage*()> target, std::function<void()> changed)
    : m_target(std::move(target)), m_changed(std::move(changed))
{
}

int Graphics::Width() const
{
    return m_target()->width();
}

int Graphics::Height() const
{
    return m_target()->height();
}

bool Graphics::begin(QPainter& painter) const
{
    QImage* image = m_target();
    // A control of no size has nothing to draw on.
    if (image->isNull())
        return false;
    painter.begin(image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QPen pen(m_foreColor.toQColor());
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    return true;
}

void Graphics::notify() const
{
    if (m_changed)
        m_changed();
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.fillRect(x, y, width, height, m_foreColor.toQColor());
    }
    notify();
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // QPainter's outline of w by h covers w + 1 by h + 1 pixels; the
    // designs count the pixels the outline covers. A one-pixel side is a
    // filled strip.
    if (width <= 2 || height <= 2) {
        FillRect(x, y, width, height);
        return;
    }
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.drawRect(x, y, width - 1, height - 1);
    }
    notify();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.drawLine(x1, y1, x2, y2);
        // Whatever the pen's cap does at the ends, both end points belong to
        // the line.
        painter.drawPoint(x1, y1);
        painter.drawPoint(x2, y2);
    }
    notify();
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(x, y, width, height, Qt::transparent);
    }
    notify();
}

void Graphics::DrawPicture(const Picture& picture, int x, int y)
{
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.drawImage(x, y, picture.composed());
    }
    notify();
}

void Graphics::DrawPicture(const Picture& picture, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    {
        QPainter painter;
        if (!begin(painter))
            return;
        painter.drawImage(QRect(x, y, width, height), picture.composed(),
                          QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    }
    notify();
}
