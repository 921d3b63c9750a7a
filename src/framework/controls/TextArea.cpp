#include "framework/controls/TextArea.h"

#include "framework/controls/LineEditWidget.h"
#include "framework/controls/TextField.h"
#include "framework/input/Keyboard.h"
#include "framework/platform/ClipboardWatch.h"
#include "framework/printing/StyledTextPrinter.h"

#include "framework/files/FolderItem.h"
#include "framework/files/TextOutputStream.h"
#include "framework/input/DragItem.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class PlainTextWidget : public QPlainTextEdit {
public:
    PlainTextWidget()
    {
        setUndoRedoEnabled(false);
        setTabChangesFocus(true);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::StrongFocus);
        connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                [this] { m_keepCaretInView = false; });
    }
    int firstVisibleLine() const { return firstVisibleBlock().blockNumber(); }

    void keepCaretInView(bool keep)
    {
        m_keepCaretInView = keep;
        if (keep)
            ensureCursorVisible();
    }

    // What the text is, beyond its looks, for a paste that comes late (see
    // LineEditWidget, which keeps the same for the one-line area).
    void countTextSet() { ++m_textSets; }
    qint64 contentId() const { return m_contentId; }
    void setContentId(qint64 id) { m_contentId = id; }

    ClipboardWatch::PasteSpot pasteSpot() const
    {
        const QTextCursor cursor = textCursor();
        return {document()->toRawText(),      cursor.position(), cursor.anchor(),
                isEnabled() && !isReadOnly(), m_textSets,        m_contentId};
    }

protected:
    // The lines wrap anew whenever the width changes (the window is shown or
    // sized, the scroll bar comes or goes), and Qt then keeps the first line
    // shown, not the caret: a caret after the last character of a paragraph
    // longer than the view drops out of sight. One brought into view keeps
    // its place until the user scrolls.
    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        if (m_keepCaretInView)
            ensureCursorVisible();
    }

    // Every paste ends here: the shortcut, the edit menus, the context menu,
    // the middle button and text drops. Qt's own insertion reads the first
    // format the data offers without checking that there is one, and X11
    // answers a clipboard or selection whose owner has quit with data of no
    // format at all; the program would end. Only text is ever inserted. A
    // paste from another program's clipboard reads it through
    // ClipboardWatch, which keeps the program waiting at most
    // ClipboardWatch::kPasteBoundMs and inserts a later answer if nothing
    // changed here meanwhile: Qt would wait on a stopped owner many seconds.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || pastedByWatch(source) || !source->hasText())
            return;
        QPlainTextEdit::insertFromMimeData(source);
    }

private:
    bool pastedByWatch(const QMimeData* source)
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
            if (mode == QClipboard::Selection && !clipboard->supportsSelection())
                break;
            if (source == clipboard->mimeData(mode))
                return ClipboardWatch::instance()->paste(mode, pasteTarget());
        }
        return false; // a drop
    }

    ClipboardWatch::PasteTarget pasteTarget()
    {
        ClipboardWatch::PasteTarget target;
        target.widget = this;
        target.spot = [this] { return pasteSpot(); };
        target.insert = [this](const std::optional<QString>& text) {
            if (!text)
                return;
            QMimeData pasted;
            pasted.setText(*text);
            QPlainTextEdit::insertFromMimeData(&pasted);
        };
        return target;
    }

    bool m_keepCaretInView = false;
    quint64 m_textSets = 0;
    qint64 m_contentId = 0;
};

PlainTextWidget* plainTextWidget(QPlainTextEdit* edit)
{
    return static_cast<PlainTextWidget*>(edit);
}

QWidget* makeWidget(bool multiline)
{
    if (multiline)
        return new PlainTextWidget;
    return new LineEditWidget;
}

} // namespace

