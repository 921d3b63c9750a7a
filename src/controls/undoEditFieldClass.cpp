#include "controls/undoEditFieldClass.h"

#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/menus/MenuBar.h"
#include "mainwindow/MainWindow.h"

namespace {

// The Edit menu's items, found in the application's menu bar.
MenuItem* editItem(Control* field, const QString& name)
{
    MenuBar* bar = Application::instance() ? Application::instance()->menuBar() : nullptr;
    if (!bar && field->window())
        bar = field->window()->menuBar();
    return bar ? bar->find(name) : nullptr;
}

} // namespace

undoEditFieldClass::undoEditFieldClass() = default;

bool undoEditFieldClass::Event_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    if (m_undoing) {
        // The copy is the text before this key: KeyDown comes first.
        m_undoString.append(Text());
        if (m_undoString.size() - 1 > m_maxUndos)
            m_undoString.removeFirst();
    }
    MainWindow::instance()->UpdatePos();
    return false;
}

bool undoEditFieldClass::_EditUndo_Action()
{
    setText(m_undoString.last());
    if (m_undoString.size() > 1)
        m_undoString.removeLast();
    setSelStart(int(Text().size()));
    return true;
}

void undoEditFieldClass::Event_EnableMenuItems()
{
    if (MenuItem* undo = editItem(this, QStringLiteral("EditUndo"))) {
        const qsizetype top = m_undoString.size() - 1;
        if (top > 0) {
            undo->setText(QStringLiteral("Undo Typing ") + QString::number(top));
            undo->setEnabled(true);
        } else {
            undo->setText(QStringLiteral("No Undo"));
        }
    }
    if (SelLength() != Text().size())
        if (MenuItem* selectAll = editItem(this, QStringLiteral("EditSelectAll")))
            selectAll->setEnabled(true);
    MainWindow* main = MainWindow::instance();
    main->HandleMenuStatus();
    main->ToolbarStatus();
}

void undoEditFieldClass::NoUndo()
{
    m_undoing = false;
}

void undoEditFieldClass::YesUndo()
{
    m_undoing = true;
}
