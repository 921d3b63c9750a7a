/*
 * Checks the order in which Application::Run brings a program up, and the platform list that
 * preferredPlatform picks from the environment and the command line. In the first test the window,
 * the application and a timer append to one shared journal, so its final content is the order in
 * which they ran. The second test goes through a table of sessions and sets up the environment
 * afresh for each row before it asks.
 */
#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/controls/TextField.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One list for the whole process, made on the first call. Entries are only ever added, so the
// comparison in the test covers everything written since the process began.
QStringList& journal()
{
    static QStringList entries;
    return entries;
}

class TypingWindow : public Window {
public:
    TextField* edText = nullptr;

protected:
    void CreateControls() override { edText = addNew<TextField>("edText", 10, 10, 200, 22); }
    void Event_Open() override { journal() << "window Open"; }
};

class TypingApp : public Application {
protected:
    void Event_Open() override
    {
        journal() << "app Open";
        auto* window = static_cast<TypingWindow*>(defaultWindow());
        window->Show();
        // The user types before the application has opened.
        QTest::keyClicks(window->edText->widget(), "early");
        // Records what the field holds right after the early keys. The expected entry is a bare
        // "typed: ", so the keys must have been dropped rather than kept for later.
        journal() << "typed: " + window->edText->Text();
    }
};

} // namespace

TEST(Application, RunsTheStartUpThenOpenThenTheEventLoopWithoutEarlyInput)
{
    TypingWindow* window = nullptr;
    // Queued before Run, yet expected last in the journal: it fires once events are processed. Its
    // exit ends the loop, which lets Run return and the checks below be reached.
    QTimer::singleShot(0, [] {
        journal() << "event loop";
        QCoreApplication::exit(0);
    });
    // The window is captured by reference because the start-up creates it, while the test still
    // types into it after Run has returned.
    Application::Run([&window] {
        auto* app = new TypingApp;
        window = Window::Create<TypingWindow>();
        app->setDefaultWindow(window);
        journal() << "start-up ends";
    });
    EXPECT_EQ(journal(),
              (QStringList{"window Open", "start-up ends", "app Open", "typed: ", "event loop"}));
    QTest::keyClicks(window->edText->widget(), "later");
    EXPECT_EQ(window->edText->Text(), "later") << "input reaches the window once it has opened";
}

// Where the program's windows go, from what the session offers and what
// the user chose.
TEST(Application, PrefersXWaylandWhereTheUserChoseNoPlatform)
{
    struct Case {
        const char* name;
        // Null leaves the variable unset, while "" sets it to nothing; the last row needs that
        // difference.
        const char* qpa; // QT_QPA_PLATFORM
        const char* display;
        const char* waylandDisplay;
        const char* sessionType;
        std::vector<const char*> args;
        QByteArray preferred;
    };
    const std::vector<Case> cases = {
        {"Wayland with XWayland", nullptr, ":0", "wayland-0", "wayland", {}, "xcb;wayland"},
        {"a Wayland socket alone tells", nullptr, ":0", "wayland-0", nullptr, {}, "xcb;wayland"},
        {"a Wayland session alone tells", nullptr, ":0", nullptr, "wayland", {}, "xcb;wayland"},
        {"no X display", nullptr, nullptr, "wayland-0", "wayland", {}, ""},
        {"X11 session", nullptr, ":0", nullptr, "x11", {}, ""},
        {"the user chose Wayland", "wayland", ":0", "wayland-0", "wayland", {}, ""},
        {"chosen on the command line", nullptr, ":0", "wayland-0", "wayland",
         {"-platform", "wayland"}, ""},
        {"chosen with two dashes", nullptr, ":0", "wayland-0", "wayland",
         {"--platform", "wayland"}, ""},
        {"an empty choice is none", "", ":0", "wayland-0", "wayland", {}, "xcb;wayland"},
    };
    auto set = [](const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set("QT_QPA_PLATFORM", c.qpa);
        set("DISPLAY", c.display);
        set("WAYLAND_DISPLAY", c.waylandDisplay);
        set("XDG_SESSION_TYPE", c.sessionType);
        // The program's name takes the first place, as in a real command line, so the options
        // start at index 1: {"-platform", "wayland"} gives a count of 3.
        std::vector<char*> argv = {const_cast<char*>("brindlewick-notes")};
        for (const char* arg : c.args)
            argv.push_back(const_cast<char*>(arg));
        EXPECT_EQ(Application::preferredPlatform(int(argv.size()), argv.data()), c.preferred);
    }
}
