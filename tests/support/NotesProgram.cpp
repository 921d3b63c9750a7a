/*
 * Drives the whole notes program from a test. A test first fills the database through the
 * fixture's own connection, then startProgram closes that connection and runs the start-up, and
 * the stored helpers read the file back through a new connection for each query. Modal windows are
 * answered by actions handed to ModalTestHook::expect before the window opens; message, question,
 * secureCode and the like build those actions. The list and window helpers read and work the
 * controls directly.
 */
#include "support/NotesProgram.h"

#include "core/App.h"
#include "core/NotifyBoxWindow.h"
#include "core/StartUp.h"
#include "core/YesNoWindow.h"
#include "dialogs/FindWindow.h"
#include "framework/app/ProductInfo.h"
#include "framework/app/Window.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/text/Date.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"
#include "security/LogInWindow.h"
#include "security/SecureCodeWindow.h"
#include "support/DatabaseFixture.h"

#include <QPointer>

namespace bwtest {

void NotesProgramTest::SetUp()
{
    home = std::make_unique<FreshHome>();
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                             "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void NotesProgramTest::TearDown()
{
    // An answer still queued here means that the program skipped a window, which would otherwise
    // go unnoticed.
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
    Date::setNowForTesting(QDateTime());
}

FolderItem NotesProgramTest::databaseFile()
{
    return defaultDatabaseFile();
}

SQLDatabase& NotesProgramTest::makeDatabase(const QString& key)
{
    // The key counts on the first call alone; later calls return the same connection whatever they
    // pass. addCategory and addNote pass none, so a test that wants an encrypted file must call
    // this with its key before adding rows.
    if (!m_made) {
        m_key = key;
        m_made = createNotesDatabase(databaseFile(), key);
        if (!m_made) {
            ADD_FAILURE() << "the notes database could not be made";
            // A reference has to be returned even after a failure, so callers get an unconnected
            // database and their statements fail in turn.
            m_made = std::make_unique<SQLDatabase>();
        }
    }
    return *m_made;
}

qint64 NotesProgramTest::addCategory(const QString& name)
{
    return bwtest::addCategory(makeDatabase(), name);
}

qint64 NotesProgramTest::addNote(qint64 categoryId, const QString& description, const QString& text,
                                 const QString& secureCode)
{
    return bwtest::addNote(makeDatabase(), categoryId, description, text, secureCode);
}

// m_key is kept, because storedColumn needs it to read the file while no program is running.
void NotesProgramTest::closeDatabase()
{
    if (m_made)
        m_made->Close();
    m_made.reset();
}

App* NotesProgramTest::startProgram(const QString& key)
{
    closeDatabase();
    // The answer is queued before the start-up, since the log-in prompt is modal and would hold up
    // the code below. key is captured by value for the later call.
    if (!key.isEmpty())
        ModalTestHook::expect([key](Window* shown) {
            auto* prompt = qobject_cast<LogInWindow*>(shown);
            ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
            prompt->edPassword()->setText(key);
            prompt->btnOk()->Push();
        });
    Application::Start([this] {
        StartUp([this] {
            // The App is made before makeMainWindow is called, so an override can rely on its
            // existing.
            App* app = new App;
            makeMainWindow();
            return app;
        });
    });
    window = MainWindow::instance();
    return App::instance();
}

SQLDatabase* NotesProgramTest::db()
{
    return App::instance()->DB();
}

// Needs a started program, as db() goes through App::instance(). A failed assertion leaves this
// function but not the test that called it.
void NotesProgramTest::onProgramConnection(const QString& statement)
{
    ASSERT_TRUE(db()->SQLExecute(statement)) << db()->ErrorMessage().toStdString();
}

QStringList NotesProgramTest::storedColumn(const QString& select) const
{
    SQLDatabase reader;
    // A running program is asked for its file and key, which may have changed since the start;
    // otherwise the default file and the fixture's key are used.
    if (App::instance() && db()) {
        reader.setDatabaseFile(db()->DatabaseFile());
        reader.setEncryptionKey(db()->EncryptionKey());
    } else {
        reader.setDatabaseFile(databaseFile());
        reader.setEncryptionKey(m_key);
    }
    // Failures come back as a one-element list, so a comparison in the test fails and shows the
    // reason.
    if (!reader.Connect())
        return {"<no connection>"};
    QStringList values;
    auto rows = reader.SQLSelect(select);
    if (!rows)
        return {"<failed: " + reader.ErrorMessage() + ">"};
    for (; !rows->EOF(); rows->MoveNext())
        values << rows->IdxField(1).StringValue();
    rows.reset();
    reader.Close();
    return values;
}

QString NotesProgramTest::storedValue(const QString& select) const
{
    const QStringList values = storedColumn(select);
    return values.isEmpty() ? QString("<none>") : values.front();
}

QStringList NotesProgramTest::storedCategories() const
{
    return storedColumn("SELECT Category FROM Categories ORDER BY Category");
}

QStringList NotesProgramTest::storedNotes(qint64 categoryId) const
{
    return storedColumn("SELECT Description FROM Notes WHERE CategoryID = " +
                        QString::number(categoryId) + " ORDER BY Description");
}

QString NotesProgramTest::stored(qint64 noteId, const QString& column) const
{
    const QStringList values =
        storedColumn("SELECT " + column + " FROM Notes WHERE ID = " + QString::number(noteId));
    return values.isEmpty() ? QString("<no such note>") : values.front();
}

qint64 NotesProgramTest::storedCount(const QString& where) const
{
    bool number = false;
    const qint64 count =
        storedValue("SELECT COUNT(*) FROM Notes" + (where.isEmpty() ? "" : " WHERE " + where))
            .toLongLong(&number);
    // A failed query yields a text such as "<no connection>", which is no number, so it gives -1
    // and cannot pass for a count of 0.
    return number ? count : -1;
}

int NotesProgramTest::connectWith(const QString& key)
{
    SQLDatabase other;
    other.setDatabaseFile(databaseFile());
    other.setEncryptionKey(key);
    // The code is taken before Close, so that closing cannot alter it.
    const int code = other.Connect() ? 0 : other.ErrorCode();
    other.Close();
    return code;
}

QStringList NotesProgramTest::rowsOf(Listbox* list, int columns)
{
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < columns; ++column)
            cells << list->Cell(row, column);
        // With columns = 2, the cells "Work" and "3" give "Work|3".
        rows << cells.join('|');
    }
    return rows;
}

