#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/controls/BevelButton.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/Toolbar.h"
#include "framework/controls/ToolButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

#include "support/Timeouts.h"

// A screen reader presses a button through the accessibility interface and
// waits for the call to return before it reads the screen again. A command
// that opens a modal window must not keep it waiting until that window is
// closed: the call returns at once, and the command runs after it.

namespace {

class AskingWindow : public Window {
public:
    Toolbar* toolbar = nullptr;
    PushButton* push = nullptr;
    BevelButton* bevel = nullptr;
    CheckBox* check = nullptr;

    // The widget a screen reader sees for the toolbar's one button.
    QWidget* toolbarButton() const
    {
        return static_cast<QToolBar*>(toolbar->widget())
            ->widgetForAction(toolbar->itemNamed("btnAsk")->action());
    }

protected:
    void Layout() override { setDesignSize(400, 200); }
    void CreateControls() override
    {
        toolbar = new Toolbar;
        toolbar->setBounds(0, 0, 400, 40);
        auto* button = new ToolButton;
        button->setName("btnAsk");
        button->setCaption("Ask");
        button->setIcon(std::make_shared<Picture>(32, 32));
        toolbar->Append(button);
        addControl(toolbar, "Toolbar1");
        toolbar->Action = [](ToolItem*) { ask(); };

        push = addNew<PushButton>("pbAsk", 10, 60, 80, 22);
        push->setCaption("Ask");
        push->Action = [] { ask(); };
        bevel = addNew<BevelButton>("bbAsk", 100, 60, 80, 22);
        bevel->setCaption("Ask");
        bevel->Action = [] { ask(); };
        check = addNew<CheckBox>("cbAsk", 190, 60, 80, 22);
        check->setCaption("Ask");
        check->Action = [] { ask(); };
    }

private:
    static void ask()
    {
        auto* question = new Window;
        question->setDesignSize(200, 80);
        question->setFrame(Window::MovableModalFrame);
        question->ShowModal();
    }
};

struct ActionCase {
    const char* name;
    std::function<QWidget*(AskingWindow*)> widget;
    QString action;
};

} // namespace

TEST(AccessibleActions, ReturnAtOnceAndTheCommandRunsAfterTheCall)
{
    auto* window = Window::Create<AskingWindow>();
    window->Show();
    const ActionCase cases[] = {
        {"toolbar button", [](AskingWindow* w) { return w->toolbarButton(); },
         QAccessibleActionInterface::pressAction()},
        {"push button", [](AskingWindow* w) { return w->push->widget(); },
         QAccessibleActionInterface::pressAction()},
        {"bevel button", [](AskingWindow* w) { return w->bevel->widget(); },
         QAccessibleActionInterface::pressAction()},
        {"check box", [](AskingWindow* w) { return w->check->widget(); },
         QAccessibleActionInterface::toggleAction()},
    };
    for (const ActionCase& actionCase : cases) {
        SCOPED_TRACE(actionCase.name);
        QWidget* widget = actionCase.widget(window);
        ASSERT_NE(widget, nullptr);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        ASSERT_TRUE(face->actionInterface()->actionNames().contains(actionCase.action));

        bool returned = false;
        int asked = 0;
        bool askedAfterTheCall = false;
        ModalTestHook::expect([&](Window* question) {
            ++asked;
            askedAfterTheCall = returned;
            question->Close();
        });
        face->actionInterface()->doAction(actionCase.action);
        returned = true;
        EXPECT_EQ(asked, 0) << "the command ran inside the call";
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked > 0; }, bwtest::scaledMs(5000)))
            << "the command never ran";
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(askedAfterTheCall);
    }
    window->Close();
}
