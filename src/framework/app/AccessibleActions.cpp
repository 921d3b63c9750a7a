#include "framework/app/AccessibleActions.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWindow>

namespace {

// Runs, from the event loop after the call, what was asked of an object
// through the accessibility interface: as the object's widget would have
// it, or as Qt would. Dropped with the object, should it go first.
void later(QObject* object, const QString& action, std::function<void()> qts)
{
    QTimer::singleShot(0, object, [object, action, qts = std::move(qts)] {
        if (auto* runner = dynamic_cast<AccessibleActions::Runner*>(object))
            runner->runAccessibleAction(action, qts);
        else
            qts();
    });
}

// Qt's own interface of a widget, answered unchanged, but for doAction,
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
        // Qt's interface lives in its cache at least as long as this one,
        // which goes with the widget.
        QAccessibleInterface* qts = m_qts;
        later(m_object, name, [qts, name] {
            if (QAccessibleActionInterface* actions = qts->actionInterface())
                actions->doAction(name);
        });
    }

protected:
    QAccessibleInterface* qts() const { return m_qts; }

private:
    QAccessibleInterface* m_qts;
    QPointer<QObject> m_object;
};

// Qt's interface of a list, a table or a tree, whose rows and columns
// chosen through it are chosen from the event loop. A row's own toggle
// comes here too when the view selects whole rows, as the framework's list
// does; a view that selects single cells has them selected by Qt's cell
// inside the call.
class DeferredSelection : public DeferredActions, public QAccessibleTableInterface {
public:
    using DeferredActions::DeferredActions;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return table() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        return DeferredActions::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return table()->caption(); }
    QAccessibleInterface* summary() const override { return table()->summary(); }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        return table()->cellAt(row, column);
    }
    int selectedCellCount() const override { return table()->selectedCellCount(); }
    QList<QAccessibleInterface*> selectedCells() const override { return table()->selectedCells(); }
    QString columnDescription(int column) const override
    {
        return table()->columnDescription(column);
    }
    QString rowDescription(int row) const override { return table()->rowDescription(row); }
    int selectedColumnCount() const override { return table()->selectedColumnCount(); }
    int selectedRowCount() const override { return table()->selectedRowCount(); }
    int columnCount() const override { return table()->columnCount(); }
    int rowCount() const override { return table()->rowCount(); }
    QList<int> selectedColumns() const override { return table()->selectedColumns(); }
    QList<int> selectedRows() const override { return table()->selectedRows(); }
    bool isColumnSelected(int column) const override { return table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return table()->isRowSelected(row); }
    // Answered before the change is made: whether there is such a row or
    // column to change.
    bool selectRow(int row) override
    {
        return changeRow(QStringLiteral("selectRow"), row, &QAccessibleTableInterface::selectRow);
    }
    bool unselectRow(int row) override
    {
        return changeRow(QStringLiteral("unselectRow"), row,
                         &QAccessibleTableInterface::unselectRow);
    }
    bool selectColumn(int column) override
    {
        return changeColumn(QStringLiteral("selectColumn"), column,
                            &QAccessibleTableInterface::selectColumn);
    }
    bool unselectColumn(int column) override
    {
        return changeColumn(QStringLiteral("unselectColumn"), column,
                            &QAccessibleTableInterface::unselectColumn);
    }
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        table()->modelChange(event);
    }

private:
    using Change = bool (QAccessibleTableInterface::*)(int);

    QAccessibleTableInterface* table() const { return qts()->tableInterface(); }

    bool changeRow(const QString& name, int row, Change change)
    {
        auto* view = qobject_cast<QAbstractItemView*>(object());
        if (!view || row < 0 || row >= rowCount())
            return false;
        // The row chosen is followed, should the rows move before the
        // change is made (a list sorted or filled again meanwhile), and
        // the change dropped should it go. A tree's rows with open
        // branches are not the model's: those keep their number.
        QPersistentModelIndex chosen;
        const QModelIndex root = view->rootIndex();
        if (view->model() && view->model()->rowCount(root) == rowCount())
            chosen = view->model()->index(row, 0, root);
        const bool followed = chosen.isValid();
        QAccessibleInterface* qts = this->qts();
        later(view, name, [qts, row, chosen, followed, change] {
            QAccessibleTableInterface* table = qts->tableInterface();
            if (!table || (followed && !chosen.isValid()))
                return;
            (table->*change)(followed ? chosen.row() : row);
        });
        return true;
    }
    bool changeColumn(const QString& name, int column, Change change)
    {
        if (!object() || column < 0 || column >= columnCount())
            return false;
        QAccessibleInterface* qts = this->qts();
        later(object(), name, [qts, column, change] {
            if (QAccessibleTableInterface* table = qts->tableInterface())
                (table->*change)(column);
        });
        return true;
    }
};

