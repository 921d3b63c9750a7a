/*
 * Puts a toolbar item's picture on its action, again at each refresh, leaving separators alone.
 */
#include "framework/controls/ToolButton.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

void ToolButton::setIcon(PicturePtr icon)
{
    m_icon = icon;
    refresh();
}

void ToolButton::refresh()
{
    ToolItem::refresh();
    // Without a picture, an empty icon clears the old one.
    if (QAction* a = action(); a && !a->isSeparator())
        a->setIcon(m_icon ? QIcon(QPixmap::fromImage(m_icon->composed())) : QIcon());
}
