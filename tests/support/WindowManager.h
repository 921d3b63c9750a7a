#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct _XDisplay;

namespace bwtest {

// A window as the window manager sees it, read and asked for through a
// connection to the X server of the test's own: the hints the program left
// on its windows, what the window manager allows and does, and the requests
// a pager or a task bar would send it. Nothing here goes through Qt.
class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // The window manager's name (_NET_WM_NAME of its check window); empty
    // when none runs.
    QString name() const;

    // WM_NORMAL_HINTS; an empty size where the hint is not set.
    struct SizeHints {
        QSize minimum;
        QSize maximum;
    };
    SizeHints normalHints(quint64 window) const;

    // _MOTIF_WM_HINTS: the functions offered to the user, when given.
    struct MotifHints {
        bool present = false;
        bool functionsGiven = false;
        bool close = true, minimize = true, maximize = true;
    };
    MotifHints motifHints(quint64 window) const;

    // Names of the atoms in a window's list property (_NET_WM_ALLOWED_ACTIONS,
    // _NET_WM_STATE); empty when the property is missing.
    QStringList atoms(quint64 window, const char* property) const;
    bool hasProperty(quint64 window, const char* property) const;
    // WM_TRANSIENT_FOR: the window it belongs to, 0 for none.
    quint64 transientFor(quint64 window) const;
    // The window's own size on the server, without the frame.
    QSize size(quint64 window) const;
    // The window with the frame the window manager put around it
    // (_NET_FRAME_EXTENTS), on the root window, in the server's pixels;
    // invalid while the window manager has not framed it.
    QRect frameGeometry(quint64 window) const;
    // The area of the screen that windows may take (_NET_WORKAREA of the
    // current desktop), in the server's pixels.
    QRect workArea() const;
    // Where the window's top left corner is on the root window, in the
    // server's pixels; null when there is no such window.
    QPoint position(quint64 window) const;
    // The window that holds it: the window manager's frame, once framed.
    quint64 parentOf(quint64 window) const;
    bool isViewable(quint64 window) const;
    // _NET_ACTIVE_WINDOW of the root window.
    quint64 activeWindow() const;
    // The window the keys typed now go to, as the X server has it (none is
    // 0, the window under the pointer 1); a window manager need not run.
    quint64 inputFocus() const;

    // Requests as a pager sends them (source indication 2, the user's).
    void addState(quint64 window, const char* first, const char* second = nullptr);
    void removeState(quint64 window, const char* first, const char* second = nullptr);
    void moveResize(quint64 window, QRect geometry);
    void activate(quint64 window);
    // As the window's minimise box does it.
    void iconify(quint64 window);
    // As the window's close box does it: the window manager asks the
    // window itself (WM_DELETE_WINDOW).
    void closeBox(quint64 window);

    // Moves a window that is not shown, as only its owner or a window
    // manager that has let go of it would.
    void moveUnmapped(quint64 window, QPoint to);

    // A panel along the screen's bottom edge, as a desktop's task bar is: a
    // dock window that keeps height pixels from the other windows. It stays
    // as long as this connection.
    void addPanel(int height);

private:
    unsigned long atom(const char* name) const;
    void sendToRoot(quint64 window, const char* type, const long (&data)[5]);

    ::_XDisplay* m_display = nullptr;
};

} // namespace bwtest
