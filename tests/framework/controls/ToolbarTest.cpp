/*
 * Checks a toolbar inside a shown window: clicks on its items must arrive at the Action callback,
 * and the bar must stay docked at the top without taking room from the content. The window fills
 * the toolbar with three push buttons and a separator, and the tests drive the items either
 * through Push or through the Qt widgets beneath them. The names of the items that raised Action
 * gather in a string list on the window.
 */
#include "framework/controls/Toolbar.h"
#include "framework/app/Window.h"
#include "framework/controls/ToolButton.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

class BarWindow : public Window {
public:
    Toolbar* toolbar = nullptr;
    QStringList clicked;

protected:
    void Layout() override { setDesignSize(400, 200); }
    void CreateControls() override
    {
        toolbar = new Toolbar;
        // These bounds start left of the window and are wider than its design width of 400, yet
        // the tests expect the bar in the top area and the content still 400 by 200.
        toolbar->setBounds(-6, 115, 738, 61);
        const struct {
            const char* name;
            int style;
            const char* caption;
        } items[] = {{"btnBack", ToolButton::ButtonPush, "Back"},
                     {"ToolItem1", ToolButton::ButtonSeparator, "Untitled"},
                     {"btnSave", ToolButton::ButtonPush, "Save"},
                     {"btnPrint", ToolButton::ButtonPush, "Print"}};
        for (const auto& i : items) {
            auto* button = new ToolButton;
            button->setName(i.name);
            button->setStyle(i.style);
            button->setCaption(i.caption);
            button->setIcon(std::make_shared<Picture>(32, 32));
            toolbar->Append(button);
        }
        addControl(toolbar, "Toolbar11");
        toolbar->Action = [this](ToolItem* item) { clicked << item->Name(); };
    }
};

class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<BarWindow>();
        window->Show();
    }
    void TearDown() override { window->Close(); }
    BarWindow* window = nullptr;
};

} // namespace

TEST_F(ToolbarTest, ClicksReachActionWithTheItemKnownByName)
{
    Toolbar* bar = window->toolbar;
    ASSERT_EQ(bar->Count(), 4);
    bar->itemNamed("btnSave")->Push();
    // Neither this push nor the one on the disabled button may add a name, so the expected list
    // goes straight from btnSave to btnBack.
    bar->itemNamed("ToolItem1")->Push();
    bar->itemNamed("btnPrint")->setEnabled(false);
    bar->itemNamed("btnPrint")->Push();
    auto* qbar = static_cast<QToolBar*>(bar->widget());
    auto* button =
        qobject_cast<QToolButton*>(qbar->widgetForAction(bar->itemNamed("btnBack")->action()));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window->clicked, (QStringList{"btnSave", "btnBack"}))
        << "a separator and a disabled button raise nothing";
    EXPECT_EQ(button->text(), "Back");
    EXPECT_TRUE(bar->itemNamed("ToolItem1")->action()->isSeparator());
}

TEST_F(ToolbarTest, ToolbarSitsAboveTheContentAndStaysThere)
{
    auto* qbar = static_cast<QToolBar*>(window->toolbar->widget());
    auto* main = static_cast<QMainWindow*>(window->widget());
    EXPECT_EQ(main->toolBarArea(qbar), Qt::TopToolBarArea);
    EXPECT_FALSE(qbar->isMovable());
    EXPECT_FALSE(qbar->isFloatable());
    EXPECT_FALSE(qbar->toggleViewAction()->isVisible());
    EXPECT_GE(window->content()->y(), qbar->geometry().bottom()) << "outside the content";
    EXPECT_EQ(window->Width(), 400);
    EXPECT_EQ(window->Height(), 200) << "the toolbar takes nothing from the content";

    bool popupSeen = false;
    // Armed before the event is sent, because a menu that runs its own event loop would block
    // inside sendEvent, and only a timer could then note and close it.
    QTimer::singleShot(50, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popupSeen = true;
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            qbar->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(qbar, &event);
    // Waits past the 50 ms of the timer, so popupSeen is settled before it is checked.
    QTest::qWait(100);
    EXPECT_FALSE(popupSeen) << "no menu offers to hide the toolbar";
}
