#pragma once

#include <QRect>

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

private:
    QRect m_bounds;
    QRect m_available;
};
