/*
 * Wraps a QCheckBox as a Control: clicks and setValue both reach Action through Qt's toggled
 * signal, which stays silent when the value does not change.
 */
#include "framework/controls/CheckBox.h"

#include <QCheckBox>

CheckBox::CheckBox() : Control(new QCheckBox)
{
    box()->setFocusPolicy(Qt::TabFocus);
    connect(box(), &QCheckBox::toggled, this, [this] { Event_Action(); });
}

QCheckBox* CheckBox::box() const
{
    return static_cast<QCheckBox*>(widget());
}

bool CheckBox::Value() const
{
    return box()->isChecked();
}

void CheckBox::setValue(bool value)
{
    box()->setChecked(value);
}

QString CheckBox::Caption() const
{
    return box()->text();
}

void CheckBox::setCaption(const QString& caption)
{
    box()->setText(caption);
    // The box only ever widens here; a shorter caption leaves the width alone.
    const int needed = box()->sizeHint().width();
    if (needed > Width())
        setWidth(needed);
}

void CheckBox::Event_Action()
{
    if (Action)
        Action();
}
