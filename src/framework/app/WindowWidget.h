#pragma once

#include <QMainWindow>

class Window;

// The Qt side of a Window: a top-level QMainWindow (it can carry a menu bar
// and a toolbar) whose central widget is the content area. It only forwards
// what happens to the Window; it has no behaviour of its own.
class WindowWidget : public QMainWindow {
    Q_OBJECT
public:
    explicit WindowWidget(Window* owner);

    // No built-in context menu (Qt's offers to hide the toolbar).
    QMenu* createPopupMenu() override { return nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void windowStateReported(Qt::WindowState state);

    Window* m_owner;
    // The platform window was minimised and the widget not yet told.
    bool m_minimiseUnheard = false;
};
