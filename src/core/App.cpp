#include "core/App.h"

#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/app/Window.h"
#include "framework/controls/Listbox.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "framework/files/SpecialFolder.h"
#include "framework/menus/MenuBar.h"
#include "framework/platform/SystemClipboard.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"

#include <utility>

namespace {

// The two tables, made by exactly these statements when a file is created
// and, each on its own, when a file lacks it at start-up.
const QString categoriesTable =
    QStringLiteral("create table Categories (Category varchar, ID integer NOT NULL PRIMARY KEY)");
const QString notesTable = QStringLiteral(
    "create table Notes (Description varchar, Note blob, Created varchar, Modified varchar, "
    "SecureCode varchar, ID integer NOT NULL PRIMARY KEY, CategoryID integer)");

// Files made before creation became one step can lack a table, or both
// (a zero-length file): the program could keep no note in them. Answers
// whether it made one.
bool createMissingTables(SQLDatabase& db)
{
    std::unique_ptr<RecordSet> tables =
        db.SQLSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables)
        return false;
    bool hasCategories = false;
    bool hasNotes = false;
    // The engine takes table names without regard to case.
    for (; !tables->EOF(); tables->MoveNext()) {
        const QString name = tables->IdxField(1).StringValue();
        hasCategories =
            hasCategories || name.compare(QLatin1String("Categories"), Qt::CaseInsensitive) == 0;
        hasNotes = hasNotes || name.compare(QLatin1String("Notes"), Qt::CaseInsensitive) == 0;
    }
    tables->Close();
    bool made = false;
    if (!hasCategories)
        made = db.SQLExecute(categoriesTable) || made;
    if (!hasNotes)
        made = db.SQLExecute(notesTable) || made;
    return made;
}

// A file made before notes had secure codes gains the column. Answers
// whether it did.
bool addSecureCode(SQLDatabase& db)
{
    std::unique_ptr<RecordSet> columns = db.FieldSchema(QStringLiteral("Notes"));
    if (!columns || columns->EOF())
        return false;
    bool hasSecureCode = false;
    for (; !columns->EOF(); columns->MoveNext())
        if (columns->IdxField(1).StringValue().compare(QLatin1String("SecureCode"),
                                                       Qt::CaseInsensitive) == 0)
            hasSecureCode = true;
    columns->Close();
    if (hasSecureCode)
        return false;
    db.SQLExecute(QStringLiteral("ALTER TABLE Notes ADD COLUMN SecureCode varchar"));
    return true;
}

} // namespace

App::App() = default;

App::~App() = default;

App* App::instance()
{
    return qobject_cast<App*>(Application::instance());
}

// --- events ------------------------------------------------------------------

void App::Event_Open()
{
    m_cidx = ToInteger(Val(SupPrefs::GetPref(QStringLiteral("CIdx"))));
    m_NIdx = ToInteger(Val(SupPrefs::GetPref(QStringLiteral("NIdx"))));
    m_WasClosed = false;
    m_DB = std::make_unique<SQLDatabase>();
    m_DB->setDatabaseFile(FolderItem(LocationFolder() + QStringLiteral("Brindlewick Notes.db")));
    LogIn(true);

    // The lists loaded by the log-in came out empty from a file without its
    // tables or without the column: both are filled again.
    const bool madeTables = createMissingTables(*m_DB);
    const bool addedColumn = addSecureCode(*m_DB);
    if (!madeTables && !addedColumn)
        return;
    MainWindow::instance()->LoadCats(m_cidx);
    MainWindow::instance()->LoadNotes(m_NIdx, true);
}

void App::Event_Activate()
{
    MainWindow::instance()->setTitle(QStringLiteral("Brindlewick Notes"));
}

bool App::Event_HandleAppleEvent(const AppleEvent& event, const QString& eventClass,
                                 const QString& eventID)
{
    Q_UNUSED(event);
    // A re-open while the password prompt is up is ignored, and so is one
    // that comes before there is a database to re-lock.
    if (m_LoggingIn || !m_DB)
        return false;
    if (eventClass != QLatin1String("aevt") || eventID != QLatin1String("rapp"))
        return false;
    if (m_WasClosed && SupPrefs::GetPref(QStringLiteral("Master")) == QLatin1String("True") &&
        !m_DB->EncryptionKey().isEmpty()) {
        MainWindow::instance()->setVisible(false);
        LogIn(false);
    }
    MainWindow::instance()->Show();
    return true;
}

void App::Event_Close()
{
    // The program may quit before Event_Open made the database.
    if (m_DB)
        m_DB->Close();
    if (SupPrefs::GetPref(QStringLiteral("ClearAfterQuit")) == QLatin1String("True")) {
        SystemClipboard clipboard;
        clipboard.Clear();
        clipboard.Close();
    }
}

// --- the database file -----------------------------------------------------------

