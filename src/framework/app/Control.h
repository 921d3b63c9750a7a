#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>

class QEvent;
class Window;
class MenuBar;

// A control placed in a Window. Every control's bounds are in its window's
// content coordinates, nested or not; the logical Parent only records which
// container it belongs to (the widgets themselves all sit flat on the window's
// content, stacked in creation order).
//
// Events reach the owner through the std::function members named after the
// event (set by the window when it binds its handlers). A subclass that
// handles an event itself overrides the protected Event_ method and may keep
// it from the owner. Events are raised for changes made by code exactly as for
// the user's.
class Control : public QObject {
    Q_OBJECT
public:
    explicit Control(QWidget* widget);
    ~Control() override;

    // Work a control puts off (a list's gathered rows) is handed to the
    // widget before anyone reaches it: what is found through it is complete.
    QWidget* widget() const
    {
        settleWidget();
        return m_widget;
    }
    Window* window() const { return m_window; }

    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    Control* Parent() const { return m_parent; }
    void setParent(Control* parent) { m_parent = parent; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);

    // The control's own flags, not its parent's or its window's.
    bool Visible() const { return m_visible; }
    virtual void setVisible(bool visible);
    // Containers (a tab panel) show and hide what they hold without touching
    // the control's own Visible: the widget shows only while both allow it.
    void setShownByContainer(bool shown);
    bool ShownByContainer() const { return m_shownByContainer; }
    bool Enabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);

    int TabIndex() const { return m_tabIndex; }
    void setTabIndex(int index);
    QString HelpTag() const;
    void setHelpTag(const QString& tag);

    // Edges that keep their distance to the same edge of the window when the
    // window is resized; recorded against the window's design size.
    void setLocks(bool left, bool top, bool right, bool bottom);
    bool LockLeft() const { return m_lockLeft; }
    bool LockTop() const { return m_lockTop; }
    bool LockRight() const { return m_lockRight; }
    bool LockBottom() const { return m_lockBottom; }

    virtual void SetFocus();
    bool HasFocus() const;
    virtual void Refresh();

    // Menu handlers bound on the control itself, found before the window's
    // when the control has the focus.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool handleMenuItem(const QString& itemName);

    // Owner events.
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<bool(const QString& key)> KeyDown;
    std::function<void()> EnableMenuItems;

    // Built-in edit items (Cut, Copy, Paste, Clear, Select All) of text
    // controls; the menu dispatch asks the focused control after its bound
    // handlers.
    virtual bool builtInMenuAction(const QString& itemName);
    virtual void enableBuiltInMenuItems(MenuBar* bar);

    // Called by the window while it constructs and dispatches; not for the
    // program.
    void attachTo(Window* window, const QString& name);
    void raiseOpen() { Event_Open(); }
    void raiseClose() { Event_Close(); }
    void raiseEnableMenuItems() { Event_EnableMenuItems(); }
    bool raiseKeyDown(const QString& key) { return Event_KeyDown(key); }
    void raiseGotFocus() { Event_GotFocus(); }
    void raiseLostFocus() { Event_LostFocus(); }

    // Return or Enter reached the window unanswered: a default button
    // presses itself and answers true.
    virtual bool pressAsDefault() { return false; }

    // Widgets besides widget() whose input belongs to this control (a list's
    // viewport, for instance).
    virtual QList<QWidget*> inputWidgets() const;

    // The text the control shows, for the tests' record of modal windows;
    // a null string for controls that show none.
    virtual QString snapshotText() const { return {}; }

protected:
    // Hands put-off work to the widget; see widget().
    virtual void settleWidget() const {}

    virtual void Event_Open();
    virtual void Event_Close();
    virtual bool Event_KeyDown(const QString& key);
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    virtual void Event_EnableMenuItems();

    // Sets the text size in the designs' unit: points at 72 dpi, that is
    // pixels; 0 means the system's default size. "System" as a font name
    // means the default font.
    void applyTextFont(const QString& fontName);
    void applyTextSize(double size);
    // For controls that the window lays out itself (a toolbar): the bounds
    // setters leave them where they are.
    void setPlacedByWindow(bool placed) { m_placedByWindow = placed; }

private:
    friend class Window;
    void applyVisibility();
    QPointer<QWidget> m_widget;
    Window* m_window = nullptr;
    Control* m_parent = nullptr;
    QString m_name;
    bool m_visible = true;
    bool m_shownByContainer = true;
    bool m_enabled = true;
    bool m_placedByWindow = false;
    int m_tabIndex = 0;
    bool m_lockLeft = true, m_lockTop = true, m_lockRight = false, m_lockBottom = false;
    std::map<QString, std::function<bool()>> m_menuHandlers;
};
