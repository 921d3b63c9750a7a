#pragma once

#include "support/NotesProgram.h"
#include "support/Timeouts.h"
#include "support/WindowManager.h"

#include <QtGlobal>
#include <functional>
#include <memory>

class SingleInstance;
class Window;

namespace bwtest {

// How long the tests of the real-display tier wait for the window manager
// or a second start.
constexpr int kWindowManagerWaitMs = scaledMs(10000);

// The native window of one of the program's windows.
quint64 idOf(Window* window);

// A later start of the program, as the user makes it: it finds the copy
// that serves (see serveSecondStarts), hands the re-open over and ends.
void startAgain();

// The real program under a real window manager (openbox, started by
// scripts/test-x.sh), with the helpers that watch and drive it from
// outside Qt.
class WindowManagerFixture : public NotesProgramTest {
public:
    WindowManagerFixture();
    ~WindowManagerFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // Makes this process the copy that runs: a later start (startAgain)
    // finds it and its re-open reaches the application.
    void serveSecondStarts();
    // The re-opens of later starts this copy has begun to handle.
    int reOpensHandled() const { return m_reOpensHandled; }

    // Waits until the window manager has taken the window on and shows it.
    void waitManaged(Window* window);
    // Requests reach the window manager in order: once it shows the window
    // kept above the others, it has dealt with every request sent before.
    void waitForTheWindowManager(quint64 id);
    // Minimises the modal window as its minimise box does, runs bringBack,
    // and expects the window back as the user left it: shown, not
    // minimised, and in front with the focus.
    void minimiseAndBringBack(Window* dialog, const std::function<void()>& bringBack);

    WindowManager wm;

private:
    std::unique_ptr<SingleInstance> m_running;
    int m_reOpensHandled = 0;
};

} // namespace bwtest
