#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class Control;
class MenuBar;
class QMainWindow;
class QWidget;
class QWindow;
class QEvent;
class QKeyEvent;
class WindowWidget;

// A window of the program. Its construction runs in a fixed order: the C++
// constructor gives the properties their initial values, then construct()
// runs Layout (the design), CreateControls (the controls in creation order,
// which is also their stacking order), AddMenuHandlers, each control's Open in
// creation order, and last the window's own Open.
//
// Departures from Qt that the program relies on:
// - No automatic default or cancel buttons: Return and Escape do only what
//   the window's handlers make them do.
// - ShowModal runs a nested event loop that ends when the window closes or
//   is hidden; other events keep arriving meanwhile.
// - A closed window is deleted only once no nested event loop runs (see
//   runNestedLoop): a handler that waited in one for an answer finds its
//   window still there, closed (isClosed), and must leave it alone.
// - Left, Top, Width and Height are those of the content area (below the menu
//   bar and the toolbar), in screen coordinates.
// - A window is never shown by being constructed.
class Window : public QObject {
    Q_OBJECT
signals:
    // The window was hidden or closed: a modal showing ends here.
    void showingEnded();

public:
    enum Frame { DocumentFrame = 0, MovableModalFrame = 1, SheetFrame = 8 };
    enum Placement { PlacementDefault = 0, PlacementParent = 1, PlacementMainScreen = 2 };

    Window();
    ~Window() override;

    void construct();

    // Makes a window of class W and runs its construction.
    template <class W, class... Args> static W* Create(Args&&... args)
    {
        W* window = new W(std::forward<Args>(args)...);
        window->construct();
        return window;
    }

    QWidget* widget() const;
    QWidget* content() const;

    // Design.
    void setDesignSize(int width, int height);
    int DesignWidth() const { return m_designWidth; }
    int DesignHeight() const { return m_designHeight; }
    void setFrame(Frame frame);
    Frame frame() const { return m_frame; }
    void setPlacement(Placement placement) { m_placement = placement; }
    Placement placement() const { return m_placement; }
    // A window that is not resizeable is fixed at its size, menu bar and
    // toolbar included: the window manager offers no resizing and no
    // maximising. The program may still change its size.
    void setResizeable(bool resizeable);
    // The title-bar boxes of the design. A window without a close box
    // refuses the window manager's close request.
    void setBoxes(bool closeBox, bool minimizeBox, bool maximizeBox);
    void setMinimumSize(int width, int height);
    void setMaximumSize(int width, int height);

    QString Title() const { return m_title; }
    void setTitle(const QString& title);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);
    // What stands inside the window above the content area (the menu bar
    // and the toolbar): the window's top edge is Top less this.
    int chromeTop() const;
    // Left, Top, Width and Height as the window has them when it is neither
    // maximised nor full screen: while it is, those it had before and gets
    // back.
    QRect normalBounds() const;

    bool Visible() const;
    void setVisible(bool visible);
    void Show();
    void Hide();
    void ShowModal();
    void Close();
    void Minimize();
    bool IsMinimized() const;
    bool IsActive() const;
    bool isClosed() const { return m_closed; }
    bool isInModal() const { return m_inModal; }
    // How many modal showings have started in this process: a control that
    // raised an event can tell whether its handler put a modal window up.
    static int modalShowingsStarted();
    // Brings back every window that is being shown modally: restored when
    // minimised and raised, the innermost activated.
    static void restoreModalWindows();
    // Runs action once no window is shown modally any more and the code that
    // showed the last one has gone back to the event loop, so that it has
    // acted on the answer first; at once when no window is shown modally.
    // Nothing runs once context is gone.
    static void whenNoModalWindow(QObject* context, std::function<void()> action);
    // Runs a dialog of Qt's own (file, colour, print, page setup) as a modal
    // showing: run is its exec, or the test seam that answers in its place
    // (dialog then none). Until run returns, the actions above wait for it,
    // and restoreModalWindows brings the dialog back with the others.
    static void runModalDialog(QWidget* dialog, const std::function<void()>& run);
    // Runs a nested event loop (a modal showing's, a popped-up menu's, a
    // drag's). A window closed while any runs is deleted only once the last
    // has returned: one of its handlers may be waiting in it (a question it
    // asked), to go on when it returns, and Qt would delete the window in
    // the first loop that turns after the close, however deep.
    static void runNestedLoop(const std::function<void()>& run);

    // Controls, in creation order.
    void addControl(Control* control, const QString& name, Control* parent = nullptr);
    // Makes a control of class C at its design bounds and adds it.
    template <class C>
    C* addNew(const QString& name, int left, int top, int width, int height, Control* parent = nullptr)
    {
        C* control = new C();
        control->setBounds(left, top, width, height);
        addControl(control, name, parent);
        return control;
    }
    int ControlCount() const { return int(m_controls.size()); }
    Control* ControlAt(int index) const;
    Control* controlNamed(const QString& name) const;
    Control* focusedControl() const;
    // The size the control has in the design (invalid for controls that do
    // not follow the window's size, and before construction ends).
    QSize designSizeOf(Control* control) const;
    // Grows the content area beyond the design size so that the control,
    // following its locks, gets at least the needed size; the design size
    // stays the minimum, and the screen's available area the maximum.
    void growForControl(Control* control, QSize needed);

    // Menus.
    void setMenuBar(MenuBar* bar);
    MenuBar* menuBar() const { return m_menuBar; }
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    // The enabling pass that runs before a menu opens or a shortcut is matched.
    void runEnablingPass();
    // A chosen item: the focused control's handler for it, the focused text
    // control's built-in edit items, the window's handler, the application's.
    bool dispatchMenuItem(const QString& itemName);

    // Which window a new implicit instance lives in; cleared by the close.
    void setImplicitSlot(Window** slot) { m_implicitSlot = slot; }

    // Called by the widget layer.
    bool handleKeyPress(Control* control, QKeyEvent* event);
    void handleCloseRequest(bool* accept);
    void handleResize();
    void handleActivation(bool active);
    void handleShown();
    void handleMinimized();
    // The native window was exposed or moved: the window manager's frame
    // around it may be known by now.
    void handleFrameEvent();
    void noteProgrammaticFocusLoss(bool on) { m_suppressFocusEvents = on; }
    bool focusEventsSuppressed() const { return m_suppressFocusEvents; }

