#include "framework/app/Application.h"
#include "framework/app/Window.h"
#include "framework/controls/TextField.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
        journal() << "typed: " + window->edText->Text();
    }
};

} // namespace

TEST(Application, RunsTheStartUpThenOpenThenTheEventLoopWithoutEarlyInput)
{
    TypingWindow* window = nullptr;
    QTimer::singleShot(0, [] {
        journal() << "event loop";
        QCoreApplication::exit(0);
    });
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