int NotesProgramTest::rowOf(Listbox* list, const QString& text)
{
    // Compares the whole text of column 0, case included; of several equal rows the first is
    // found.
    return int(rowsOf(list).indexOf(text));
}

int NotesProgramTest::rowOfId(Listbox* list, qint64 id)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (idAt(list, row) == id)
            return row;
    return -1;
}

qint64 NotesProgramTest::idAt(Listbox* list, int row)
{
    // The ID sits in column 1. Passing -1 through lets the result of rowOf be handed straight in,
    // even when the text was not found.
    return row < 0 ? -1 : qint64(Val(list->Cell(row, 1)));
}

void NotesProgramTest::selectRows(Listbox* list, const QList<int>& rows)
{
    // Every row is set one way or the other, so an earlier selection is cleared: in a list of
    // four, {0, 2} selects rows 0 and 2 and deselects 1 and 3. Numbers outside the list have no
    // effect.
    for (int i = 0; i < list->ListCount(); ++i)
        list->setSelected(i, rows.contains(i));
}

void NotesProgramTest::selectRows(Listbox* list, const QStringList& texts)
{
    QList<int> rows;
    // A text that is not in the list becomes -1, which selects nothing and reports no failure.
    for (const QString& text : texts)
        rows << rowOf(list, text);
    selectRows(list, rows);
}

QString NotesProgramTest::textOf(Window* window, const char* label)
{
    auto* l = qobject_cast<Label*>(window->controlNamed(label));
    // A missing label gives a text such as "<no stMsg>", so the comparison in the test names what
    // was not found.
    return l ? l->Text() : QString("<no %1>").arg(label);
}

void NotesProgramTest::push(Window* window, const char* button)
{
    auto* b = qobject_cast<PushButton*>(window->controlNamed(button));
    ASSERT_NE(b, nullptr) << window->metaObject()->className() << " has no " << button;
    b->Push();
}

