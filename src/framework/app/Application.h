#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class MenuBar;
class Window;

// An Apple-style event as the program sees it: a class code and an event ID.
// On Linux the only one raised is the re-open event ("aevt", "rapp"), when
// the program is started again while it runs.
struct AppleEvent {
    QString eventClass;
    QString eventID;
};

// The application object. Exactly one exists; Run() drives the start-up:
// the start-up routine makes the application object and the default window
// (whose Open runs at its creation), then Event_Open runs, then the event
// loop. Quit runs the default window's close handling and Event_Close and
// ends the process; nothing of the operation that called it runs after it,
// also inside a modal window before the event loop has started.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    static Application* instance();

    // Starts the program: a QApplication must exist. startUp makes the
    // application object and the default window; Run then raises Event_Open
    // and runs the event loop until Quit.
    //
    // With a single-instance name, a copy of the program that already runs
    // under that name for this user is told to re-open instead, and Run
    // returns 0 at once. Otherwise this copy listens for later starts from
    // before startUp on, and each reaches Event_HandleAppleEvent as the
    // re-open event ("aevt", "rapp").
    static int Run(const std::function<void()>& startUp, const QString& singleInstanceName = {});
    // The start-up without the event loop: the start-up routine, then
    // Event_Open. Tests start the program with it, since leaving a running
    // event loop from outside would also end every modal loop after it.
    static Application* Start(const std::function<void()>& startUp);

    // The Qt platform to ask for before the QApplication is made, when it
    // is not Qt's own choice (empty then). On a Wayland desktop that also
    // offers an X display (XWayland) the windows go through X, unless the
    // user chose a platform (QT_QPA_PLATFORM or -platform): Wayland tells a
    // program nothing of a minimise that the compositor makes itself (a key,
    // a task bar, a title bar it draws), X does. Wayland stays the fallback.
    static QByteArray preferredPlatform(int argc, char** argv);

    MenuBar* menuBar() const { return m_menuBar; }
    void setMenuBar(MenuBar* bar) { m_menuBar = bar; }

    Window* defaultWindow() const;
    void setDefaultWindow(Window* window);

    int MajorVersion() const { return m_major; }
    int MinorVersion() const { return m_minor; }
    void setVersion(int major, int minor)
    {
        m_major = major;
        m_minor = minor;
    }

    // Shown in place of a window title that the design left "Untitled".
    static QString productName();
    static void setProductName(const QString& name);

    bool isStartingUp() const { return m_startingUp; }

    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool handleMenuItem(const QString& itemName);

    [[noreturn]] void Quit(int exitCode = 0);
    bool isQuitting() const { return m_quitting; }

    // Ends the program at the session's request (SIGTERM at log-out or
    // shutdown): the same close sequence as Quit, but one that never holds
    // the session up. While it runs, ShowModal shows nothing (the window's
    // message goes to the standard error instead).
    [[noreturn]] void QuitForSessionEnd();
    bool isEndingSession() const { return m_endingSession; }
    static constexpr int kSessionEndGraceMs = 5000;

    // Sends SIGTERM to QuitForSessionEnd, through the event loop, and ends
    // the process kSessionEndGraceMs after the signal came, whether or not
    // the event loop got to it or the close sequence is still running. Run
    // does this before the start-up; tests that start the program with
    // Start call it themselves.
    static void handleTermination();

    // Delivers an Apple event to Event_HandleAppleEvent.
    bool deliverAppleEvent(const AppleEvent& event);
    // A later start of the program while this copy runs: the re-open event
    // ("aevt", "rapp"), then the modal window that is open, if any, comes
    // back (restored, raised and activated) whatever the handler answered,
    // since it blocks every other window.
    void handleReOpen();

    // Tests replace the end of the process (a death test expects the exit).
    static void setExitFunctionForTesting(std::function<void(int)> exitFunction);

protected:
    virtual void Event_Open() {}
    virtual void Event_Activate() {}
    virtual void Event_Close() {}
    virtual bool Event_HandleAppleEvent(const AppleEvent& event, const QString& eventClass,
                                        const QString& eventID)
    {
        Q_UNUSED(event);
        Q_UNUSED(eventClass);
        Q_UNUSED(eventID);
        return false;
    }

private:
    void runOpen();
    MenuBar* m_menuBar = nullptr;
    // Guarded: a closed window is deleted later.
    QPointer<Window> m_defaultWindow;
    std::map<QString, std::function<bool()>> m_menuHandlers;
    int m_major = 1;
    int m_minor = 0;
    bool m_startingUp = true;
    bool m_quitting = false;
    bool m_endingSession = false;
    bool m_cancelCloseStarted = false;
    bool m_closeEventStarted = false;
};
