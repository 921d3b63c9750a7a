/*
 * Shows plain text in a QLabel and, when asked, makes the window grow to fit it. Once
 * setGrowsWindow is on, each setText measures the wrapped text against the label's design size and
 * hands the window the size needed. Presses reach MouseDown through an event filter on the QLabel.
 */
#include "framework/controls/Label.h"

#include "framework/app/Window.h"
#include "framework/input/Keyboard.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>

Label::Label() : Control(new QLabel)
{
    QLabel* l = label();
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->installEventFilter(this);
}

QLabel* Label::label() const
{
    return static_cast<QLabel*>(widget());
}

QString Label::Text() const
{
    return label()->text();
}

void Label::setText(const QString& text)
{
    label()->setText(text);
    if (m_growsWindow)
        growWindow();
}

void Label::setGrowsWindow(bool grows)
{
    m_growsWindow = grows;
    // Wrapping goes on first, as growWindow measures the height of wrapped text.
    setMultiline(true);
    if (grows)
        growWindow();
}

void Label::growWindow()
{
    if (!window())
        return;
    const QSize design = window()->designSizeOf(this);
    if (!design.isValid())
        return;
    QLabel* l = label();
    // Polishing applies any style font now, so a label not yet shown is measured with the font it
    // will have.
    l->ensurePolished();
    // Word wrapping never breaks a word: the longest one sets the least width.
    const QFontMetrics metrics(l->font());
    const QMargins margins = l->contentsMargins();
    int width = design.width();
    const QStringList words = l->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    for (const QString& word : words)
        width = qMax(width, metrics.horizontalAdvance(word) + margins.left() + margins.right() + 2);
    // The design size is the floor: with a design of 80 by 16, no margins and a longest word of
    // 100, the width is 102, and the height is what the text needs at 102, but at least 16.
    const int height = qMax(design.height(), l->heightForWidth(width));
    window()->growForControl(this, QSize(width, height));
}

void Label::fitCaption()
{
    const int needed = label()->sizeHint().width();
    // A wrapping label takes more lines instead of more width, so it is left alone.
    if (!label()->wordWrap() && needed > Width())
        setWidth(needed);
}

void Label::setMultiline(bool multiline)
{
    label()->setWordWrap(multiline);
}

void Label::setTextAlign(Alignment alignment)
{
    Qt::Alignment a = Qt::AlignTop;
    if (alignment == AlignCenter)
        a |= Qt::AlignHCenter;
    else if (alignment == AlignRight)
        a |= Qt::AlignRight;
    else
        a |= Qt::AlignLeft;
    label()->setAlignment(a);
}

void Label::setBold(bool bold)
{
    QFont font = label()->font();
    font.setBold(bold);
    label()->setFont(font);
}

void Label::setTextColor(const QColor& color)
{
    QPalette palette = label()->palette();
    palette.setColor(QPalette::WindowText, color);
    label()->setPalette(palette);
}

void Label::setSelectable(bool selectable)
{
    label()->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse
                                                : Qt::NoTextInteraction);
}

bool Label::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label() && event->type() == QEvent::MouseButtonPress && MouseDown) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        Keyboard::EventScope keys(mouse->modifiers(), mouse->button());
        // Answering true stops the press here; on false the QLabel handles it too, for instance to
        // start a text selection.
        return MouseDown(int(mouse->position().x()), int(mouse->position().y()));
    }
    return false;
}
