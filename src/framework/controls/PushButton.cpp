#include "framework/controls/PushButton.h"

#include <QPushButton>

PushButton::PushButton() : Control(new QPushButton)
{
    QPushButton* b = button();
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    connect(b, &QPushButton::clicked, this, [this] { Event_Action(); });
}

QPushButton* PushButton::button() const
{
    return static_cast<QPushButton*>(widget());
}

QString PushButton::Caption() const
{
    return button()->text();
}

void PushButton::setCaption(const QString& caption)
{
    button()->setText(caption);
    // A caption that this desktop's font makes wider than the design grows
    // the button instead of being clipped.
    const int needed = button()->sizeHint().width();
    if (needed > Width())
        setWidth(needed);
}

void PushButton::setBold(bool bold)
{
    QFont font = button()->font();
    font.setBold(bold);
    button()->setFont(font);
}

void PushButton::Push()
{
    Event_Action();
}

void PushButton::setDefault(bool isDefault)
{
    m_default = isDefault;
    // The look only: the window presses the button on Return and Enter
    // itself (Qt would do so only inside a dialog, and for Return alone).
    button()->setDefault(isDefault);
}

bool PushButton::pressAsDefault()
{
    if (!m_default || !Visible() || !Enabled())
        return false;
    Push();
    return true;
}

void PushButton::Event_Action()
{
    if (Action)
        Action();
}