namespace {

// Every message box of the program is a NotifyBoxWindow (the error and
// information boxes derive from it).
void answerMessage(Window* window, const char* windowClass,
                   const std::function<void(const QString&)>& check)
{
    // Compares the exact class, which the cast below does not, as it accepts derived boxes too. A
    // mismatch is recorded without returning, so the box still gets its OK and does not stay open.
    if (windowClass) {
        EXPECT_STREQ(window->metaObject()->className(), windowClass);
    }
    auto* box = qobject_cast<NotifyBoxWindow*>(window);
    ASSERT_NE(box, nullptr) << "not a message box: " << window->metaObject()->className();
    check(box->stMsg()->Text());
    box->btnOk()->Push();
}

} // namespace

ModalTestHook::Action NotesProgramTest::message(const QString& text, const char* windowClass)
{
    // The action runs after this function has returned, so it copies the text. windowClass is
    // copied as a pointer and must stay valid until then, as a string literal does. The inner
    // lambda may capture by reference because answerMessage calls it before returning.
    return [text, windowClass](Window* window) {
        answerMessage(window, windowClass, [&](const QString& shown) {
            EXPECT_EQ(shown.toStdString(), text.toStdString());
        });
    };
}

ModalTestHook::Action NotesProgramTest::messageStartingWith(const QString& prefix,
                                                            const char* windowClass)
{
    return [prefix, windowClass](Window* window) {
        answerMessage(window, windowClass, [&](const QString& shown) {
            EXPECT_TRUE(shown.startsWith(prefix)) << shown.toStdString();
        });
    };
}

ModalTestHook::Action NotesProgramTest::databaseError(QString* text)
{
    // The caller's string must still exist when the box is answered, not just when the action is
    // made.
    return [text](Window* window) {
        answerMessage(window, "NotifyBoxWindow", [&](const QString& shown) {
            EXPECT_TRUE(shown.startsWith("Database error: ")) << shown.toStdString();
            if (text)
                *text = shown;
        });
    };
}

ModalTestHook::Action NotesProgramTest::question(const QString& text, bool yes)
{
    return [text, yes](Window* window) {
        auto* box = qobject_cast<YesNoWindow*>(window);
        ASSERT_NE(box, nullptr) << window->metaObject()->className();
        // The cast would also accept a class derived from YesNoWindow; this check does not.
        EXPECT_STREQ(window->metaObject()->className(), "YesNoWindow");
        EXPECT_EQ(box->stMsg()->Text().toStdString(), text.toStdString());
        (yes ? box->btnYes() : box->btnNo())->Push();
    };
}

ModalTestHook::Action NotesProgramTest::secureCode(const QString& code)
{
    return [code](Window* window) {
        auto* prompt = qobject_cast<SecureCodeWindow*>(window);
        ASSERT_NE(prompt, nullptr) << window->metaObject()->className();
        // Null and empty differ: QString() cancels the prompt, while "" is entered as the code and
        // confirmed with OK.
        if (code.isNull()) {
            prompt->btnCancel()->Push();
            return;
        }
        prompt->edSecureCode()->setText(code);
        prompt->btnOK()->Push();
    };
}

void NotesProgramTest::runFindWindow(const std::function<void(FindWindow*)>& body)
{
    // The body runs from inside ShowModal below, so it has to be queued first.
    ModalTestHook::expect([body](Window* window) {
        // The body may close the window, which may then be deleted before it
        // returns.
        const QPointer<FindWindow> find = qobject_cast<FindWindow*>(window);
        ASSERT_NE(find.data(), nullptr) << window->metaObject()->className();
        body(find);
        if (find && !find->isClosed())
            find->btnClose()->Push();
    });
    FindWindow::instance()->ShowModal();
}

void NotesProgramTest::search(FindWindow* find, const QString& term, bool wholeWord,
                              bool caseSensitive)
{
    // Both options are set on every call, so those of an earlier search in the same window do not
    // carry over.
    find->cbWhole()->setValue(wholeWord);
    find->cbCase()->setValue(caseSensitive);
    find->edFind()->setText(term);
    find->btnFind()->Push();
}

} // namespace bwtest
