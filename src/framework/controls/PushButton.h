#pragma once

#include "framework/app/Control.h"

class QPushButton;

// A push button. It is no default or cancel button unless its design makes
// it the default (then Return and Enter press it when neither the focused
// control nor the window takes them); Escape never presses one. A click does
// not take the keyboard focus: it is reached with Tab.
class PushButton : public Control {
    Q_OBJECT
public:
    PushButton();

    QString Caption() const;
    void setCaption(const QString& caption);
    void setTextSize(double size) { applyTextSize(size); }
    void setBold(bool bold);

    // Presses the button by program: Action runs before Push returns.
    void Push();

    bool Default() const { return m_default; }
    void setDefault(bool isDefault);
    bool pressAsDefault() override;

    std::function<void()> Action;

    QString snapshotText() const override { return Caption(); }

protected:
    virtual void Event_Action();

private:
    QPushButton* button() const;
    bool m_default = false;
};