TextArea::TextArea(bool multiline) : Control(makeWidget(multiline)), m_multiline(multiline)
{
    if (QPlainTextEdit* edit = plainEdit()) {
        // contentsChange comes first of all the document's signals after an
        // edit, before anything that could ask for the text, and before the
        // document lays out what changed.
        connect(
            edit->document(), &QTextDocument::contentsChange, this,
            [this](int from, int removed, int added) { documentChanged(from, removed, added); });
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { textMayHaveChanged(); });
        connect(edit, &QPlainTextEdit::cursorPositionChanged, this,
                [this] { selectionMayHaveChanged(); });
        connect(edit, &QPlainTextEdit::selectionChanged, this,
                [this] { selectionMayHaveChanged(); });
        edit->viewport()->installEventFilter(this);
    } else {
        QLineEdit* line = lineEdit();
        connect(line, &QLineEdit::textChanged, this, [this] { textMayHaveChanged(); });
        connect(line, &QLineEdit::cursorPositionChanged, this,
                [this] { selectionMayHaveChanged(); });
        connect(line, &QLineEdit::selectionChanged, this, [this] { selectionMayHaveChanged(); });
        line->installEventFilter(this);
    }
}

QPlainTextEdit* TextArea::plainEdit() const
{
    return m_multiline ? static_cast<QPlainTextEdit*>(widget()) : nullptr;
}

QLineEdit* TextArea::lineEdit() const
{
    return m_multiline ? nullptr : static_cast<QLineEdit*>(widget());
}

QList<QWidget*> TextArea::inputWidgets() const
{
    if (QPlainTextEdit* edit = plainEdit())
        return {edit, edit->viewport()};
    return {widget()};
}

// --- text ------------------------------------------------------------------------

QString TextArea::Text() const
{
    if (QPlainTextEdit* edit = plainEdit()) {
        // Rebuilding a long note's text on every call (the position line and
        // the word count ask on every key) would make typing slow; it is
        // built once, then follows each change (patchText).
        if (m_cachedRevision != m_textRevision) {
            // toPlainText would turn non-breaking spaces into plain ones; the
            // raw text keeps every character and marks lines with separators.
            QString text = edit->document()->toRawText();
            text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            m_cachedText = text;
            m_cachedRevision = m_textRevision;
        }
        return m_cachedText;
    }
    return lineEdit()->text();
}

void TextArea::setText(const QString& text)
{
    // Counted also when nothing changes: the text now stands for what the
    // program meant by it, perhaps another record's that reads the same.
    if (QPlainTextEdit* edit = plainEdit())
        plainTextWidget(edit)->countTextSet();
    else
        static_cast<LineEditWidget*>(lineEdit())->countTextSet();
    if (text == Text())
        return;
    if (QPlainTextEdit* edit = plainEdit()) {
        plainTextWidget(edit)->keepCaretInView(false);
        edit->setPlainText(text);
    } else
        lineEdit()->setText(text);
}

qint64 TextArea::contentId() const
{
    if (QPlainTextEdit* edit = plainEdit())
        return plainTextWidget(edit)->contentId();
    return static_cast<LineEditWidget*>(lineEdit())->contentId();
}

void TextArea::setContentId(qint64 id)
{
    if (QPlainTextEdit* edit = plainEdit())
        plainTextWidget(edit)->setContentId(id);
    else
        static_cast<LineEditWidget*>(lineEdit())->setContentId(id);
}

ClipboardWatch::PasteSpot TextArea::pasteSpot() const
{
    if (QPlainTextEdit* edit = plainEdit())
        return plainTextWidget(edit)->pasteSpot();
    return LineEditWidget::pasteSpot(lineEdit());
}

void TextArea::documentChanged(int from, int removed, int added)
{
    const bool textWasCurrent = m_cachedRevision == m_textRevision;
    ++m_textRevision;
    if (textWasCurrent && patchText(from, removed, added))
        m_cachedRevision = m_textRevision;
    keepLongLayouts(from, added);
}

