/*
 * Records the text on each key event while recording is on, and steps back through those copies on
 * undo. The menu handler derives its label from the same list, so the number shown is the count of
 * entries above the base.
 */
#include "controls/undoEditFieldClass.h"

#include "core/App.h"
#include "framework/menus/MenuItem.h"
#include "mainwindow/MainWindow.h"

undoEditFieldClass::undoEditFieldClass() = default;

bool undoEditFieldClass::Event_KeyDown(const QString& key)
{
    Q_UNUSED(key);
    if (m_undoing) {
        // The copy is the text before this key: KeyDown comes first.
        m_undoString.append(Text());
        // Drops at most one entry per key, so a lowered limit does not shorten a longer list at
        // once.
        if (m_undoString.size() - 1 > m_maxUndos)
            m_undoString.removeFirst();
    }
    MainWindow::instance()->UpdatePos();
    return false;
}

bool undoEditFieldClass::_EditUndo_Action()
{
    setText(m_undoString.last());
    // The base entry stays, so further undos restore it again.
    if (m_undoString.size() > 1)
        m_undoString.removeLast();
    setSelStart(int(Text().size()));
    return true;
}

void undoEditFieldClass::Event_EnableMenuItems()
{
    // The items of the application's menu bar.
    if (MenuItem* undo = EditUndo()) {
        const qsizetype top = m_undoString.size() - 1;
        if (top > 0) {
            undo->setText(QStringLiteral("Undo Typing ") + QString::number(top));
            undo->setEnabled(true);
        } else {
            undo->setText(QStringLiteral("No Undo"));
        }
    }
    if (SelLength() != Text().size())
        if (MenuItem* selectAll = EditSelectAll())
            selectAll->setEnabled(true);
    MainWindow* main = MainWindow::instance();
    main->HandleMenuStatus();
    main->ToolbarStatus();
}

// Stops recording only; copies already held can still be undone.
void undoEditFieldClass::NoUndo()
{
    m_undoing = false;
}

void undoEditFieldClass::YesUndo()
{
    m_undoing = true;
}