protected:
    bool event(QEvent* event) override;

    virtual void Layout() {}
    virtual void CreateControls() {}
    virtual void AddMenuHandlers() {}

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual bool Event_CancelClose(bool appQuitting)
    {
        Q_UNUSED(appQuitting);
        return false;
    }
    virtual void Event_Activate() {}
    virtual void Event_Deactivate() {}
    virtual void Event_Resizing() {}
    virtual void Event_Minimize() {}
    virtual bool Event_KeyDown(const QString& key)
    {
        Q_UNUSED(key);
        return false;
    }
    virtual void Event_EnableMenuItems() {}

private:
    friend class Application;
    bool dispatchKey(Control* control, const QString& key, Qt::KeyboardModifiers modifiers);
    void applyLocks();
    void recordLocks(Control* control);
    void placeForShowing();
    void finishClose();
    void updateTitle();
    void realShow();
    void reportInsteadOfShowing();
    void applyWindowFlags();
    Window* windowBelow() const;
    void attachTo(Window* below);
    void hideWidget();
    void resizeTopLevel(QSize size, QSize chrome);
    void fixSize(QSize size, QSize chrome);
    QMargins expectedFrame() const;
    // Moves and shrinks the window whose content area is at content so that
    // it lies inside its screen with the frame around it.
    void keepInsideScreen(QMargins frame, QRect content);
    void watchFrame();

    WindowWidget* m_widget = nullptr;
    QWidget* m_content = nullptr;
    std::vector<Control*> m_controls;
    std::map<QString, std::function<bool()>> m_menuHandlers;
    MenuBar* m_menuBar = nullptr;
    Window** m_implicitSlot = nullptr;
    QString m_title;
    Frame m_frame = DocumentFrame;
    Placement m_placement = PlacementDefault;
    int m_designWidth = 300;
    int m_designHeight = 200;
    bool m_constructed = false;
    bool m_closed = false;
    bool m_activatedSinceShown = false;
    bool m_visible = false;
    bool m_placed = false;
    // Where the program last put the content area's top left corner.
    QPoint m_placeGiven;
    bool m_inModal = false;
    // Whether the window had the activation when it was last hidden.
    bool m_activeWhenHidden = false;
    // Maximised or full screen when it was last hidden (and not placed by
    // the program since), and the geometry it had before: it comes back so.
    Qt::WindowStates m_maximisedWhenHidden;
    QRect m_normalWhenHidden;
    // Shown again as it was before it was maximised: maximised once the
    // window manager has it on screen.
    Qt::WindowStates m_maximiseWhenFramed;
    bool m_suppressFocusEvents = false;
    bool m_inCloseHandling = false;
    bool m_resizeable = true;
    bool m_boxesGiven = false;
    bool m_closeBox = true;
    bool m_minimizeBox = true;
    bool m_maximizeBox = true;
    struct Lock {
        int left, top, right, bottom;
    };
    std::map<Control*, Lock> m_locks;
    // The window manager's frame as last seen around this window, and
    // whether the window has been kept inside its screen with that frame
    // since it was last shown.
    QMargins m_frameMargins;
    bool m_frameKnown = false;
    bool m_fittedToFrame = false;
    QObject* m_frameWatch = nullptr;
    QPointer<QWindow> m_watchedHandle;
    // The native window has been on screen since it was made.
    bool m_nativeShown = false;
};

// The implicit instance of a window class: made on first use, discarded when
// closed, after which the next use makes a fresh one.
template <class W> W* ImplicitInstance()
{
    static W* instance = nullptr;
    if (!instance) {
        instance = new W();
        instance->setImplicitSlot(reinterpret_cast<Window**>(&instance));
        W* made = instance;
        made->construct();
        return made;
    }
    return instance;
}