// A key changes a character or two, and building the text anew from the
// whole document would copy a long note twice and pass over it once more
// for its line separators. The text kept takes the change in its place. A
// long insertion (a text set or pasted: Qt hands it out a line at a time,
// slower than the whole document at once) and a change whose extent does
// not add up (Qt reports the replacement of the whole text past its end)
// have it built anew on the next call instead.
bool TextArea::patchText(int from, int removed, int added)
{
    constexpr int kLongInsertion = 4096;
    QTextDocument* document = plainEdit()->document();
    const qsizetype size = m_cachedText.size();
    if (added > kLongInsertion || from < 0 || removed < 0 || added < 0)
        return false;
    if (from + qsizetype(removed) > size ||
        size - removed + added != document->characterCount() - 1)
        return false;
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(from + added, QTextCursor::KeepAnchor);
    QString inserted = cursor.selectedText();
    if (inserted.size() != added)
        return false;
    inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    inserted.replace(QChar::LineSeparator, QLatin1Char('\n'));
    m_cachedText.replace(from, removed, inserted);
    return true;
}

// Qt frees a paragraph's glyphs once it has laid it out, and lays the whole
// paragraph out again, from its first character, whenever it needs them: to
// place the caret after a key, to draw the caret at every blink, to paint.
// In a paragraph of a megabyte (a note without line ends) each of these took
// hundreds of milliseconds, and the blinking caret alone kept a core busy. A
// long paragraph keeps its glyphs (about 35 bytes a character) until it
// changes; a short one is laid out again in no time.
void TextArea::keepLongLayouts(int from, int added)
{
    constexpr int kLongParagraph = 4096;
    const QTextDocument* document = plainEdit()->document();
    const QTextBlock last = document->findBlock(from + added);
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        if (block.length() > kLongParagraph)
            block.layout()->setCacheEnabled(true);
        if (block == last)
            break;
    }
}

void TextArea::textMayHaveChanged()
{
    const QString text = Text();
    if (text == m_lastText)
        return;
    m_lastText = text;
    Event_TextChange();
}

void TextArea::selectionMayHaveChanged()
{
    const int start = SelStart();
    const int length = SelLength();
    if (start == m_lastSelStart && length == m_lastSelLength)
        return;
    m_lastSelStart = start;
    m_lastSelLength = length;
    Event_SelChange();
}

// --- selection -------------------------------------------------------------------

