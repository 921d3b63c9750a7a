#include "framework/app/Screen.h"

#include <QGuiApplication>
#include <QScreen>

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
