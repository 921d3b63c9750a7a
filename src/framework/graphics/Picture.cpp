/*
 * Holds a 32-bit image with an optional mask and a Graphics, both made on first use. Drawing goes
 * straight into m_image; composed merges the mask into a copy's alpha and leaves the stored image
 * as it is.
 */
#include "framework/graphics/Picture.h"

#include <QImageReader>

Picture::Picture(int width, int height)
    : m_image(qMax(1, width), qMax(1, height), QImage::Format_ARGB32)
{
    m_image.fill(Qt::white);
}

Picture::Picture(const QImage& image) : m_image(image.convertToFormat(QImage::Format_ARGB32)) {}

PicturePtr Picture::OpenFile(const QString& path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<Picture>(image);
}

Graphics& Picture::graphics()
{
    if (!m_graphics)
        m_graphics = std::make_unique<Graphics>(&m_image);
    // The Graphics keeps the address of m_image, which stays valid because a Picture can be
    // neither copied nor moved.
    return *m_graphics;
}

Picture* Picture::Mask()
{
    if (!m_mask) {
        m_mask = std::make_unique<Picture>(Width(), Height());
        m_mask->image().fill(Qt::black);
    }
    return m_mask.get();
}

QImage Picture::composed() const
{
    if (!m_mask)
        return m_image;
    QImage result = m_image.convertToFormat(QImage::Format_ARGB32);
    const QImage& mask = m_mask->image();
    for (int y = 0; y < result.height() && y < mask.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        const auto* maskLine = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < result.width() && x < mask.width(); ++x) {
            // Black in the mask is opaque, white transparent.
            const int opacity = 255 - qGray(maskLine[x]);
            // The image's own alpha is scaled, not replaced: alpha 200 under a mask grey of 155
            // has opacity 100, and 200 * 100 / 255 gives 78.
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]),
                            qAlpha(line[x]) * opacity / 255);
        }
    }
    return result;
}
