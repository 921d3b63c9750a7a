/*
 * Turns each drawing call into a small function that paint runs with a freshly set up QPainter,
 * either on an image or through a print job. A Graphics has an image source or a job, and the
 * methods that differ between the two test m_job first. Image drawing happens at once and is
 * followed by the changed callback, if there is one.
 */
#include "framework/graphics/Graphics.h"

#include "framework/graphics/Picture.h"
#include "framework/printing/PrintJob.h"

#include <QImage>
#include <QPainter>

namespace {

void setUp(QPainter& painter, const QColor& foreColor)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QPen pen(foreColor);
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

} // namespace

Graphics::Graphics(QImage* image) : m_target([image] { return image; }) {}

Graphics::Graphics(std::function<QImage*()> target, std::function<void()> changed)
    : m_target(std::move(target)), m_changed(std::move(changed))
{
}

Graphics::Graphics(std::shared_ptr<PrintJob> job) : m_job(std::move(job)) {}

int Graphics::Width() const
{
    return m_job ? m_job->width() : m_target()->width();
}

int Graphics::Height() const
{
    return m_job ? m_job->height() : m_target()->height();
}

int Graphics::Copies() const
{
    return m_job ? m_job->copies() : 1;
}

int Graphics::FirstPage() const
{
    return m_job ? m_job->firstPage() : 1;
}

int Graphics::LastPage() const
{
    return m_job ? m_job->lastPage() : 1;
}

void Graphics::NextPage()
{
    if (m_job)
        m_job->nextPage();
}

bool Graphics::EndPrintJob()
{
    return m_job ? m_job->finish() : true;
}

void Graphics::paint(const std::function<void(QPainter&)>& op)
{
    // The colour and op go into the job's function by value, so it depends neither on this call's
    // arguments nor on a later setForeColor.
    const QColor foreColor = m_foreColor.toQColor();
    if (m_job) {
        m_job->paint([foreColor, op](QPainter& painter) {
            setUp(painter, foreColor);
            op(painter);
        });
        return;
    }
    {
        // The target is asked again at each operation and must not give a null pointer; an empty
        // image is allowed and returns without the callback. The block ends the painter before
        // m_changed runs, so the callback finds the image no longer being painted on.
        QImage* image = m_target();
        // A control of no size has nothing to draw on.
        if (image->isNull())
            return;
        QPainter painter(image);
        setUp(painter, foreColor);
        op(painter);
    }
    if (m_changed)
        m_changed();
}

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const QColor color = m_foreColor.toQColor();
    paint([=](QPainter& painter) { painter.fillRect(x, y, width, height, color); });
}

void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // QPainter's outline of w by h covers w + 1 by h + 1 pixels; the
    // designs count the pixels the outline covers. A one-pixel side is a
    // filled strip.
    if (width <= 2 || height <= 2) {
        // Two pixels leave no interior either: a 2 by 5 outline is both columns, the same pixels
        // as the fill.
        FillRect(x, y, width, height);
        return;
    }
    // A 10 by 6 outline is asked of Qt as 9 by 5, and the extra pixel each way brings it back to
    // 10 by 6.
    paint([=](QPainter& painter) { painter.drawRect(x, y, width - 1, height - 1); });
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2)
{
    paint([=](QPainter& painter) {
        painter.drawLine(x1, y1, x2, y2);
        // Whatever the pen's cap does at the ends, both end points belong to
        // the line.
        painter.drawPoint(x1, y1);
        painter.drawPoint(x2, y2);
    });
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (m_job) {
        // On a page of 500 by 700, clearing from -10 with a width of 510 and the full height still
        // reaches 500 and drops the page; a width of 499 from 0 only paints white.
        if (x <= 0 && y <= 0 && x + width >= Width() && y + height >= Height())
            m_job->dropPage();
        else
            paint([=](QPainter& painter) { painter.fillRect(x, y, width, height, Qt::white); });
        return;
    }
    paint([=](QPainter& painter) {
        // Source mode replaces the old pixels. The default mode would blend a fully transparent
        // colour over them and change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(x, y, width, height, Qt::transparent);
    });
}

void Graphics::DrawPicture(const Picture& picture, int x, int y)
{
    // Composed before painting, so the operation holds an image of its own and never refers back
    // to the picture.
    const QImage image = picture.composed();
    paint([=](QPainter& painter) { painter.drawImage(x, y, image); });
}

void Graphics::DrawPicture(const Picture& picture, int x, int y, int width, int height, int sourceX,
                           int sourceY, int sourceWidth, int sourceHeight)
{
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    const QImage image = picture.composed();
    paint([=](QPainter& painter) {
        painter.drawImage(QRect(x, y, width, height), image,
                          QRect(sourceX, sourceY, sourceWidth, sourceHeight));
    });
}
