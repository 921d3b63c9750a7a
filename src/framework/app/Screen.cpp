#include "framework/app/Screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

Screen::Screen(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = index == 0 ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen && index >= 0 && index < screens.size())
        screen = screens[index];
    if (!screen)
        return;
    m_bounds = screen->geometry();
    m_available = screen->availableGeometry();
}

int Screen::ScreenCount()
{
    return int(QGuiApplication::screens().size());
}

namespace {

// On a screen that Qt scales by f, a length or a position from the screen's
// origin of n pixels of Qt's is qRound(n * f) of the screen's own, and what
// Qt reports in its pixels of the screen's own (the frame, the available
// area) is the screen's pixels times 1 / f, rounded.

// The most pixels of the screen's own that Qt reports as logical.
int mostNative(int logical, qreal f)
{
    const qreal inverse = 1.0 / f;
    int n = int(std::floor((logical + 0.5) * f)) + 1;
    while (qRound(n * inverse) > logical)
        --n;
    return n;
}

// The fewest pixels of the screen's own that Qt reports as logical.
int fewestNative(int logical, qreal f)
{
    const qreal inverse = 1.0 / f;
    int n = int(std::ceil((logical - 0.5) * f)) - 1;
    while (qRound(n * inverse) < logical)
        ++n;
    return n;
}

// The largest of Qt's pixels that is at most native pixels.
int largestWithin(int native, qreal f)
{
    int k = int(std::floor(native / f)) + 1;
    while (qRound(k * f) > native)
        --k;
    return k;
}

// The smallest of Qt's pixels that is at least native pixels.
int smallestFrom(int native, qreal f)
{
    int k = int(std::ceil(native / f)) - 1;
    while (qRound(k * f) < native)
        ++k;
    return k;
}

// One axis of Screen::keepInside, from the screen's origin: the area from
// areaStart over areaLength, the frame before and after the window.
void keepInsideAlong(int& position, int& length, int least, bool resizeable, int areaStart,
                     int areaLength, int before, int after, qreal f)
{
    // Of the area the screen's own pixels certainly cover, and of the frame
    // the most it can be.
    const int start = mostNative(areaStart, f);
    const int end = fewestNative(areaStart, f) + fewestNative(areaLength, f);
    const int frameBefore = mostNative(before, f);
    const int frameAfter = mostNative(after, f);
    if (resizeable)
        length = qMax(qMin(length, largestWithin(end - start - frameBefore - frameAfter, f)), least);
    position = qMin(position, largestWithin(end - frameAfter - qRound(length * f), f));
    position = qMax(position, smallestFrom(start + frameBefore, f));
}

} // namespace

QRect Screen::keepInside(QRect geometry, QMargins frame, QSize least, bool resizeable)
{
    const QRect whole = geometry.marginsAdded(frame);
    QScreen* screen = nullptr;
    qint64 most = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect shown = s->availableGeometry().intersected(whole);
        if (qint64(shown.width()) * shown.height() > most) {
            most = qint64(shown.width()) * shown.height();
            screen = s;
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return geometry;
    const qreal f = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    // Qt keeps a screen's origin in the screen's own pixels.
    const QPoint origin = screen->geometry().topLeft();
    const QRect area = screen->availableGeometry().translated(-origin);
    int x = geometry.x() - origin.x(), y = geometry.y() - origin.y();
    int width = geometry.width(), height = geometry.height();
    keepInsideAlong(x, width, least.width(), resizeable, area.x(), area.width(), frame.left(),
                    frame.right(), f);
    keepInsideAlong(y, height, least.height(), resizeable, area.y(), area.height(), frame.top(),
                    frame.bottom(), f);
    return QRect(x + origin.x(), y + origin.y(), width, height);
}
