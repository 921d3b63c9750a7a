#include "framework/controls/LineEditWidget.h"

#include "framework/platform/ClipboardWatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Hands a paste from another program's clipboard to ClipboardWatch, which
// inserts its text as QLineEdit's own paste would. False: Qt's paste reads
// the clipboard at once.
bool pastedByWatch(QLineEdit* edit, QClipboard::Mode mode)
{
    ClipboardWatch::PasteTarget target;
    target.widget = edit;
    target.spot = [edit] { return LineEditWidget::pasteSpot(edit); };
    target.insert = [edit](const std::optional<QString>& text) {
        // As QLineEdit pastes: nothing to paste still replaces a selection.
        const QString pasted = text.value_or(QString());
        if (!pasted.isEmpty() || edit->hasSelectedText())
            edit->insert(pasted);
    };
    return ClipboardWatch::instance()->paste(mode, std::move(target));
}

} // namespace

LineEditWidget::LineEditWidget()
{
    setFocusPolicy(Qt::StrongFocus);
}

void LineEditWidget::pasteInto(QLineEdit* edit)
{
    if (!pastedByWatch(edit, QClipboard::Clipboard))
        edit->paste();
}

ClipboardWatch::PasteSpot LineEditWidget::pasteSpot(const QLineEdit* edit)
{
    const int position = edit->cursorPosition();
    int anchor = position;
    if (edit->hasSelectedText())
        anchor =
            position == edit->selectionStart() ? edit->selectionEnd() : edit->selectionStart();
    ClipboardWatch::PasteSpot spot{edit->text(), position, anchor,
                                   edit->isEnabled() && !edit->isReadOnly()};
    // A line edit of Qt's own (a file dialog's) has only its looks.
    if (const auto* own = qobject_cast<const LineEditWidget*>(edit)) {
        spot.textSets = own->m_textSets;
        spot.contentId = own->m_contentId;
    }
    return spot;
}

void LineEditWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        event->ignore();
        return;
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        // Qt pastes the selection for Ctrl+Shift+Insert where there is one.
        const bool selection = QGuiApplication::clipboard()->supportsSelection() &&
                               event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (pastedByWatch(this, selection ? QClipboard::Selection : QClipboard::Clipboard)) {
            event->accept();
            return;
        }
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
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // The press put the caret where the text goes; Qt drops the
        // selection before it pastes.
        deselect();
        if (pastedByWatch(this, QClipboard::Selection)) {
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}
