#pragma once

#include "core/App.h"

#include <QStringList>

// The application object with its steps written to a journal, and the master
// password prompt answered at once with kPassword (the prompt itself is not
// what these tests are about).
class ProbeApp : public App {
    Q_OBJECT
public:
    static inline const QString kPassword = QStringLiteral("open sesame");
    static QStringList& journal();

    using App::Event_Activate;
    using App::Event_Close;
    using App::Event_HandleAppleEvent;

protected:
    void Event_Open() override;
    void LogIn(bool startup) override;
    void ShowLogIn(bool startup) override;
};

// Runs the program's start-up with a ProbeApp up to the event loop, which it
// leaves at once; answers the application object.
ProbeApp* startProgram();
