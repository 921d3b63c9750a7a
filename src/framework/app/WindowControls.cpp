// A window's controls: adding them, finding them, and keeping each where its
// locks put it as the window's size changes.

#include "framework/app/Window.h"

#include "framework/app/Control.h"
#include "framework/app/InputFilter.h"
#include "framework/app/WindowWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

// Controls enter through addControl, and the m_controls list it fills answers the lookups by
// index, name and focus. recordLocks turns a control's bounds into distances from the four edges
// of the design size, and applyLocks turns those distances back into bounds for the current
// content area. The design size and the control's own bounds must therefore be set before
// recordLocks runs. growForControl works from the same distances to find how large the window must
// be.
void Window::addControl(Control* control, const QString& name, Control* parent)
{
    control->attachTo(this, name);
    control->setParent(parent);
    QWidget* w = control->widget();
    if (auto* toolbar = qobject_cast<QToolBar*>(w)) {
        // Taken before the toolbar goes in and put back after, so the window grows by the
        // toolbar's room instead of the content area shrinking.
        const QSize content = m_content->size();
        m_widget->addToolBar(Qt::TopToolBarArea, toolbar);
        setWidth(content.width());
        setHeight(content.height());
    } else {
        w->setParent(m_content);
        w->raise(); // creation order is stacking order
        w->show();
        if (!control->Visible() || !control->ShownByContainer())
            w->hide();
    }
    for (QWidget* input : control->inputWidgets())
        input->installEventFilter(new InputFilter(this, control));
    m_controls.push_back(control);
}

void Window::recordLocks(Control* control)
{
    Lock lock;
    lock.left = control->Left();
    lock.top = control->Top();
    // With a design width of 400, a control at left 300 and 80 wide records a right distance of
    // 20.
    lock.right = m_designWidth - (control->Left() + control->Width());
    lock.bottom = m_designHeight - (control->Top() + control->Height());
    m_locks[control] = lock;
}

void Window::applyLocks()
{
    const int width = m_content->width();
    const int height = m_content->height();
    for (auto& [control, lock] : m_locks) {
        int left = control->Left(), top = control->Top();
        int w = control->Width(), h = control->Height();
        // For that control in content 500 wide, both locks give a width of 500 - 300 - 20 = 180,
        // and the right lock alone gives a left of 500 - 20 - 80 = 400. Without a right lock, left
        // and width stay as they are.
        if (control->LockLeft() && control->LockRight()) {
            left = lock.left;
            w = width - lock.left - lock.right;
        } else if (control->LockRight()) {
            left = width - lock.right - w;
        }
        if (control->LockTop() && control->LockBottom()) {
            top = lock.top;
            h = height - lock.top - lock.bottom;
        } else if (control->LockBottom()) {
            top = height - lock.bottom - h;
        }
        control->setBounds(left, top, w, h);
    }
}

QSize Window::designSizeOf(Control* control) const
{
    auto it = m_locks.find(control);
    // The default QSize is invalid, which growForControl takes as the sign to leave the window
    // alone.
    if (it == m_locks.end())
        return {};
    const Lock& lock = it->second;
    return QSize(m_designWidth - lock.left - lock.right, m_designHeight - lock.top - lock.bottom);
}

void Window::growForControl(Control* control, QSize needed)
{
    const QSize designControl = designSizeOf(control);
    if (!designControl.isValid())
        return;
    const QSize design(m_designWidth, m_designHeight);
    // Each direction only grows: design 400x300 with a control designed 200x100 that needs 260x80
    // gives 460x300.
    QSize size = design + (needed - designControl).expandedTo(QSize(0, 0));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    // Applied after the screen limit, so the design size wins on a smaller screen.
    size = size.expandedTo(design);
    setWidth(size.width());
    setHeight(size.height());
}

Control* Window::ControlAt(int index) const
{
    if (index < 0 || index >= ControlCount())
        return nullptr;
    return m_controls[size_t(index)];
}

Control* Window::controlNamed(const QString& name) const
{
    // Among controls with the same name, the one added first is found.
    for (Control* control : m_controls)
        if (control->Name() == name)
            return control;
    return nullptr;
}

Control* Window::focusedControl() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != m_widget)
        return nullptr;
    // Climbs through the parents, since the focus may sit on a widget nested inside a control's
    // own.
    for (QWidget* w = focus; w; w = w->parentWidget())
        for (Control* control : m_controls)
            if (control->widget() == w || control->inputWidgets().contains(w))
                return control;
    return nullptr;
}
