/*
 * Prepares a database in a fresh home folder, runs the program's start-up on it and answers the
 * modal windows that come up. The order matters: SetUp() makes the home, the add functions fill
 * the file through seed(), and start() closes that connection before the program opens its own,
 * which db(), stored() and storedCount() then use. The expect functions queue answers ahead of the
 * call that opens a window, and TearDown() fails the test if one was left over.
 */
#include "NotesFixture.h"

#include "core/App.h"
#include "core/NotifyBoxWindow.h"
#include "core/StartUp.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/ProductInfo.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/files/SpecialFolder.h"
#include "framework/text/Date.h"
#include "framework/text/TextFunctions.h"
#include "mainwindow/MainWindow.h"
#include "security/SecureCodeWindow.h"
#include "support/DatabaseFixture.h"

void NotesTest::SetUp()
{
    home = std::make_unique<bwtest::FreshHome>();
    // Places the program in a bin folder beside the test resources folder.
    ProductInfo::setExecutablePathForTesting(QString(BW_TEST_RESOURCES_DIR) +
                                             "/../bin/brindlewick-notes");
    ModalTestHook::clearShownWindows();
}

void NotesTest::TearDown()
{
    EXPECT_EQ(ModalTestHook::pendingActions(), 0) << "a modal window the test expected never came";
    // A fixed time set by one test must not carry over into the next.
    Date::setNowForTesting(QDateTime());
}

FolderItem NotesTest::databaseFile() const
{
    FolderItem folder = SpecialFolder::Preferences().Child("Brindlewick");
    folder.CreateAsFolder(FolderItem::Access::OwnerOnly);
    return folder.Child("Brindlewick Notes.db");
}

// The file is made at the first call and the connection is kept for later ones. Call it only
// before start(), which drops the connection: a later call would create the database again under
// the running program.
SQLDatabase& NotesTest::seed()
{
    if (!m_seed)
        m_seed = bwtest::createNotesDatabase(databaseFile());
    return *m_seed;
}

qint64 NotesTest::addCategory(const QString& name)
{
    return bwtest::addCategory(seed(), name);
}

qint64 NotesTest::addNote(qint64 categoryId, const QString& description, const QString& text,
                          const QString& secureCode)
{
    return bwtest::addNote(seed(), categoryId, description, text, secureCode);
}

MainWindow* NotesTest::start()
{
    // Makes the file even when the test added no record.
    seed();
    m_seed->Close();
    m_seed.reset();
    Application::Start([] { StartUp(); });
    window = MainWindow::instance();
    return window;
}

SQLDatabase* NotesTest::db() const
{
    return App::instance()->DB();
}

QString NotesTest::stored(qint64 noteId, const QString& column) const
{
    auto rows =
        db()->SQLSelect("SELECT " + column + " FROM Notes WHERE ID = " + QString::number(noteId));
    // The marker keeps a missing note apart from a column that is empty.
    if (!rows || rows->EOF())
        return "<no such note>";
    return rows->IdxField(1).StringValue();
}

qint64 NotesTest::storedCount(const QString& where) const
{
    auto rows =
        db()->SQLSelect("SELECT COUNT(*) FROM Notes" + (where.isEmpty() ? "" : " WHERE " + where));
    // -1 tells a failed query from a count of zero.
    return rows && !rows->EOF() ? rows->IdxField(1).IntegerValue() : -1;
}

int NotesTest::rowOf(Listbox* list, qint64 id)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (idAt(list, row) == id)
            return row;
    return -1;
}

qint64 NotesTest::idAt(Listbox* list, int row)
{
    // A negative row gives -1, so the index of a list with no selection can be passed in directly.
    return row < 0 ? -1 : qint64(Val(list->Cell(row, 1)));
}

void NotesTest::expectMessage(const QString& text)
{
    ModalTestHook::expect([text](Window* shown) {
        auto* box = qobject_cast<NotifyBoxWindow*>(shown);
        ASSERT_NE(box, nullptr) << shown->metaObject()->className();
        EXPECT_EQ(box->stMsg()->Text(), text);
        box->btnOk()->Push();
    });
}

void NotesTest::expectDatabaseError(QString* text)
{
    // The text is written when the box appears, so the string pointed to must live until then.
    ModalTestHook::expect([text](Window* shown) {
        auto* box = qobject_cast<NotifyBoxWindow*>(shown);
        ASSERT_NE(box, nullptr) << shown->metaObject()->className();
        *text = box->stMsg()->Text();
        box->btnOk()->Push();
    });
}

void NotesTest::expectSecureCode(const QString& code)
{
    ModalTestHook::expect([code](Window* shown) {
        auto* prompt = qobject_cast<SecureCodeWindow*>(shown);
        ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
        // Null cancels; an empty string that is not null is typed and confirmed as a code.
        if (code.isNull()) {
            prompt->btnCancel()->Push();
            return;
        }
        prompt->edSecureCode()->setText(code);
        prompt->btnOK()->Push();
    });
}
