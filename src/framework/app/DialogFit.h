#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

// Keeps one of Qt's own dialogs inside its screen as the program's windows
// are kept: once Qt has sized it and put it over the window it belongs to,
// with the frame it is likely to get, and once the window manager has framed
// it, again with the frame it got, from the place it was given then (see
// Window::handleFrameEvent).
class DialogFit : public QObject {
public:
    explicit DialogFit(QWidget* dialog);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrollWhereTooTall(QMargins frame);
    void fit(QMargins frame, QRect geometry);

    QWidget* m_dialog;
    QPointer<QWindow> m_handle;
    QPoint m_place;
    bool m_fitted = false;
};
