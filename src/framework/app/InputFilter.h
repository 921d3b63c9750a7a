#pragma once

#include <QObject>

class Control;
class Window;

// Every key and focus change of a window's widgets passes here before Qt
// acts on it: one on the window widget, and one on each input widget of each
// control.
class InputFilter : public QObject {
public:
    InputFilter(Window* window, Control* control);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Window* m_window;
    Control* m_control;
};
