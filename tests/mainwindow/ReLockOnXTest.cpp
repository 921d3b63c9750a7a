#include "core/Globals.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/FindWindow.h"
#include "dialogs/MoveToWindow.h"
#include "framework/app/Window.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "mainwindow/MainWindow.h"
#include "prefs/PrefsWindow.h"
#include "security/LogInWindow.h"
#include "support/WhenModal.h"
#include "support/WindowManagerFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <functional>
#include <string>

// The re-lock with a window of the program open, under a real window
// manager (openbox by scripts/test-x.sh; the same tests run under xfwm4).
// The user minimises the main window or the open window, which takes the
// other with it; the re-lock hides the main window; a second start asks for
// the master password and brings both back. Round after round the main
// window must be on screen again, and the open window must still belong to
// it as it is now (WM_TRANSIENT_FOR), or a window manager minimises,
// restores and stacks them apart: the main window lost behind its dialog,
// or left off screen once the dialog has gone.

using bwtest::idOf;
using bwtest::kWindowManagerWaitMs;

namespace {

const QString kKey = "secret";
constexpr int kRounds = 12;

// Runs inside the open window's own loop, with that window's widget.
using Inside = std::function<void(QWidget*)>;

struct OpenWindowCase {
    const char* name;
    // Opens the window over the main window, runs inside while it is up,
    // then closes it.
    std::function<void(MainWindow*, const Inside&)> open;
    // Which window the user minimises: the main window, or the open one.
    bool minimiseMain;
};

void PrintTo(const OpenWindowCase& c, std::ostream* out)
{
    *out << c.name;
}

// One of the program's own modal windows, put up by run.
std::function<void(MainWindow*, const Inside&)> programWindow(std::function<void()> run)
{
    return [run](MainWindow*, const Inside& inside) {
        ModalTestHook::expect([inside](Window* shown) {
            inside(shown->widget());
            if (!shown->isClosed())
                shown->Close();
        });
        run();
    };
}

// One of Qt's own dialogs of type T, put up by the main window's menu item.
template <typename T>
std::function<void(MainWindow*, const Inside&)> qtDialog(const char* menuItem)
{
    return [menuItem](MainWindow* main, const Inside& inside) {
        bwtest::whenModal<T>([inside](T* dialog) {
            inside(dialog);
            dialog->reject();
        });
        main->dispatchMenuItem(menuItem);
    };
}

std::vector<OpenWindowCase> cases()
{
    const std::vector<std::pair<const char*, std::function<void(MainWindow*, const Inside&)>>>
        windows = {
            {"Find", programWindow([] { FindWindow::instance()->ShowModal(); })},
            {"Category", programWindow([] { CategoryWindow::instance()->ShowModal(); })},
            {"MoveTo", programWindow([] { MoveToWindow::instance()->ShowModal(); })},
            {"Preferences", programWindow([] { PrefsWindow::instance()->ShowModal(); })},
            {"MessageBox", programWindow([] { Globals::ErrorBox("Something failed."); })},
            {"Question", programWindow([] { Globals::AskUser("Delete the note?"); })},
            {"SaveDialog", qtDialog<QFileDialog>("miExportNote")},
            {"PrintDialog", qtDialog<QPrintDialog>("miPrint")},
            {"PageSetup", qtDialog<QPageSetupDialog>("miPrint")},
        };
    std::vector<OpenWindowCase> all;
    for (const auto& [name, open] : windows) {
        all.push_back({name, open, true});
        all.push_back({name, open, false});
    }
    return all;
}

class ReLockOnXTest : public bwtest::WindowManagerFixture,
                      public ::testing::WithParamInterface<OpenWindowCase> {
protected:
    // One category with one note, shown, in an enciphered file: the re-lock
    // (on by the first run's preferences) hides the main window whenever it
    // is minimised.
    void start()
    {
        serveSecondStarts();
        makeDatabase(kKey);
        const qint64 category = addCategory("Home");
        addNote(category, "Shopping", "milk");
        startProgram(kKey);
        waitManaged(window);
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->IsActive(); }, kWindowManagerWaitMs));
        window->NoteList()->setListIndex(0);
        window->DisplayNote(0, false);
        ASSERT_TRUE(QDir().mkpath(home->documentsDir()));
    }

    // The open window in front, as the user finds it.
    bool inFront(QWidget* dialog)
    {
        const quint64 id = quint64(dialog->winId());
        return QTest::qWaitFor(
            [&] {
                return wm.isViewable(id) && wm.activeWindow() == id && dialog->isActiveWindow();
            },
            kWindowManagerWaitMs);
    }

    // The main window on screen, and the open window on screen in front of
    // it, belonging to it as it is now.
    ::testing::AssertionResult together(QWidget* dialog)
    {
        const quint64 id = quint64(dialog->winId());
        const bool back = QTest::qWaitFor(
            [&] {
                return window->Visible() && wm.isViewable(idOf(window)) && wm.isViewable(id) &&
                       wm.transientFor(id) == idOf(window) && wm.activeWindow() == id;
            },
            kWindowManagerWaitMs);
        if (back)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "main window shown " << window->Visible() << ", viewable "
               << wm.isViewable(idOf(window)) << "; open window viewable " << wm.isViewable(id)
               << ", transient for " << wm.transientFor(id) << " (main window " << idOf(window)
               << "), active " << (wm.activeWindow() == id);
    }

    // Minimises, waits for the re-lock to hide the main window, starts the
    // program again and gives the master password.
    void reLock(QWidget* dialog, bool minimiseMain)
    {
        // Every request Qt made of the windows has been dealt with before
        // the minimise comes.
        waitForTheWindowManager(idOf(window));
        waitForTheWindowManager(quint64(dialog->winId()));
        ModalTestHook::expect([this](Window* shown) {
            auto* prompt = qobject_cast<LogInWindow*>(shown);
            ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
            // Answered as the user does, once it is in front.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return wm.isViewable(idOf(prompt)) && wm.activeWindow() == idOf(prompt); },
                kWindowManagerWaitMs))
                << "the password prompt in front";
            prompt->edPassword()->setText(kKey);
            prompt->btnOk()->Push();
        });
        // xfwm4 at times lets a minimise go that comes while it is still
        // busy with the windows shown again: the user would click again.
        for (int attempt = 0; attempt < 3 && window->Visible(); ++attempt) {
            wm.iconify(minimiseMain ? idOf(window) : quint64(dialog->winId()));
            (void)QTest::qWaitFor([this] { return !window->Visible(); }, kWindowManagerWaitMs / 3);
        }
        ASSERT_FALSE(window->Visible())
            << "the re-lock hides the main window: viewable " << wm.isViewable(idOf(window))
            << ", minimised " << window->IsMinimized() << ", state "
            << wm.atoms(idOf(window), "_NET_WM_STATE").join(' ').toStdString()
            << "; open window state "
            << wm.atoms(quint64(dialog->winId()), "_NET_WM_STATE").join(' ').toStdString();
        bwtest::startAgain();
    }
};

} // namespace

TEST_P(ReLockOnXTest, TheMainWindowComesBackWithTheWindowLeftOpen)
{
    const OpenWindowCase& c = GetParam();
    start();
    setPageSetupAnswerForTesting(
        std::string(c.name) == "PrintDialog" ? std::function([](QPageLayout&) { return true; })
                                             : nullptr);
    bool done = false;
    c.open(window, [&](QWidget* dialog) {
        ASSERT_TRUE(inFront(dialog));
        ASSERT_TRUE(together(dialog)) << "before the first re-lock";
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            reLock(dialog, c.minimiseMain);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(together(dialog));
        }
        done = true;
    });
    setPageSetupAnswerForTesting(nullptr);
    EXPECT_TRUE(done);
    // Once the open window has gone the main window is there to work in.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return wm.isViewable(idOf(window)) && window->IsActive(); },
        kWindowManagerWaitMs));
}

INSTANTIATE_TEST_SUITE_P(OpenWindows, ReLockOnXTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.minimiseMain ? "_MainWindowMinimised"
                                                             : "_ItMinimised");
                         });
