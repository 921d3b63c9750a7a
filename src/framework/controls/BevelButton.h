#pragma once

#include "framework/app/Control.h"

#include <QStringList>

class BevelButtonWidget;

// A button with a caption that may drop down a menu of rows. Without a menu
// (HasMenu 0) a click raises Action like a push button's. With one, a press
// drops the menu down below the button; choosing a row sets MenuValue to it
// and raises Action, and a menu dismissed without a choice raises nothing.
// The button never takes the keyboard focus.
class BevelButton : public Control {
    Q_OBJECT
public:
    BevelButton();

    QString Caption() const;
    void setCaption(const QString& caption);
    void setTextSize(double size) { applyTextSize(size); }

    // 0: no menu; any other value: the menu drops down below the button.
    int HasMenu() const { return m_hasMenu; }
    void setHasMenu(int hasMenu);

    void AddRow(const QString& text);
    void DeleteAllRows();
    int ListCount() const { return int(m_rows.size()); }
    QString List(int row) const;

    // The row chosen last (0 before any choice).
    int MenuValue() const { return m_menuValue; }
    void setMenuValue(int row) { m_menuValue = row; }

    // Drops the menu down as a press does; answers the chosen row, or -1.
    int PopUpMenu();

    std::function<void()> Action;

    QString snapshotText() const override { return Caption(); }

protected:
    virtual void Event_Action();

private:
    friend class BevelButtonWidget;
    BevelButtonWidget* button() const;
    void handlePress();

    QStringList m_rows;
    int m_hasMenu = 0;
    int m_menuValue = 0;
};

// Tests choose from the menu in place of the user: the answer gets the
// button and its rows and returns the row chosen, or -1 to dismiss the menu.
// nullptr restores the real menu.
using BevelButtonMenuAnswer = std::function<int(BevelButton* button, const QStringList& rows)>;
void setBevelButtonMenuAnswerForTesting(BevelButtonMenuAnswer answer);
