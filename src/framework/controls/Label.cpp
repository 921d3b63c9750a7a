#include "framework/controls/Label.h"

#include <QLabel>
#include <QMouseEvent>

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
    label()->setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

bool Label::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label() && event->type() == QEvent::MouseButtonPress && MouseDown) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return MouseDown(int(mouse->position().x()), int(mouse->position().y()));
    }
    return false;
}
