#include "framework/app/AccessibleActions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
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

bool s_asking = false;

QAccessibleInterface* deferredFactory(const QString& className, QObject* object)
{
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

} // namespace AccessibleActions
