/*
 * Runs the message and question routines of Globals for real and inspects the modal windows they
 * open. Each routine blocks until its window closes, so a test first queues a handler with
 * ModalTestHook, then calls the routine; the handler runs while the window is up, checks it and
 * presses a button to let the call return. Handlers are used up in the order they were queued, one
 * per window. What was displayed can still be read afterwards from the hook's record, which the
 * fixture empties before each test.
 */
#include "core/Globals.h"
#include "core/NotifyBoxWindow.h"
#include "core/Pictures.h"
#include "core/YesNoWindow.h"
#include "framework/app/Application.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/Canvas.h"
#include "framework/controls/Label.h"
#include "framework/controls/PushButton.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Texts go through exactly as passed: markup, quotes, blanks and line ends.
const QString kMessage = QStringLiteral("  <b>50%</b> of \"Notes\"\nsecond line  ");

// The cast is unchecked, here and in the two helpers below, so the name must belong to a control
// of exactly that kind in the window passed.
Canvas* canvasOf(Window* window)
{
    return static_cast<Canvas*>(window->controlNamed("Canvas1"));
}

Label* messageOf(Window* window)
{
    return static_cast<Label*>(window->controlNamed("stMsg"));
}

void press(Window* window, const char* button)
{
    static_cast<PushButton*>(window->controlNamed(button))->Push();
}

// The build's Resources folder, so that the icons load.
class MessageBoxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::setProductName("Brindlewick Notes");
        // The path climbs out of the resources folder and into a bin folder beside it, the layout
        // in which the program finds its pictures. Nothing has to exist at the end of it.
        ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                                 "/../bin/brindlewick-notes");
        // Several tests count the recorded windows, so those of an earlier test must not remain.
        ModalTestHook::clearShownWindows();
    }
    void TearDown() override { ProductInfo::setExecutablePathForTesting({}); }
};

// One routine and what its window must look like, so that a single test body covers all five
// routines.
struct RoutineCase {
    const char* name;
    std::function<void(const QString&)> routine;
    const char* windowClass;
    Window::Frame frame;
    // A function and not a picture, because the table of cases is built before SetUp has set the
    // path from which icons are loaded.
    PicturePtr (*icon)();
    const char* button; // the one that closes it
};

// GoogleTest calls this to describe the parameter; without it a failure would show the struct as
// raw bytes.
void PrintTo(const RoutineCase& routineCase, std::ostream* os)
{
    *os << routineCase.name;
}

class MessageRoutineTest : public MessageBoxesTest,
                           public ::testing::WithParamInterface<RoutineCase> {};

} // namespace

TEST_P(MessageRoutineTest, ShowsTheTextInItsModalWindowWithItsIconAndTitle)
{
    const RoutineCase& c = GetParam();
    // Set inside the handler; if no window came up, none of the checks there would run and the
    // test would otherwise lose them silently.
    bool inspected = false;
    ModalTestHook::expect([&](Window* window) {
        inspected = true;
        EXPECT_STREQ(window->metaObject()->className(), c.windowClass);
        EXPECT_EQ(window->frame(), c.frame);
        EXPECT_EQ(window->widget()->windowTitle(), "Brindlewick Notes");
        EXPECT_TRUE(window->isInModal());
        EXPECT_EQ(window->widget()->windowModality(), Qt::ApplicationModal);
        // Without this check a missing icon would pass the next comparison, null against null.
        ASSERT_NE(c.icon(), nullptr);
        EXPECT_EQ(canvasOf(window)->Backdrop(), c.icon());
        EXPECT_EQ(messageOf(window)->Text(), kMessage);
        press(window, c.button);
    });
    c.routine(kMessage);
    EXPECT_TRUE(inspected);
    ASSERT_EQ(ModalTestHook::shownWindows().size(), 1u);
    EXPECT_TRUE(ModalTestHook::shownWindows().front().texts.contains("stMsg=" + kMessage));
}

