#pragma once

#include "framework/app/Control.h"

class QPushButton;

// A push button. It is never a default or cancel button (no key presses it
// unless a handler does), and a click does not take the keyboard focus: it
// is reached with Tab.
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

    std::function<void()> Action;

    QString snapshotText() const override { return Caption(); }

protected:
    virtual void Event_Action();

private:
    QPushButton* button() const;
};