int TextArea::SelStart() const
{
    if (QPlainTextEdit* edit = plainEdit())
        return edit->textCursor().selectionStart();
    QLineEdit* line = lineEdit();
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

void TextArea::setSelStart(int start)
{
    start = qBound(0, start, int(Text().size()));
    if (QPlainTextEdit* edit = plainEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        edit->setTextCursor(cursor);
    } else {
        lineEdit()->setCursorPosition(start);
    }
}

int TextArea::SelLength() const
{
    if (QPlainTextEdit* edit = plainEdit()) {
        const QTextCursor cursor = edit->textCursor();
        return cursor.selectionEnd() - cursor.selectionStart();
    }
    return lineEdit()->hasSelectedText() ? int(lineEdit()->selectedText().size()) : 0;
}

void TextArea::setSelLength(int length)
{
    const int start = SelStart();
    const int end = qBound(start, start + length, int(Text().size()));
    if (QPlainTextEdit* edit = plainEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
    } else {
        lineEdit()->setSelection(start, end - start);
    }
}

QString TextArea::SelText() const
{
    return Text().mid(SelStart(), SelLength());
}

void TextArea::setSelText(const QString& text)
{
    if (QPlainTextEdit* edit = plainEdit()) {
        QTextCursor cursor = edit->textCursor();
        cursor.insertText(text);
        edit->setTextCursor(cursor);
    } else {
        lineEdit()->insert(text);
    }
}

void TextArea::SelectAll()
{
    if (QPlainTextEdit* edit = plainEdit())
        edit->selectAll();
    else
        lineEdit()->selectAll();
}

// The position line asks for the caret's line and the line's start several
// times per key and at every caret move: counting from the start of a long
// note each time made typing and moving slow. The last answer of each is
// kept for the text it was found in, and a question about the same text
// goes on from there.
int TextArea::LineNumAtCharPos(int position) const
{
    const QString text = Text();
    position = qBound(0, position, int(text.size()));
    const QStringView view(text);
    int line = 0;
    if (m_multiline && m_lineAtPosition.revision == m_textRevision) {
        const int known = m_lineAtPosition.question;
        const auto linesBetween = [&view](int start, int end) {
            return int(view.sliced(start, end - start).count(QLatin1Char('\n')));
        };
        line = position >= known ? m_lineAtPosition.answer + linesBetween(known, position)
                                 : m_lineAtPosition.answer - linesBetween(position, known);
    } else {
        line = int(view.left(position).count(QLatin1Char('\n')));
    }
    m_lineAtPosition = {m_textRevision, position, line};
    return line;
}

int TextArea::CharPosAtLineNum(int line) const
{
    const QString text = Text();
    line = qMax(0, line);
    int l = 0;
    int position = 0;
    if (m_multiline && m_startOfLine.revision == m_textRevision && m_startOfLine.question <= line) {
        l = m_startOfLine.question;
        position = m_startOfLine.answer;
    }
    for (; l < line; ++l) {
        const qsizetype next = text.indexOf(QLatin1Char('\n'), position);
        if (next < 0)
            return int(text.size());
        position = int(next) + 1;
    }
    m_startOfLine = {m_textRevision, line, position};
    return position;
}

int TextArea::ScrollPosition() const
{
    if (QPlainTextEdit* edit = plainEdit())
        return plainTextWidget(edit)->firstVisibleLine();
    return 0;
}

void TextArea::setScrollPosition(int line)
{
    QPlainTextEdit* edit = plainEdit();
    if (!edit)
        return;
    plainTextWidget(edit)->keepCaretInView(false);
    const QTextBlock block = edit->document()->findBlockByNumber(qMax(0, line));
    if (!block.isValid())
        return;
    // The scroll bar counts the lines the wrapping shows.
    edit->verticalScrollBar()->setValue(block.firstLineNumber());
}

void TextArea::ScrollToCaret()
{
    if (QPlainTextEdit* edit = plainEdit())
        plainTextWidget(edit)->keepCaretInView(true);
}

// --- looks -------------------------------------------------------------------------

void TextArea::setTextFont(const QString& font)
{
    m_textFont = font;
    applyFont();
}

void TextArea::setTextSize(double size)
{
    m_textSize = size;
    applyFont();
}

bool TextArea::Bold() const
{
    return m_bold;
}

void TextArea::setBold(bool bold)
{
    m_bold = bold;
    applyFont();
}

std::unique_ptr<StyledTextPrinter> TextArea::styledTextPrinter(Graphics& g, int width) const
{
    return std::make_unique<StyledTextPrinter>(g, Text(), widget()->font(), TextColor(), width);
}

void TextArea::applyFont()
{
    QFont font = QApplication::font();
    if (!m_textFont.isEmpty() && m_textFont != QLatin1String("System"))
        font.setFamily(m_textFont);
    if (m_textSize > 0)
        font.setPointSizeF(m_textSize);
    font.setBold(m_bold);
    widget()->setFont(font);
}

QColor TextArea::TextColor() const
{
    return widget()->palette().color(QPalette::Text);
}

void TextArea::setTextColor(const QColor& color)
{
    applyPalette(QPalette::Text, color);
}

QColor TextArea::BackColor() const
{
    return widget()->palette().color(QPalette::Base);
}

void TextArea::setBackColor(const QColor& color)
{
    applyPalette(QPalette::Base, color);
}

void TextArea::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    applyPalette(QPalette::Base, BackColor());
}

void TextArea::applyPalette(QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget()->palette();
    palette.setColor(role, color);
    if (m_hideSelection) {
        // An unfocused control's selection is drawn in the inactive group:
        // in the text's own colours it does not show.
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Base));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::Text));
    } else {
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
    }
    widget()->setPalette(palette);
}