// A tab of a tab bar, read as Qt's own tab reads, whose press (which
// chooses the tab) runs from the event loop.
class DeferredTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DeferredTab(QAccessibleInterface* qtsBar, QTabBar* bar, int index)
        : m_qtsBar(qtsBar), m_bar(bar), m_index(index)
    {
    }

    bool isValid() const override { return qtsTab(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* bar = parent();
        return bar ? bar->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_bar ? QAccessible::queryAccessibleInterface(m_bar) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        QAccessibleInterface* tab = qtsTab();
        return tab ? tab->text(t) : QString();
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (QAccessibleInterface* tab = qtsTab())
            tab->setText(t, text);
    }
    QRect rect() const override
    {
        QAccessibleInterface* tab = qtsTab();
        return tab ? tab->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        if (QAccessibleInterface* tab = qtsTab())
            return tab->state();
        QAccessible::State s;
        s.invisible = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        QAccessibleInterface* tab = qtsTab();
        return tab && tab->actionInterface() ? tab->actionInterface()->actionNames()
                                             : QStringList();
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        QAccessibleInterface* tab = qtsTab();
        return tab && tab->actionInterface() ? tab->actionInterface()->keyBindingsForAction(name)
                                             : QStringList();
    }
    void doAction(const QString& name) override
    {
        if (!qtsTab())
            return;
        QAccessibleInterface* qtsBar = m_qtsBar;
        const int index = m_index;
        later(m_bar, name, [qtsBar, index, name] {
            QAccessibleInterface* tab = qtsBar->child(index);
            if (tab && tab->actionInterface())
                tab->actionInterface()->doAction(name);
        });
    }

private:
    // Qt's tab bar keeps its tabs' interfaces for as long as it lives, and
    // its own interface outlives the bar.
    QAccessibleInterface* qtsTab() const
    {
        return m_bar && m_index < m_bar->count() ? m_qtsBar->child(m_index) : nullptr;
    }

    QAccessibleInterface* m_qtsBar;
    QPointer<QTabBar> m_bar;
    int m_index;
};

// Qt's interface of a tab bar, but for its tabs, which are this system's:
// Qt makes its tabs' interfaces itself, never through a factory. The
// scroll buttons are buttons like any other.
class DeferredTabs : public DeferredActions {
public:
    using DeferredActions::DeferredActions;
    ~DeferredTabs() override
    {
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* face = child(i);
            if (face && face->isValid() && face->rect().contains(x, y))
                return face;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* face = child(i);
            if (face && face->state().focused)
                return face;
        }
        return nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        auto* bar = qobject_cast<QTabBar*>(object());
        if (!bar || index < 0 || index >= bar->count())
            return DeferredActions::child(index);
        if (const QAccessible::Id id = m_tabs.value(index))
            return QAccessible::accessibleInterface(id);
        auto* tab = new DeferredTab(qts(), bar, index);
        m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return DeferredActions::indexOfChild(child);
    }

private:
    mutable QHash<int, QAccessible::Id> m_tabs;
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

// A leaf item of the program's menus (a bevel button's rows included). Qt's
// own menu item cannot be reached to wrap, since Qt makes it only when no
// factory answers, so this one is whole: what a screen reader reads of a
// menu item, and a press that chooses it from the event loop. The menu's
// shortcut is shown in the text after a tab rather than registered with
// Qt, so it is read from there.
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
            if (!action->isEnabled())
                return;
            // A menu that is up is left as a click leaves it: closed, its
            // exec answering the item. Triggered alone, the item would leave
            // it up, and a caller waiting on its exec with no choice.
            auto* menu = qobject_cast<QMenu*>(shownIn(action));
            if (menu && menu->isVisible()) {
                menu->setActiveAction(action);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &enter);
                return;
            }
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
    // Only once per widget, for its own class, and not while asking Qt.
    if (s_asking || !object || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const bool button = qobject_cast<QAbstractButton*>(object);
    const bool view = qobject_cast<QAbstractItemView*>(object);
    const bool tabs = qobject_cast<QTabBar*>(object);
    if (!button && !view && !tabs)
        return nullptr;
    s_asking = true;
    QAccessibleInterface* qts = QAccessible::queryAccessibleInterface(object);
    s_asking = false;
    // Answering nothing now would let Qt make a second interface for the
    // same widget: one without actions is answered too.
    if (!qts)
        return nullptr;
    if (view)
        return new DeferredSelection(qts);
    if (tabs)
        return new DeferredTabs(qts);
    return new DeferredActions(qts);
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
