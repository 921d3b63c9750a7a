#pragma once

#include <QObject>

class Window;

// Tells a window when its native window is exposed or moved: a window
// manager frames a window only once it is shown, and says how wide the frame
// is before the window is first exposed or moved inside it.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(Window* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Window* m_window;
};
