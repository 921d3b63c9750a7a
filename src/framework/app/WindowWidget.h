#pragma once

#include <QMainWindow>
#include <QRect>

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

    // The geometry the window had when last neither maximised nor full
    // screen, which it gets back from being so; invalid when never seen.
    QRect normalGeometrySeen() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void windowStateReported(Qt::WindowState state);
    void noteGeometry();

    Window* m_owner;
    // The platform window was minimised and the widget not yet told.
    bool m_minimiseUnheard = false;
    // The last two geometries seen while the window was in its normal
    // state, the later last (see normalGeometrySeen).
    QRect m_normalSeen[2];
};
