#include "framework/app/Application.h"

#include "framework/app/Window.h"
#include "framework/platform/SingleInstance.h"
#include "framework/platform/TerminationSignal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
Application* s_instance = nullptr;
QString& productNameStorage()
{
    static QString name = QStringLiteral("Untitled");
    return name;
}
std::function<void(int)>& exitFunction()
{
    static std::function<void(int)> function;
    return function;
}
} // namespace

Application::Application()
{
    s_instance = this;
#ifdef __GLIBC__
    // A list of 50,000 rows is hundreds of thousands of small blocks. In
    // glibc's fast bins they stay unmerged when freed, and the next large
    // allocation then merges them all at once, long after their memory left
    // the cache: that cost more than a tenth of reloading the list. Merged
    // as they are freed, they cost less.
    mallopt(M_MXFAST, 0);
#endif
    // Closing or hiding the last window must not end the program: the main
    // window only hides, and the program runs on until Quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    Event_Activate();
            });
}

Application::~Application()
{
    if (s_instance == this)
        s_instance = nullptr;
}

Application* Application::instance()
{
    return s_instance;
}

Window* Application::defaultWindow() const
{
    return m_defaultWindow;
}

void Application::setDefaultWindow(Window* window)
{
    m_defaultWindow = window;
}

QString Application::productName()
{
    return productNameStorage();
}

void Application::setProductName(const QString& name)
{
    productNameStorage() = name;
}

int Application::Run(const std::function<void()>& startUp, const QString& singleInstanceName)
{
    std::unique_ptr<SingleInstance> single;
    if (!singleInstanceName.isEmpty()) {
        single = std::make_unique<SingleInstance>(singleInstanceName);
        if (!single->start())
            return 0;
        // Connected before the start-up: a later start during the start-up
        // (its password prompt, say) must find this copy, not become a second
        // one on the same database. The application answers what it can.
        QObject::connect(single.get(), &SingleInstance::reOpenRequested, [] {
            if (Application* app = instance())
                app->handleReOpen();
        });
    }
    handleTermination();
    if (!Start(startUp))
        return 1;
    return QApplication::exec();
}

Application* Application::Start(const std::function<void()>& startUp)
{
    startUp();
    Application* app = instance();
    if (app)
        app->runOpen();
    return app;
}

QByteArray Application::preferredPlatform(int argc, char** argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return {};
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-platform" || arg == "--platform")
            return {};
    }
    const bool onWayland =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!onWayland || qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

void Application::runOpen()
{
    m_startingUp = true;
    Event_Open();
    m_startingUp = false;
    // The default window appears once the application has opened, unless
    // it was hidden meanwhile.
    if (m_defaultWindow && !m_defaultWindow->isClosed() && m_defaultWindow->Visible() &&
        !m_defaultWindow->widget()->isVisible())
        m_defaultWindow->Show();
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    m_menuHandlers[itemName] = std::move(handler);
}

bool Application::handleMenuItem(const QString& itemName)
{
    auto it = m_menuHandlers.find(itemName);
    return it != m_menuHandlers.end() && it->second && it->second();
}

void Application::Quit(int exitCode)
{
    m_quitting = true;
    // The close handling may itself call Quit (a failure reported while
    // saving, say): each step runs once, and the inner call finishes what is
    // left instead of starting over.
    if (!m_cancelCloseStarted) {
        m_cancelCloseStarted = true;
        // Quitting cannot be refused: the window's answer only lets it do
        // its own saving.
        if (m_defaultWindow && !m_defaultWindow->isClosed())
            m_defaultWindow->Event_CancelClose(true);
    }
    if (m_defaultWindow && !m_defaultWindow->isClosed())
        m_defaultWindow->finishClose();
    if (!m_closeEventStarted) {
        m_closeEventStarted = true;
        Event_Close();
    }
    std::fflush(nullptr);
    if (exitFunction())
        exitFunction()(exitCode);
    // Qt's own quit would return to the caller (and does nothing at all
    // before its event loop runs); the program relies on nothing after Quit
    // running, so the process ends here.
    ::_exit(exitCode);
}

void Application::QuitForSessionEnd()
{
    m_endingSession = true;
    Quit(0);
}

void Application::handleTermination()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    // The close sequence may wait on things the session cannot answer (a
    // database file on a network share that has gone, say), and the event
    // loop may not even get to start it (a long print laying out pages).
    TerminationSignal::instance()->setGracePeriod(kSessionEndGraceMs);
    QObject::connect(TerminationSignal::instance(), &TerminationSignal::requested, [] {
        if (Application* app = instance())
            app->QuitForSessionEnd();
        // Nothing has started yet that would need closing.
        std::fflush(nullptr);
        ::_exit(0);
    });
}

bool Application::deliverAppleEvent(const AppleEvent& event)
{
    return Event_HandleAppleEvent(event, event.eventClass, event.eventID);
}

void Application::handleReOpen()
{
    deliverAppleEvent(AppleEvent{QStringLiteral("aevt"), QStringLiteral("rapp")});
    Window::restoreModalWindows();
}

void Application::setExitFunctionForTesting(std::function<void(int)> function)
{
    exitFunction() = std::move(function);
}
