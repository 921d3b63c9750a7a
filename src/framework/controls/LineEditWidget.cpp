#include "framework/controls/LineEditWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

LineEditWidget::LineEditWidget()
{
    setFocusPolicy(Qt::StrongFocus);
}

void LineEditWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineEditWidget::focusInEvent(QFocusEvent* event)
{
    // The window's GotFocus has already run when this is reached: the
    // press that gave the focus follows.
    m_focusByPress = event->reason() == Qt::MouseFocusReason;
    QLineEdit::focusInEvent(event);
}

void LineEditWidget::mousePressEvent(QMouseEvent* event)
{
    const bool gaveFocus = m_focusByPress;
    m_focusByPress = false;
    // Losing the focus drops the selection, so a selection here was made
    // while this press gave the focus.
    if (gaveFocus && event->button() == Qt::LeftButton && hasSelectedText()) {
        m_keepSelection = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void LineEditWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging on from the kept press would select from the caret.
    if (m_keepSelection) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void LineEditWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_keepSelection && event->button() == Qt::LeftButton) {
        m_keepSelection = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