void TextArea::setAcceptTabs(bool accept)
{
    if (QPlainTextEdit* edit = plainEdit())
        edit->setTabChangesFocus(!accept);
}

void TextArea::Copy()
{
    if (QPlainTextEdit* edit = plainEdit())
        edit->copy();
    else
        lineEdit()->copy();
}

void TextArea::Paste()
{
    if (QPlainTextEdit* edit = plainEdit())
        edit->paste();
    else
        LineEditWidget::pasteInto(lineEdit());
}

bool TextArea::builtInMenuAction(const QString& itemName)
{
    return StandardEditItems::perform(widget(), itemName);
}

// --- events --------------------------------------------------------------------------

bool TextArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint local = w->mapTo(widget(), mouse->position().toPoint());
        Keyboard::EventScope keys(mouse->modifiers(), mouse->button());
        return Event_MouseDown(local.x(), local.y());
    }
    return false;
}

void TextArea::Event_TextChange()
{
    if (TextChange)
        TextChange();
}

void TextArea::Event_SelChange()
{
    if (SelChange)
        SelChange();
}

bool TextArea::Event_MouseDown(int x, int y)
{
    return MouseDown ? MouseDown(x, y) : false;
}

// --- saving and file drops ---------------------------------------------------------

bool TextArea::Save(const FolderItem& file, bool styled)
{
    Q_UNUSED(styled);
    return TextOutputStream::Save(file, Text());
}

// Takes every drag that carries URLs away from the Qt widget, which would
// insert their addresses as text; plain text drags go on to Qt as before.
class FileDropFilter : public QObject {
public:
    explicit FileDropFilter(TextArea* area) : QObject(area), m_area(area) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (!drag->mimeData() || !drag->mimeData()->hasUrls())
                return false;
            if (!overArea(watched, drag))
                return false;
            if (accepts(drag->mimeData()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData() || !drop->mimeData()->hasUrls())
                return false;
            if (!overArea(watched, drop))
                return false;
            if (!accepts(drop->mimeData())) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            DragItem item(drop->mimeData());
            m_area->Event_DropObject(item, int(drop->dropAction()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Drops reach the window's content only while the area is disabled; there
    // only those over a visible area are the area's.
    bool overArea(QObject* watched, const QDropEvent* event) const
    {
        if (watched != m_area->widget()->parentWidget())
            return true;
        return !m_area->Enabled() && m_area->Visible() &&
               m_area->widget()->geometry().contains(event->position().toPoint());
    }

    bool accepts(const QMimeData* data) const
    {
        const DragItem item(data);
        if (!item.FolderItemAvailable())
            return false;
        const QString name = item.FolderItem().Name();
        for (const FileType& type : m_area->m_dropTypes)
            if (type.Matches(name))
                return true;
        return false;
    }

    TextArea* m_area;
};

void TextArea::AcceptFileDrop(const FileType& type)
{
    m_dropTypes.append(type);
    if (m_dropFilter)
        return;
    m_dropFilter = new FileDropFilter(this);
    for (QWidget* input : inputWidgets())
        input->installEventFilter(m_dropFilter);
    // Qt hands a drop to the widget under the pointer that accepts drops,
    // and none at all when that one is disabled: a disabled area lets the
    // drop go on to the window's content, which passes it back here.
    if (QWidget* content = widget()->parentWidget()) {
        content->setAcceptDrops(true);
        content->installEventFilter(m_dropFilter);
    }
    updateDropTargets();
}

void TextArea::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    if (m_dropFilter)
        updateDropTargets();
}

void TextArea::updateDropTargets()
{
    widget()->setAcceptDrops(Enabled());
    for (QWidget* input : inputWidgets())
        input->setAcceptDrops(Enabled());
}

void TextArea::Event_DropObject(DragItem& item, int action)
{
    if (DropObject)
        DropObject(item, action);
}
