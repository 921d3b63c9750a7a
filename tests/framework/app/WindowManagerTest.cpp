#include "core/Globals.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/FindWindow.h"
#include "dialogs/MoveToWindow.h"
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "mainwindow/MainWindow.h"
#include "prefs/AboutWindow.h"
#include "prefs/PrefsWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/LogInWindow.h"
#include "security/RemoveMasterWindow.h"
#include "support/WindowManagerFixture.h"

#include <QApplication>
#include <QTest>
#include <functional>

#include "support/QtPrinters.h"

// The program's windows under a real window manager (openbox, started by
// scripts/test-x.sh): the size and the title-bar boxes it offers each of
// them, and the way back to a modal dialog the user minimised.

using bwtest::idOf;
using bwtest::startAgain;
using WindowManagerTest = bwtest::WindowManagerFixture;

namespace {

constexpr int kWaitMs = bwtest::kWindowManagerWaitMs;

struct Boxes {
    bool close, minimize, maximize;
};

// One window of the program as its design has it.
struct DesignCase {
    const char* name;
    // Puts the window up and runs check on it while it is up; a modal
    // window is then closed.
    std::function<void(const std::function<void(Window*)>& check)> show;
    Boxes boxes;
    bool fixed;
    // Kept by the window manager with the main window (a modal dialog).
    bool overMain;
};

// Shows a modal window through run (the program's own routine or
// ShowModal) with check queued for it, then closes it.
std::function<void(const std::function<void(Window*)>&)> modal(std::function<void()> run)
{
    return [run](const std::function<void(Window*)>& check) {
        ModalTestHook::expect([check](Window* window) {
            check(window);
            if (!window->isClosed())
                window->Close();
        });
        run();
    };
}

} // namespace

TEST_F(WindowManagerTest, EachWindowGetsTheSizeAndBoxesOfItsDesign)
{
    const Boxes none{false, false, false};
    const Boxes closeAndMinimize{true, true, false};
    const std::vector<DesignCase> cases = {
        {"main window", [this](const auto& check) { check(window); }, {true, true, true}, false,
         false},
        {"question", modal([] { Globals::AskUser("Delete the note?"); }), closeAndMinimize, true,
         true},
        {"message box", modal([] { Globals::ErrorBox("Something failed."); }), none, true, true},
        {"message sheet", modal([] { Globals::ErrorMsg("Something failed."); }), none, true, true},
        {"category", modal([] { CategoryWindow::instance()->ShowModal(); }), closeAndMinimize,
         true, true},
        {"move to", modal([] { MoveToWindow::instance()->ShowModal(); }), closeAndMinimize, true,
         true},
        {"find", modal([] { FindWindow::instance()->ShowModal(); }), closeAndMinimize, true, true},
        {"preferences", modal([] { PrefsWindow::instance()->ShowModal(); }), closeAndMinimize,
         true, true},
        {"change master password", modal([] { ChangeMasterWindow::instance()->ShowModal(); }),
         closeAndMinimize, true, true},
        {"remove master password", modal([] { RemoveMasterWindow::instance()->ShowModal(); }),
         closeAndMinimize, true, true},
        {"secure code", modal([] { Globals::GetSecureCode("Bank", "1234"); }), none, true, true},
        {"about",
         [](const auto& check) {
             AboutWindow* about = AboutWindow::instance();
             about->Show();
             check(about);
             about->Close();
         },
         {true, false, false}, true, false},
    };

    auto expectAsDesigned = [this](Window* shown, const char* name, Boxes boxes, bool fixed,
                                   bool overMain) {
        SCOPED_TRACE(name);
        waitManaged(shown);
        const quint64 id = idOf(shown);
        const auto hints = wm.normalHints(id);
        if (fixed) {
            EXPECT_EQ(hints.minimum, wm.size(id)) << "WM_NORMAL_HINTS minimum";
            EXPECT_EQ(hints.maximum, wm.size(id)) << "WM_NORMAL_HINTS maximum";
        } else {
            EXPECT_TRUE(hints.maximum.isEmpty() || hints.maximum.width() > hints.minimum.width());
        }
        const auto motif = wm.motifHints(id);
        EXPECT_EQ(motif.close, boxes.close) << "_MOTIF_WM_HINTS close";
        EXPECT_EQ(motif.minimize, boxes.minimize) << "_MOTIF_WM_HINTS minimise";
        EXPECT_EQ(motif.maximize, boxes.maximize) << "_MOTIF_WM_HINTS maximise";
        // openbox draws a close and a minimise box on every title bar; what
        // it does take from the hints is resizing and maximising.
        const QStringList allowed = wm.atoms(id, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_EQ(allowed.contains("_NET_WM_ACTION_RESIZE"), !fixed) << allowed.join(' ').toStdString();
        EXPECT_EQ(allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"), boxes.maximize && !fixed)
            << allowed.join(' ').toStdString();
        if (boxes.close) {
            EXPECT_TRUE(allowed.contains("_NET_WM_ACTION_CLOSE"));
        }
        if (boxes.minimize) {
            EXPECT_TRUE(allowed.contains("_NET_WM_ACTION_MINIMIZE"));
        }
        if (overMain) {
            EXPECT_EQ(wm.transientFor(id), idOf(MainWindow::instance())) << "WM_TRANSIENT_FOR";
        }
    };

    // The log-in window first, while the program starts on its encrypted
    // file; then every other window over the main window.
    makeDatabase("secret");
    addCategory("Home");
    ModalTestHook::expect([&](Window* prompt) {
        ASSERT_NE(qobject_cast<LogInWindow*>(prompt), nullptr);
        expectAsDesigned(prompt, "log-in", none, true, false);
    });
    startProgram("secret");
    for (const DesignCase& c : cases)
        c.show([&](Window* shown) {
            expectAsDesigned(shown, c.name, c.boxes, c.fixed, c.overMain);
        });
}

TEST_F(WindowManagerTest, AFixedDialogKeepsItsSizeWhenMaximisedOrStretched)
{
    startProgram();
    for (bool find : {true, false}) {
        ModalTestHook::expect([&](Window* dialog) {
            SCOPED_TRACE(dialog->metaObject()->className());
            waitManaged(dialog);
            const quint64 id = idOf(dialog);
            const QSize outer = wm.size(id);
            const QSize content(dialog->Width(), dialog->Height());
            ASSERT_EQ(content, QSize(dialog->DesignWidth(), dialog->DesignHeight()));

            wm.addState(id, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
            waitForTheWindowManager(id);
            EXPECT_FALSE(wm.atoms(id, "_NET_WM_STATE").contains("_NET_WM_STATE_MAXIMIZED_HORZ"));
            EXPECT_EQ(wm.size(id), outer) << "maximised";

            wm.moveResize(id, QRect(20, 20, 900, 600));
            waitForTheWindowManager(id);
            EXPECT_EQ(wm.size(id), outer) << "stretched";
            QApplication::processEvents();
            EXPECT_EQ(QSize(dialog->Width(), dialog->Height()), content);
            dialog->Close();
        });
        if (find)
            FindWindow::instance()->ShowModal();
        else
            PrefsWindow::instance()->ShowModal();
    }

    // The same requests do reach a window that may change its size.
    const quint64 main = idOf(window);
    waitManaged(window);
    const QSize before = wm.size(main);
    wm.addState(main, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm.size(main).width() > before.width(); }, kWaitMs));
    wm.removeState(main, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wm.size(main) == before; }, kWaitMs));
}

