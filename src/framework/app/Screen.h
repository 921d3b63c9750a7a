#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// A display as the program sees it: Screen(0) is the main screen. The
// available area leaves out the desktop's panels (menu bar, dock, task bar).
class Screen {
public:
    explicit Screen(int index);

    int Left() const { return m_bounds.x(); }
    int Top() const { return m_bounds.y(); }
    int Width() const { return m_bounds.width(); }
    int Height() const { return m_bounds.height(); }

    int AvailableLeft() const { return m_available.x(); }
    int AvailableTop() const { return m_available.y(); }
    int AvailableWidth() const { return m_available.width(); }
    int AvailableHeight() const { return m_available.height(); }

    static int ScreenCount();

    // Where a window whose native window has geometry goes so that, with the
    // window manager's frame around it, it lies inside the available area of
    // the screen that shows most of it: moved in as far as needed and, when
    // resizeable, made smaller where it must, never below least. One whose
    // least is larger than the area keeps its top left corner there, where
    // it can still be moved. On a scaled screen the test is made in the
    // screen's own pixels: the frame and the area as Qt reports them are
    // rounded, and so is each of a window's position and size, which could
    // leave a pixel or two outside.
    static QRect keepInside(QRect geometry, QMargins frame, QSize least, bool resizeable);

private:
    QRect m_bounds;
    QRect m_available;
};