QString App::LocationFolder()
{
    const QString location = SupPrefs::GetPref(QStringLiteral("Location"));
    if (!location.isEmpty()) {
        const FolderItem chosen(location);
        if (chosen.Exists() && chosen.Directory())
            return chosen.AbsolutePath();
    }
    // The database lives beside the preferences file, private to the user.
    FolderItem folder = SpecialFolder::Preferences().Child(QStringLiteral("Brindlewick"));
    if (folder.isNull() || !folder.CreateAsFolder(FolderItem::Access::OwnerOnly))
        folder = SpecialFolder::Documents();
    return folder.AbsolutePath();
}

void App::CreateDatabaseFile()
{
    if (!m_DB->CreateDatabaseFile({categoriesTable, notesTable})) {
        Globals::ErrorBox(m_DB->InUseElsewhere()
                              ? InUseElsewhereMessage()
                              : QStringLiteral("There was an error when creating the database."));
        Quit(0);
    }
    if (!m_DB->Connect()) {
        Globals::ErrorMsg(QStringLiteral("Unable to open database."));
        Quit(0);
    }
}

QString App::InUseElsewhereMessage()
{
    return QStringLiteral(
        "Another program has the notes database open. Close that program, then try again.");
}

void App::DisplayDatabaseError(bool rollback)
{
    QString message;
    // The engine's "database is locked" does not say what the user can do.
    if (m_DB->InUseElsewhere())
        message = InUseElsewhereMessage();
    else if (m_DB->ErrorCode() == 26)
        message = QStringLiteral("You entered an incorrect password.");
    else
        message = QStringLiteral("Database error: ") + QString::number(m_DB->ErrorCode()) +
                  QLatin1Char('\n') + m_DB->ErrorMessage();
    Globals::ErrorBox(message);
    if (rollback)
        m_DB->Rollback();
}

// --- log-in ------------------------------------------------------------------------

void App::LogIn(bool startup)
{
    if (!startup) {
        if (m_DB->EncryptionKey().isEmpty())
            LogInTail();
        else
            ShowLogIn(false);
        return;
    }
    if (!m_DB->DatabaseFile().Exists()) {
        // A new file has no password: nothing to ask.
        CreateDatabaseFile();
        LogInTail();
        return;
    }
    if (m_DB->Connect()) {
        LogInTail();
        return;
    }
    if (m_DB->ErrorCode() == 26) {
        // Enciphered: only the master password opens it.
        ShowLogIn(true);
        return;
    }
    DisplayDatabaseError(false);
    Quit(0);
}

void App::LogInTail()
{
    MainWindow* window = MainWindow::instance();
    window->SetWindowPos();
    window->setVisible(true);
    // A question or dialog that went away with the window (minimised
    // together) is still waiting for its answer, and its command acts on the
    // lists as the user saw them when asking: reloaded by row numbers under
    // it, they would put other notes in their place. They are filled again
    // once the last modal window has gone and its command is done.
    m_noteShownAtLogIn = window->SaveThisRecord();
    if (!m_listsReloadWaiting) {
        m_listsReloadWaiting = true;
        Window::whenNoModalWindow(this, [this] {
            m_listsReloadWaiting = false;
            MainWindow* shown = MainWindow::instance();
            // What the lists showed stays shown wherever the sorted reload
            // puts it (a note renamed since moves); the rows saved at the
            // re-lock serve only where it is gone.
            const int catId = MainWindow::SelectedId(shown->CatList());
            const int noteId = MainWindow::SelectedId(shown->NoteList());
            const int shownId = shown->SaveThisRecord();
            shown->LoadCats(m_cidx, catId);
            shown->LoadNotes(m_NIdx, true, noteId);
            // The reload hides a note locked by a secure code, as the
            // re-lock locks it again. One the user opened after the log-in
            // (its prompt was up across the re-lock) was given its code
            // after the password: it stays shown.
            const int row = shown->NoteList()->ListIndex();
            if (shownId != -1 && shownId != m_noteShownAtLogIn &&
                shown->SaveThisRecord() != shownId &&
                MainWindow::SelectedId(shown->NoteList()) == shownId) {
                const bool asked = std::exchange(Globals::DontAsk, true);
                shown->DisplayNote(row, false);
                Globals::DontAsk = asked;
            }
        });
    }
    m_WasClosed = false;
}

// --- lookups -------------------------------------------------------------------------

namespace {
MenuItem* appMenuItem(const QString& name)
{
    App* app = App::instance();
    MenuBar* bar = app ? app->menuBar() : nullptr;
    return bar ? bar->find(name) : nullptr;
}
} // namespace

MenuItem* EditMenu()
{
    return appMenuItem(QStringLiteral("EditMenu"));
}

MenuItem* EditSelectAll()
{
    return appMenuItem(QStringLiteral("EditSelectAll"));
}

MenuItem* EditUndo()
{
    return appMenuItem(QStringLiteral("EditUndo"));
}