TEST_F(WindowManagerTest, AMinimisedModalDialogComesBack)
{
    // This process is the copy that runs; a later start finds it here.
    serveSecondStarts();
    startProgram();
    waitManaged(window);

    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"a second start", startAgain},
        {"activating the main window", [this] { wm.activate(idOf(window)); }},
    };
    for (const auto& [way, bringBack] : ways) {
        SCOPED_TRACE(way);
        ModalTestHook::expect([&](Window* dialog) {
            minimiseAndBringBack(dialog, bringBack);
            dialog->Close();
        });
        CategoryWindow::instance()->ShowModal();
        EXPECT_TRUE(QTest::qWaitFor([&] { return wm.isViewable(idOf(window)); }, kWaitMs))
            << "the main window is back with it";
    }
}

TEST_F(WindowManagerTest, AMinimisedLogInPromptComesBackOnASecondStart)
{
    serveSecondStarts();
    makeDatabase("secret");
    // Nothing else of the program is on screen yet.
    ModalTestHook::expect([this](Window* prompt) {
        ASSERT_NE(qobject_cast<LogInWindow*>(prompt), nullptr);
        minimiseAndBringBack(prompt, startAgain);
    });
    startProgram("secret");
    EXPECT_EQ(connectWith("secret"), 0);
    EXPECT_TRUE(window->Visible());
}

TEST_F(WindowManagerTest, AMinimisedModalDialogComesBackAfterTheMasterPassword)
{
    // With a master password and the re-lock on (the first run's default),
    // minimising takes the main window away with the dialog; the second
    // start asks for the password, then both are back.
    serveSecondStarts();
    makeDatabase("secret");
    startProgram("secret");
    waitManaged(window);
    ModalTestHook::expect([&](Window* dialog) {
        ModalTestHook::expect([](Window* shown) {
            auto* prompt = qobject_cast<LogInWindow*>(shown);
            ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
            prompt->edPassword()->setText("secret");
            prompt->btnOk()->Push();
        });
        minimiseAndBringBack(dialog, startAgain);
        EXPECT_TRUE(window->Visible());
        dialog->Close();
    });
    CategoryWindow::instance()->ShowModal();
}

// The window manager gives the activation back when a refusal message goes;
// the program's own request for it must not take the keys anywhere else.
TEST_F(WindowManagerTest, ARefusalMessageLeavesTheKeysInTheFieldItsDialogNames)
{
    startProgram();
    waitManaged(window);
    auto takesTheKeys = [this](Window* shown) {
        return shown->IsActive() && wm.activeWindow() == idOf(shown) &&
               wm.inputFocus() == idOf(shown);
    };
    ModalTestHook::expect([&](Window* shown) {
        auto* dialog = qobject_cast<ChangeMasterWindow*>(shown);
        ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
        waitManaged(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return takesTheKeys(dialog); }, kWaitMs));
        dialog->edNew()->setText(" ");
        dialog->edRepeat()->SetFocus();
        ModalTestHook::expect([&](Window* box) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return takesTheKeys(box); }, kWaitMs));
            message("Please supply a new master password.")(box);
        });
        dialog->btnOk()->Push();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return takesTheKeys(dialog) && dialog->edNew()->HasFocus(); }, kWaitMs));
        dialog->btnCancel()->Push();
    });
    ChangeMasterWindow::instance()->ShowModal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return takesTheKeys(window); }, kWaitMs));
}
