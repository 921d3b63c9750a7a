/*
 * Clicks four controls with different buttons and modifiers and checks what
 * Keyboard::IsContextualClick answers during the press and after it. PressWindow builds the
 * controls, and each MouseDown handler stores the answer in seen under the control's name. The
 * test then compares that entry with the case and asks again once the click is over.
 */
#include "framework/input/Keyboard.h"
#include "framework/app/Window.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/TextArea.h"
#include "support/Mouse.h"

#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One control of each kind whose MouseDown may ask for a context menu.
class PressWindow : public Window {
public:
    std::vector<Control*> controls;
    // Keyboard::IsContextualClick as each MouseDown saw it.
    std::map<QString, std::optional<bool>> seen;

protected:
    void Layout() override { setDesignSize(400, 300); }
    void CreateControls() override
    {
        auto* area = new TextArea;
        area->setBounds(10, 10, 180, 100);
        add(area, "edNote", area->MouseDown);
        auto* line = new TextArea(false);
        line->setBounds(200, 10, 180, 22);
        add(line, "edDescription", line->MouseDown);
        auto* label = new Label;
        label->setBounds(10, 130, 180, 22);
        label->setText("Line 1 Col 1");
        add(label, "stPos", label->MouseDown);
        auto* canvas = new Canvas;
        canvas->setBounds(200, 130, 100, 60);
        add(canvas, "Canvas1", canvas->MouseDown);
    }

private:
    // mouseDown refers to the control's own handler member, so the assignment below installs the
    // handler on that control.
    void add(Control* control, const QString& name, std::function<bool(int, int)>& mouseDown)
    {
        addControl(control, name);
        controls.push_back(control);
        // name is captured by copy because the handler runs long after this call has returned.
        mouseDown = [this, name](int, int) {
            seen[name] = Keyboard::IsContextualClick();
            return false;
        };
    }
};

struct PressCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool contextual;
};

} // namespace

TEST(Keyboard, ContextualClickIsTheRightButtonOnlyAndOnlyWhileItsPressIsHandled)
{
    auto* window = Window::Create<PressWindow>();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    const std::vector<PressCase> cases = {
        {"left", Qt::LeftButton, {}, false},
        {"Ctrl and left", Qt::LeftButton, Qt::ControlModifier, false},
        {"right", Qt::RightButton, {}, true},
        {"Ctrl and right", Qt::RightButton, Qt::ControlModifier, true},
    };
    for (const PressCase& c : cases) {
        for (Control* control : window->controls) {
            SCOPED_TRACE(std::string(c.name) + " on " + control->Name().toStdString());
            // Emptied so that an entry can only come from this click. If a handler did not run,
            // the lookup below yields an empty optional, which equals neither true nor false, so
            // the check fails.
            window->seen.clear();
            bwtest::mouseClick(control, 5, 5, c.modifiers, c.button);
            // The canvas takes the left button only; its right presses
            // raise nothing.
            if (control->Name() == "Canvas1" && c.button != Qt::LeftButton)
                EXPECT_FALSE(window->seen.count("Canvas1"));
            else
                EXPECT_EQ(window->seen[control->Name()], c.contextual);
            // The answer belongs to the press alone. If it stayed true after a right click, later
            // code would take an unrelated event for a contextual one.
            EXPECT_FALSE(Keyboard::IsContextualClick());
        }
    }
    window->Close();
}
