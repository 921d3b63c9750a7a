#include "framework/controls/LineEditWidget.h"

#include <QKeyEvent>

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
