#pragma once

#include "framework/app/Control.h"

class QCheckBox;

// A check box. Setting Value by program raises Action as a click does; a
// click does not take the keyboard focus.
class CheckBox : public Control {
    Q_OBJECT
public:
    CheckBox();

    bool Value() const;
    void setValue(bool value);
    QString Caption() const;
    void setCaption(const QString& caption);
    void setTextSize(double size) { applyTextSize(size); }

    std::function<void()> Action;

    QString snapshotText() const override { return Caption(); }

protected:
    virtual void Event_Action();

private:
    QCheckBox* box() const;
};
