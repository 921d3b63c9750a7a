/*
 * Keeps a toolbar item's caption, help text and enabled flag in the item itself and copies all
 * three to its Qt action on each change, so they may be set before or after the item is appended.
 */
#include "framework/controls/ToolItem.h"

#include "framework/controls/Toolbar.h"

#include <QAction>

ToolItem::ToolItem() = default;

ToolItem::~ToolItem() = default;

void ToolItem::setCaption(const QString& caption)
{
    m_caption = caption;
    refresh();
}

void ToolItem::setHelpTag(const QString& tag)
{
    m_helpTag = tag;
    refresh();
}

void ToolItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void ToolItem::attach(Toolbar* toolbar, QAction* action)
{
    m_toolbar = toolbar;
    m_action = action;
    refresh();
}

void ToolItem::refresh()
{
    // The QPointer is null before attach and again once Qt has deleted the action.
    if (!m_action || m_action->isSeparator())
        return;
    m_action->setText(m_caption);
    m_action->setToolTip(m_helpTag.isEmpty() ? m_caption : m_helpTag);
    m_action->setEnabled(m_enabled);
}

void ToolItem::Push()
{
    if (m_action && !m_action->isSeparator() && m_enabled)
        m_action->trigger();
}