INSTANTIATE_TEST_SUITE_P(
    Globals, MessageRoutineTest,
    ::testing::Values(RoutineCase{"ErrorBox", Globals::ErrorBox, "NotifyBoxWindow",
                                  Window::MovableModalFrame, close_48, "btnOk"},
                      RoutineCase{"InfoBox", Globals::InfoBox, "NotifyBoxWindow",
                                  Window::MovableModalFrame, info_48, "btnOk"},
                      RoutineCase{"ErrorMsg", Globals::ErrorMsg, "NotifyWindow", Window::SheetFrame,
                                  close_48, "btnOk"},
                      RoutineCase{"InfoMsg", Globals::InfoMsg, "NotifyWindow", Window::SheetFrame,
                                  info_48, "btnOk"},
                      RoutineCase{"AskUser", [](const QString& q) { Globals::AskUser(q); },
                                  "YesNoWindow", Window::SheetFrame, help_48, "btnNo"}),
    [](const ::testing::TestParamInfo<RoutineCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxesTest, AskUserAnswersTrueOnlyForYesAndStartsFalseEachTime)
{
    ModalTestHook::expect([](Window* w) { press(w, "btnYes"); });
    EXPECT_TRUE(Globals::AskUser("Delete?"));
    // The answer is also left in this shared flag after the window has gone, which is why the next
    // question has to reset it.
    EXPECT_TRUE(Globals::Yes);

    // The close box after a Yes: the new question starts False.
    ModalTestHook::expect([](Window* w) {
        EXPECT_FALSE(Globals::Yes);
        // Closes the window without pressing either button, which must count as a No.
        w->widget()->close();
    });
    EXPECT_FALSE(Globals::AskUser("Delete again?"));

    ModalTestHook::expect([](Window* w) { press(w, "btnNo"); });
    EXPECT_FALSE(Globals::AskUser("And now?"));
    EXPECT_FALSE(Globals::Yes);
}

TEST_F(MessageBoxesTest, ReturnPressesOKInTheMessageBoxesOnly)
{
    // One routine for each of the two message window classes: ErrorBox opens NotifyBoxWindow,
    // ErrorMsg opens NotifyWindow.
    for (auto routine : {Globals::ErrorBox, Globals::ErrorMsg}) {
        // Starts true so that a routine that shows no window fails the check below.
        bool stillOpen = true;
        ModalTestHook::expect([&](Window* w) {
            QTest::keyClick(w->widget(), Qt::Key_Return);
            // Read in the handler, while the window is certain to exist; it may be gone once the
            // routine has returned.
            stillOpen = !w->isClosed();
        });
        routine("Return closes me");
        EXPECT_FALSE(stillOpen);
    }

    ModalTestHook::expect([](Window* w) {
        QTest::keyClick(w->widget(), Qt::Key_Return);
        QTest::keyClick(w->widget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(w->widget(), Qt::Key_Escape);
        EXPECT_FALSE(w->isClosed()) << "no key answers the question";
        // The keys left the question open, so a button has to end it or AskUser would not return.
        // The true result also shows that the keys left no answer behind.
        press(w, "btnYes");
    });
    EXPECT_TRUE(Globals::AskUser("Sure?"));
}

TEST_F(MessageBoxesTest, EachMessageOpensAFreshWindowWithOnlyItsText)
{
    ModalTestHook::expect([](Window* w) { press(w, "btnOk"); });
    ModalTestHook::expect([](Window* w) { press(w, "btnOk"); });
    Globals::InfoMsg("first");
    Globals::InfoMsg("");
    const auto& shown = ModalTestHook::shownWindows();
    // An ASSERT, since the lines below index both entries.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].texts.contains("stMsg=first"));
    EXPECT_TRUE(shown[1].texts.contains("stMsg=")) << "an empty message shows an empty text";
    EXPECT_FALSE(shown[1].texts.contains("stMsg=first"));
}

TEST_F(MessageBoxesTest, MessageBoxShowsWithoutIconWhenThePictureIsMissing)
{
    // Replaces the path from SetUp with a folder that has no pictures; TearDown clears it like the
    // usual one.
    ProductInfo::setExecutablePathForTesting(QDir::tempPath() + "/no-such-program/bin/x");
    ModalTestHook::expect([](Window* w) {
        EXPECT_EQ(canvasOf(w)->Backdrop(), nullptr);
        press(w, "btnOk");
    });
    Globals::ErrorBox("Still shown");
    EXPECT_EQ(ModalTestHook::shownWindows().size(), 1u);
}

TEST_F(MessageBoxesTest, LongDatabaseErrorIsShownWhole)
{
    // The second line is ten repeats of 72 characters, 720 in all without a line break, so it can
    // only fit by wrapping and by the window growing.
    QString message = "Database error: 11\n";
    for (int i = 0; i < 10; ++i)
        message += "database disk image is malformed, and this part of the report must show ";
    ModalTestHook::expect([&](Window* w) {
        Label* label = messageOf(w);
        auto* qlabel = static_cast<QLabel*>(label->widget());
        EXPECT_GT(w->Height(), 146);
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // label at least that tall cuts off no line.
        EXPECT_GE(label->Height(), qlabel->heightForWidth(label->Width()));
        auto* ok = static_cast<PushButton*>(w->controlNamed("btnOk"));
        // The button has to move down with the growing label, or the text would run underneath it.
        EXPECT_GE(ok->Top(), label->Top() + label->Height());
        press(w, "btnOk");
    });
    Globals::ErrorBox(message);
}

// Saves a picture of each message window into the folder named by
// BW_SCREENSHOT_DIR (run under Xvfb with the xcb platform to check them by
// eye); skipped otherwise.
TEST_F(MessageBoxesTest, Screenshots)
{
    // Leaves before any handler is queued, so none is left waiting for a window that never opens.
    if (bwtest::screenshotFolder().isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR not set";
    // Only queues the handler; the routine called right after it opens the window. Each call must
    // therefore stay paired with its routine, and the button must be one that window has.
    auto shoot = [&](const QString& name, const char* button) {
        // Captures by copy, because the handler runs after shoot has returned and its parameters
        // are gone.
        ModalTestHook::expect([=](Window* w) {
            bwtest::saveScreenshot(w, name);
            press(w, button);
        });
    };
    shoot("ErrorBox", "btnOk");
    Globals::ErrorBox("There was an error when creating the database.");
    shoot("InfoBox", "btnOk");
    Globals::InfoBox("Database was successfully backed up.");
    shoot("ErrorMsg", "btnOk");
    Globals::ErrorMsg("User manual was not found, it is missing.");
    shoot("InfoMsg", "btnOk");
    Globals::InfoMsg("There are 1,234 words in the note \"Shopping list\"");
    shoot("AskUser", "btnNo");
    Globals::AskUser("Are you sure you want to delete the note \"Shopping list\"?");
    // The long texts, here and for the question below, show by eye how the windows wrap and grow,
    // including around a file path.
    shoot("ErrorBoxLong", "btnOk");
    Globals::ErrorBox("Database error: 26\nfile is not a database; the file at "
                      "/home/someone/.config/Brindlewick/Brindlewick Notes.db could not be "
                      "read with the key given, which happens when the file was enciphered "
                      "with another master password or is no database file at all.");
    shoot("AskUserLong", "btnNo");
    Globals::AskUser("A file of the same name already exists in the chosen location, "
                     "overwrite? /home/someone/Documents/Backups/Brindlewick Notes.db will be "
                     "replaced by the database that is open now.");
}
