#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "mainwindow/MainWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"
#include "support/NotesProgram.h"
#include "support/Timeouts.h"
#include "support/WindowManager.h"

#include <QGuiApplication>
#include <QTest>

// On an X display with no window manager, nobody but the program gives the
// activation back when a modal window goes: the X server leaves the keys to
// no window of the program. A refusal message closed with OK leaves its
// dialog in front with the keys in the field the dialog's handler named, and
// the dialog closed, the main window takes them again.

namespace {

constexpr int kWaitMs = bwtest::scaledMs(10000);

class ModalFocusOnBareXTest : public bwtest::NotesProgramTest {
protected:
    void SetUp() override
    {
        NotesProgramTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(wm.isOpen());
        ASSERT_TRUE(wm.name().isEmpty()) << "a window manager runs: use scripts/test-x.sh";
    }

    // The window is the active one and the X server sends it what is typed.
    bool takesTheKeys(Window* window) const
    {
        return window->IsActive() && wm.inputFocus() == quint64(window->widget()->winId());
    }
    void expectToTakeTheKeys(Window* window, TextField* field = nullptr) const
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return takesTheKeys(window) && (!field || field->HasFocus()); }, kWaitMs))
            << window->metaObject()->className() << ": active " << window->IsActive()
            << ", X focus " << wm.inputFocus() << " (the window is " << window->widget()->winId()
            << "), field focused " << (field && field->HasFocus());
    }

    // OK on the message once it is in front, as the user answers it.
    ModalTestHook::Action answer(const char* text) const
    {
        return [this, text](Window* box) {
            expectToTakeTheKeys(box);
            message(text)(box);
        };
    }

    bwtest::WindowManager wm;
};

} // namespace

TEST_F(ModalFocusOnBareXTest, ARefusalMessageLeavesTheKeysInTheFieldItsDialogNames)
{
    makeDatabase();
    startProgram();
    expectToTakeTheKeys(window);

    struct Case {
        const char* name;
        const char* current;
        const char* newPassword;
        const char* repeat;
        const char* message;
        TextField* (ChangeMasterWindow::*field)() const;
    };
    const std::vector<Case> cases = {
        {"a wrong current password", "wrong", "new", "new",
         "You did not provide the correct current master password.",
         &ChangeMasterWindow::edCurrent},
        {"no new password", "", " ", "new", "Please supply a new master password.",
         &ChangeMasterWindow::edNew},
        {"no repeat", "", "new", "", "Please supply a repeat password.",
         &ChangeMasterWindow::edRepeat},
        {"a repeat that differs", "", "new", "other", "The new/repeat passwords do not match.",
         &ChangeMasterWindow::edNew},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalTestHook::expect([&](Window* shown) {
            auto* dialog = qobject_cast<ChangeMasterWindow*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            expectToTakeTheKeys(dialog);
            dialog->edCurrent()->setText(c.current);
            dialog->edNew()->setText(c.newPassword);
            dialog->edRepeat()->setText(c.repeat);
            // The focus is elsewhere than where the refusal puts it.
            TextField* field = (dialog->*c.field)();
            (field == dialog->edRepeat() ? dialog->edCurrent() : dialog->edRepeat())->SetFocus();
            ModalTestHook::expect(answer(c.message));
            dialog->btnOk()->Push();
            ASSERT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
            expectToTakeTheKeys(dialog, field);
            dialog->btnCancel()->Push();
        });
        ChangeMasterWindow::instance()->ShowModal();
        expectToTakeTheKeys(window);
    }

    // The removal's refusal leaves the focus where it was.
    ModalTestHook::expect([&](Window* shown) {
        auto* dialog = qobject_cast<RemoveMasterWindow*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        expectToTakeTheKeys(dialog, dialog->edCurrent());
        ModalTestHook::expect(answer("Please supply the current master password."));
        dialog->btnOk()->Push();
        ASSERT_EQ(ModalTestHook::pendingActions(), 0) << "the message came";
        expectToTakeTheKeys(dialog, dialog->edCurrent());
        dialog->btnCancel()->Push();
    });
    RemoveMasterWindow::instance()->ShowModal();
    expectToTakeTheKeys(window);
}
