#include "framework/app/AccessibleActions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {

// Qt's own interface of a button, answered unchanged, but for doAction,
// which hands the action to Qt's interface from the event loop. Qt keeps
// its interface in its cache beside this one, for as long as the program
// runs.
class DeferredActions : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit DeferredActions(QAccessibleInterface* qts) : m_qts(qts), m_object(qts->object()) {}

    bool isValid() const override { return m_object && m_qts->isValid(); }
    QObject* object() const override { return m_object; }
    QWindow* window() const override { return m_qts->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return m_qts->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return m_qts->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_qts->childAt(x, y); }
    QAccessibleInterface* parent() const override { return m_qts->parent(); }
    QAccessibleInterface* child(int index) const override { return m_qts->child(index); }
    int childCount() const override { return m_qts->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return m_qts->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return m_qts->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { m_qts->setText(t, text); }
    QRect rect() const override { return m_qts->rect(); }
    QAccessible::Role role() const override { return m_qts->role(); }
    QAccessible::State state() const override { return m_qts->state(); }
    QColor foregroundColor() const override { return m_qts->foregroundColor(); }
    QColor backgroundColor() const override { return m_qts->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return m_qts->actionInterface() ? static_cast<QAccessibleActionInterface*>(this)
                                            : nullptr;
        return m_qts->interface_cast(type);
    }

    QStringList actionNames() const override { return m_qts->actionInterface()->actionNames(); }
    QString localizedActionName(const QString& name) const override
    {
        return m_qts->actionInterface()->localizedActionName(name);
    }
    QString localizedActionDescription(const QString& name) const override
    {
        return m_qts->actionInterface()->localizedActionDescription(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        return m_qts->actionInterface()->keyBindingsForAction(name);
    }
    void doAction(const QString& name) override
    {
        if (!m_object)
            return;
        // Dropped with the button, should it go first. Qt's interface lives
        // in its cache at least as long as this one, which goes with the
        // button.
        QAccessibleInterface* qts = m_qts;
        QTimer::singleShot(0, m_object, [qts, name] {
            if (QAccessibleActionInterface* actions = qts->actionInterface())
                actions->doAction(name);
        });
    }

private:
    QAccessibleInterface* m_qts;
    QPointer<QObject> m_object;
};

const char* const deferredTriggerMark = "bwDeferredAccessibleTrigger";

// The menu or menu bar that shows an action: the one on screen when there
// is one.
QWidget* shownIn(const QAction* action)
{
    QWidget* hidden = nullptr;
    for (QObject* object : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!qobject_cast<QMenu*>(widget) && !qobject_cast<QMenuBar*>(widget))
            continue;
        if (widget->isVisible())
            return widget;
        if (!hidden)
            hidden = widget;
    }
    return hidden;
}

QRect actionGeometry(QWidget* widget, QAction* action)
{
    if (auto* menu = qobject_cast<QMenu*>(widget))
        return menu->actionGeometry(action);
    if (auto* bar = qobject_cast<QMenuBar*>(widget))
        return bar->actionGeometry(action);
    return {};
}

// "&Copy\tCtrl+C" is read as "Copy"; "&&" stands for one ampersand.
QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain += text.at(i);
    }
    return plain;
}

// A leaf item of the program's menus. Qt's own menu item cannot be reached
// to wrap, since Qt makes it only when no factory answers, so this one is
// whole: what a screen reader reads of a menu item, and a press that
// triggers the action from the event loop. The menu's shortcut is shown in
// the text after a tab rather than registered with Qt, so it is read from
// there.
class DeferredMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit DeferredMenuItem(QAction* action) : m_action(action) {}

    bool isValid() const override { return m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        QAccessibleInterface* shower = parent();
        return shower ? shower->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        QWidget* widget = m_action ? shownIn(m_action) : nullptr;
        return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        const QString shown = m_action->text();
        const qsizetype tab = shown.indexOf(QLatin1Char('\t'));
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonic(tab < 0 ? shown : shown.left(tab));
        case QAccessible::Accelerator:
            if (!m_action->shortcut().isEmpty())
                return m_action->shortcut().toString(QKeySequence::NativeText);
            return tab < 0 ? QString() : shown.mid(tab + 1);
        case QAccessible::Description:
            return m_action->statusTip();
        case QAccessible::Help:
            return m_action->whatsThis();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QWidget* widget = m_action ? shownIn(m_action) : nullptr;
        if (!widget)
            return {};
        const QRect local = actionGeometry(widget, m_action);
        return local.isNull() ? QRect() : QRect(widget->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_action) {
            s.invisible = true;
            return s;
        }
        QWidget* widget = shownIn(m_action);
        s.disabled = !m_action->isEnabled();
        s.focusable = !s.disabled;
        s.checkable = m_action->isCheckable();
        s.checked = m_action->isChecked();
        s.invisible = !m_action->isVisible() || !widget || !widget->isVisible();
        s.offscreen = s.invisible;
        if (auto* menu = qobject_cast<QMenu*>(widget);
            menu && menu->isVisible() && menu->activeAction() == m_action) {
            s.focused = true;
            s.active = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        const QString accelerator = text(QAccessible::Accelerator);
        if (name != pressAction() || accelerator.isEmpty())
            return {};
        return {accelerator};
    }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !m_action || !m_action->isEnabled())
            return;
        // Asked again when it runs: an enabling pass may have turned the
        // item off meanwhile. Dropped with the action, should it go first.
        QAction* action = m_action;
        QTimer::singleShot(0, action, [action] {
            if (action->isEnabled())
                action->trigger();
        });
    }

private:
    QPointer<QAction> m_action;
};

bool s_asking = false;

QAccessibleInterface* deferredFactory(const QString& className, QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (className != QLatin1String(object->metaObject()->className()) ||
            !action->property(deferredTriggerMark).toBool() || action->isSeparator())
            return nullptr;
        return new DeferredMenuItem(action);
    }
    // Only once per button, for its own class, and not while asking Qt.
    if (s_asking || !object || className != QLatin1String(object->metaObject()->className()) ||
        !qobject_cast<QAbstractButton*>(object))
        return nullptr;
    s_asking = true;
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
    s_asking = false;
    // Answering nothing now would let Qt make a second interface for the
    // same button: one without actions is answered too.
    return qts ? new DeferredActions(qts) : nullptr;
}

} // namespace

namespace AccessibleActions {

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(deferredFactory);
}

void deferTrigger(QAction* action)
{
    install();
    action->setProperty(deferredTriggerMark, true);
}

} // namespace AccessibleActions
