/*
 * Wraps one QWidget with the state a Window and its owner work with: name, bounds, visibility,
 * enabling, edge locks and event handlers. Geometry, focus and tool tip are read straight from the
 * widget, while visibility and enabling are kept as flags and pushed to it. Events come in through
 * the raise methods, pass through a virtual Event_ method that a subclass may override, and end at
 * the owner's std::function if one is set. The window pointer stays null until attachTo, so code
 * that uses it checks first.
 */
#include "framework/app/Control.h"

#include "framework/app/AccessibleActions.h"
#include "framework/app/Window.h"

#include <QApplication>
#include <QWidget>

Control::Control(QWidget* widget) : m_widget(widget)
{
    AccessibleActions::install();
    // Qt would open its own context menus; the program pops up its menus
    // itself where it wants them.
    widget->setContextMenuPolicy(Qt::NoContextMenu);
}

Control::~Control()
{
    // The QPointer turns null if Qt has already destroyed the widget along with its parent, and
    // deleting null does nothing, so the widget is never deleted twice.
    delete m_widget;
}

void Control::attachTo(Window* window, const QString& name)
{
    m_window = window;
    m_name = name;
}

int Control::Left() const
{
    return m_widget->x();
}

int Control::Top() const
{
    return m_widget->y();
}

int Control::Width() const
{
    return m_widget->width();
}

int Control::Height() const
{
    return m_widget->height();
}

void Control::setLeft(int left)
{
    if (m_placedByWindow)
        return;
    m_widget->move(left, m_widget->y());
}

void Control::setTop(int top)
{
    if (m_placedByWindow)
        return;
    m_widget->move(m_widget->x(), top);
}

void Control::setWidth(int width)
{
    if (m_placedByWindow)
        return;
    // A negative width counts as 0: setWidth(-5) leaves the widget 0 wide at its old height.
    m_widget->resize(qMax(0, width), m_widget->height());
}

void Control::setHeight(int height)
{
    if (m_placedByWindow)
        return;
    m_widget->resize(m_widget->width(), qMax(0, height));
}

void Control::setBounds(int left, int top, int width, int height)
{
    if (m_placedByWindow)
        return;
    m_widget->setGeometry(left, top, qMax(0, width), qMax(0, height));
}

void Control::setVisible(bool visible)
{
    m_visible = visible;
    applyVisibility();
}

void Control::setShownByContainer(bool shown)
{
    m_shownByContainer = shown;
    applyVisibility();
}

void Control::applyVisibility()
{
    // Both flags must allow it: setVisible(true) inside a hidden tab page only records the wish,
    // and the widget appears once setShownByContainer(true) follows.
    const bool visible = m_visible && m_shownByContainer;
    // Hiding the focused control moves the focus by program: that is no
    // focus change the owner hears about.
    const bool hadFocus = m_widget->hasFocus();
    if (hadFocus && m_window)
        m_window->noteProgrammaticFocusLoss(true);
    m_widget->setVisible(visible);
    if (hadFocus && m_window)
        m_window->noteProgrammaticFocusLoss(false);
}

void Control::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Read before the change, since a disabled widget loses the focus. The two notes to the window
    // must enclose the call, because the focus events arrive while it runs.
    const bool hadFocus = m_widget->hasFocus();
    if (hadFocus && m_window)
        m_window->noteProgrammaticFocusLoss(true);
    m_widget->setEnabled(enabled);
    if (hadFocus && m_window)
        m_window->noteProgrammaticFocusLoss(false);
}

void Control::setTabIndex(int index)
{
    m_tabIndex = index;
}

QString Control::HelpTag() const
{
    return m_widget->toolTip();
}

void Control::setHelpTag(const QString& tag)
{
    m_widget->setToolTip(tag);
}

void Control::setLocks(bool left, bool top, bool right, bool bottom)
{
    m_lockLeft = left;
    m_lockTop = top;
    m_lockRight = right;
    m_lockBottom = bottom;
}

void Control::SetFocus()
{
    m_widget->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const
{
    return m_widget->hasFocus();
}

void Control::Refresh()
{
    m_widget->update();
}

void Control::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    // A second handler for the same item name replaces the first.
    m_menuHandlers[itemName] = std::move(handler);
}

bool Control::handleMenuItem(const QString& itemName)
{
    auto it = m_menuHandlers.find(itemName);
    // False means the item is still unanswered: no handler is bound, the bound one is empty, or it
    // ran and declined.
    return it != m_menuHandlers.end() && it->second && it->second();
}

bool Control::builtInMenuAction(const QString& itemName)
{
    Q_UNUSED(itemName);
    return false;
}

void Control::enableBuiltInMenuItems(MenuBar* bar)
{
    Q_UNUSED(bar);
}

QList<QWidget*> Control::inputWidgets() const
{
    return {m_widget.data()};
}

void Control::Event_Open()
{
    if (Open)
        Open();
}

void Control::Event_Close()
{
    if (Close)
        Close();
}

bool Control::Event_KeyDown(const QString& key)
{
    // Without an owner handler the key counts as not taken.
    return KeyDown ? KeyDown(key) : false;
}

void Control::Event_GotFocus()
{
    if (GotFocus)
        GotFocus();
}

void Control::Event_LostFocus()
{
    if (LostFocus)
        LostFocus();
}

void Control::Event_EnableMenuItems()
{
    if (EnableMenuItems)
        EnableMenuItems();
}

void Control::applyTextFont(const QString& fontName)
{
    // Starts from the widget's present font, so a change of family keeps the size, and
    // applyTextSize likewise keeps the family.
    QFont font = m_widget->font();
    if (fontName.isEmpty() || fontName == QLatin1String("System"))
        font.setFamily(QApplication::font().family());
    else
        font.setFamily(fontName);
    m_widget->setFont(font);
}

void Control::applyTextSize(double size)
{
    QFont font = m_widget->font();
    // Fractions are cut off, but never below one pixel: 12.9 gives 12 and 0.5 gives 1.
    if (size <= 0)
        font.setPointSizeF(QApplication::font().pointSizeF());
    else
        font.setPixelSize(qMax(1, int(size)));
    m_widget->setFont(font);
}
