#pragma once

#include "framework/graphics/Graphics.h"

#include <QImage>
#include <memory>

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

// An image the program shows. Its optional mask says how opaque each pixel
// is: black opaque, white transparent, grey partly transparent.
class Picture {
public:
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(int width, int height);
    explicit Picture(const QImage& image);

    // The picture in an image file, or nullptr when it cannot be read.
    static PicturePtr OpenFile(const QString& path);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    // Drawing into the picture.
    Graphics& graphics();

    // The mask, made (all black: fully opaque) on first use.
    Picture* Mask();
    bool hasMask() const { return m_mask != nullptr; }

    // The image with the mask applied as its alpha channel, for drawing.
    QImage composed() const;

private:
    QImage m_image;
    std::unique_ptr<Picture> m_mask;
    std::unique_ptr<Graphics> m_graphics;
};
