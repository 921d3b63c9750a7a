#include "framework/controls/BevelButton.h"

#include "framework/app/AccessibleActions.h"
#include "framework/app/Window.h"

#include <QAccessibleActionInterface>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {
BevelButtonMenuAnswer& testAnswer()
{
    static BevelButtonMenuAnswer answer;
    return answer;
}
} // namespace

void setBevelButtonMenuAnswerForTesting(BevelButtonMenuAnswer answer)
{
    testAnswer() = std::move(answer);
}

// A tool button drawn as a plain bevelled button, with the drop-down arrow
// when it has a menu. Presses come to the owner: Qt's own menu handling
// would decide itself when the menu shows and what a choice does.
class BevelButtonWidget : public QToolButton, public AccessibleActions::Runner {
public:
    explicit BevelButtonWidget(BevelButton* owner) : m_owner(owner) {}

    // Pressed through the accessibility interface, the button drops its
    // rows down as a click does: Qt's press would pop up the empty menu
    // that is there for the arrow alone, and Qt's ShowMenu does nothing
    // for a button whose menu drops at once.
    void runAccessibleAction(const QString& action, const std::function<void()>& qts) override
    {
        if (m_owner->HasMenu() && (action == QAccessibleActionInterface::pressAction() ||
                                   action == QAccessibleActionInterface::showMenuAction())) {
            m_owner->handlePress();
            return;
        }
        qts();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_owner->HasMenu()) {
            QToolButton::mousePressEvent(event);
            return;
        }
        event->accept();
        m_owner->handlePress();
    }

private:
    BevelButton* m_owner;
};

BevelButton::BevelButton() : Control(new BevelButtonWidget(this))
{
    BevelButtonWidget* b = button();
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(false);
    connect(b, &QToolButton::clicked, this, [this] {
        if (!m_hasMenu)
            Event_Action();
    });
}

BevelButtonWidget* BevelButton::button() const
{
    return static_cast<BevelButtonWidget*>(widget());
}

QString BevelButton::Caption() const
{
    return button()->text();
}

void BevelButton::setCaption(const QString& caption)
{
    button()->setText(caption);
}

void BevelButton::setHasMenu(int hasMenu)
{
    m_hasMenu = hasMenu;
    BevelButtonWidget* b = button();
    if (hasMenu) {
        // The menu is only there for the arrow Qt draws; the rows are shown
        // by PopUpMenu.
        if (!b->menu())
            b->setMenu(new QMenu(b));
        b->setPopupMode(QToolButton::InstantPopup);
    } else {
        b->setPopupMode(QToolButton::DelayedPopup);
        if (QMenu* menu = b->menu()) {
            b->setMenu(nullptr);
            delete menu;
        }
    }
}

void BevelButton::AddRow(const QString& text)
{
    m_rows << text;
}

void BevelButton::DeleteAllRows()
{
    m_rows.clear();
}

QString BevelButton::List(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : QString();
}

int BevelButton::PopUpMenu()
{
    if (testAnswer()) {
        const int row = testAnswer()(this, m_rows);
        return row >= 0 && row < m_rows.size() ? row : -1;
    }
    BevelButtonWidget* b = button();
    QMenu menu(b);
    for (int row = 0; row < m_rows.size(); ++row) {
        QAction* action = menu.addAction(m_rows.at(row));
        action->setData(row);
        AccessibleActions::deferTrigger(action);
        if (row == m_menuValue)
            menu.setActiveAction(action);
    }
    b->setDown(true);
    QPointer<BevelButtonWidget> guard(b);
    QAction* chosen = nullptr;
    Window::runNestedLoop([&] { chosen = menu.exec(b->mapToGlobal(QPoint(0, b->height()))); });
    if (guard)
        b->setDown(false);
    return chosen ? chosen->data().toInt() : -1;
}

void BevelButton::handlePress()
{
    if (!Enabled())
        return;
    const int row = PopUpMenu();
    // A window closed while the menu was up (through the accessibility
    // interface, which the menu does not block) takes no choice from it.
    if (row < 0 || (window() && window()->isClosed()))
        return;
    m_menuValue = row;
    Event_Action();
}

void BevelButton::Event_Action()
{
    if (Action)
        Action();
}
