// The master password prompt loop of the application object; the rest of
// the log-in is in core/App.cpp.
#include "core/App.h"

#include "core/Globals.h"
#include "framework/controls/Label.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "security/LogInWindow.h"

void App::ShowLogIn(bool startup)
{
    m_LoggingIn = true;
    MainWindow::instance()->setVisible(false);
    for (;;) {
        // Every answer closes the prompt, so each attempt gets a new one,
        // whose Open empties MasterPassword and the field.
        LogInWindow* prompt = LogInWindow::instance();
        prompt->StaticText1()->setText(QStringLiteral("Enter master password to unlock the database:"));
        if (startup && !m_DB->DatabaseFile().Exists())
            prompt->StaticText1()->setText(
                QStringLiteral("Enter a master password for the new database, do not forget it!"));
        prompt->ShowModal();
        if (m_MasterPassword.isEmpty())
            Quit(0);

        if (!startup) {
            if (m_MasterPassword == m_DB->EncryptionKey())
                break;
            Globals::ErrorBox(QStringLiteral("You entered an invalid password, try again."));
            continue;
        }
        m_DB->setEncryptionKey(m_MasterPassword);
        if (!m_DB->DatabaseFile().Exists()) {
            // The file went away while the prompt was up: the password just
            // typed keys a new one.
            CreateDatabaseFile();
            break;
        }
        if (m_DB->Connect())
            break;
        DisplayDatabaseError(false);
        if (m_DB->ErrorCode() != 26)
            Quit(0);
    }
    m_LoggingIn = false;
    LogInTail();
}
