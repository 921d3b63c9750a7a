/*
 * Wraps a one-line Qt edit as a control. The getters read the edit itself, and the only text kept
 * here is the last one reported. Changes by the user and by the program both arrive as the edit's
 * signals, which the constructor passes through the virtual Event_ methods to the callbacks.
 * Content ids and paste spots are left to LineEditWidget. StandardEditItems carries out the named
 * edit commands for one-line and multi-line edits alike.
 */
#include "framework/controls/TextField.h"

#include "framework/controls/LineEditWidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TextField::TextField() : Control(new LineEditWidget)
{
    QLineEdit* edit = lineEdit();
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text == m_lastText)
            return;
        // Stored before the event goes out, so a handler that sets the text again is compared with
        // the text it was called for.
        m_lastText = text;
        Event_TextChange();
    });
    // Selection and caret have separate signals, so one action can raise SelChange twice:
    // Shift+Arrow moves the caret and extends the selection.
    connect(edit, &QLineEdit::selectionChanged, this, [this] { Event_SelChange(); });
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this] { Event_SelChange(); });
}

QLineEdit* TextField::lineEdit() const
{
    // The cast holds because the constructor hands Control a LineEditWidget; the casts down to
    // that class rest on the same fact.
    return static_cast<QLineEdit*>(widget());
}

QString TextField::Text() const
{
    return lineEdit()->text();
}

void TextField::setText(const QString& text)
{
    // Counted also when nothing changes: the text now stands for what the
    // program meant by it, perhaps another record's that reads the same.
    static_cast<LineEditWidget*>(lineEdit())->countTextSet();
    // QLineEdit::setText would move the caret to the end and clear the selection and undo history,
    // so equal text leaves the edit alone.
    if (text == lineEdit()->text())
        return;
    lineEdit()->setText(text);
}

qint64 TextField::contentId() const
{
    return static_cast<LineEditWidget*>(lineEdit())->contentId();
}

void TextField::setContentId(qint64 id)
{
    static_cast<LineEditWidget*>(lineEdit())->setContentId(id);
}

ClipboardWatch::PasteSpot TextField::pasteSpot() const
{
    return LineEditWidget::pasteSpot(lineEdit());
}

bool TextField::Password() const
{
    return lineEdit()->echoMode() == QLineEdit::Password;
}

void TextField::setPassword(bool masked)
{
    // Masking changes only what is shown; Text still returns the real characters.
    lineEdit()->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

int TextField::SelStart() const
{
    QLineEdit* edit = lineEdit();
    // The caret may stand at either end of a selection. With characters 2 to 4 selected by
    // dragging right, the caret is at 5 but the result is 2.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void TextField::setSelStart(int start)
{
    // This drops any selection, so set the start first and the length after it.
    lineEdit()->setCursorPosition(start);
}

int TextField::SelLength() const
{
    return lineEdit()->hasSelectedText() ? int(lineEdit()->selectedText().size()) : 0;
}

void TextField::setSelLength(int length)
{
    const int start = SelStart();
    lineEdit()->setSelection(start, length);
}

QString TextField::SelText() const
{
    return lineEdit()->selectedText();
}

void TextField::setSelText(const QString& text)
{
    // Replaces the selection, or inserts at the caret when there is none.
    lineEdit()->insert(text);
}

void TextField::SelectAll()
{
    lineEdit()->selectAll();
}

void TextField::setBold(bool bold)
{
    QFont font = lineEdit()->font();
    font.setBold(bold);
    lineEdit()->setFont(font);
}

void TextField::setBackColor(const QColor& color)
{
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Base, color);
    lineEdit()->setPalette(palette);
}

void TextField::setTextColor(const QColor& color)
{
    QPalette palette = lineEdit()->palette();
    palette.setColor(QPalette::Text, color);
    lineEdit()->setPalette(palette);
}

void TextField::Event_TextChange()
{
    if (TextChange)
        TextChange();
}

void TextField::Event_SelChange()
{
    if (SelChange)
        SelChange();
}

bool TextField::builtInMenuAction(const QString& itemName)
{
    return StandardEditItems::perform(lineEdit(), itemName);
}

namespace StandardEditItems {

namespace {
// The multi-line text area's own insertion makes sure that the clipboard's
// owner answers; a line edit's paste has no such place.
void pasteInto(QLineEdit* edit)
{
    LineEditWidget::pasteInto(edit);
}

void pasteInto(QPlainTextEdit* edit)
{
    edit->paste();
}

// QLineEdit and QPlainTextEdit share the edit slots but for deleting the
// selection.
template <class Edit, class Clear> bool performOn(Edit* edit, const QString& itemName, Clear clear)
{
    // False tells the caller that the name is no edit command; a known one gives true even if it
    // had nothing to do.
    if (itemName == QLatin1String("EditCut"))
        edit->cut();
    else if (itemName == QLatin1String("EditCopy"))
        edit->copy();
    else if (itemName == QLatin1String("EditPaste"))
        pasteInto(edit);
    else if (itemName == QLatin1String("EditClear"))
        clear(edit);
    else if (itemName == QLatin1String("EditSelectAll"))
        edit->selectAll();
    else
        return false;
    return true;
}
} // namespace

bool perform(QWidget* textWidget, const QString& itemName)
{
    if (auto* edit = qobject_cast<QLineEdit*>(textWidget))
        // del() without a selection would delete the character after the
        // caret: a silent change the user never asked for.
        return performOn(edit, itemName, [](QLineEdit* e) {
            if (e->hasSelectedText())
                e->del();
        });
    // Removing through a cursor does nothing without a selection, so no check is needed here. A
    // null widget fails both casts and gives false.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(textWidget))
        return performOn(edit, itemName,
                         [](QPlainTextEdit* e) { e->textCursor().removeSelectedText(); });
    return false;
}

} // namespace StandardEditItems

bool TextField::ReadOnly() const
{
    return lineEdit()->isReadOnly();
}

void TextField::setReadOnly(bool readOnly)
{
    // Program changes through setText still work while this is on.
    lineEdit()->setReadOnly(readOnly);
}
