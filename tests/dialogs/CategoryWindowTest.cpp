/*
 * Drives the category dialog through the main window's EditCategory, where true adds a category
 * and false renames the selected one. Each test first queues with ModalTestHook::expect what is to
 * happen in the coming window, because EditCategory does not return until that window has gone.
 * Afterwards the outcome is read from several sides: the return value, App's WasSaved, the
 * categories stored in the database and the rows of the category list.
 */
#include "dialogs/CategoryWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/Mouse.h"
#include "support/NotesProgram.h"
#include "support/ReadLock.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>

#include "support/QtPrinters.h"

using bwtest::NotesProgramTest;

namespace {

// Returns null when some other window, such as a message, came up instead, and records its class
// name. GoogleTest allows ASSERT macros only in functions that return void, so each caller has to
// assert the pointer itself before using it.
CategoryWindow* dialogOf(Window* window)
{
    auto* dialog = qobject_cast<CategoryWindow*>(window);
    EXPECT_NE(dialog, nullptr) << window->metaObject()->className();
    return dialog;
}

// Types a name into the dialog's field and presses Return there.
ModalTestHook::Action typeAndReturn(const QString& name)
{
    // The name is captured by value: the action runs later, when the temporary string passed by
    // the caller is gone.
    return [name](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        QWidget* field = dialog->edCategoryName()->widget();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

class CategoryWindowTest : public NotesProgramTest {
protected:
    // Three categories; "Work" holds one note.
    App* start()
    {
        // The categories must be in the database before the program starts, because the tests
        // expect to find them in its list right after.
        makeDatabase();
        addCategory("Home");
        workId = addCategory("Work");
        addCategory("Travel");
        addNote(workId, "Plan", "text");
        return startProgram();
    }
    void selectCategory(const QString& name)
    {
        // Looked up by name, as the list is sorted: "Travel" is added last but stands before
        // "Work".
        Listbox* cats = window->CatList();
        cats->setListIndex(rowOf(cats, name));
    }

    qint64 workId = -1;
};

} // namespace

TEST_F(CategoryWindowTest, CreateByReturnSavesOnceAndSelectsOnlyTheNewCategory)
{
    App* app = start();
    Listbox* cats = window->CatList();
    // Two rows are selected beforehand, so the later count of 1 shows that the new category
    // replaced the old selection rather than joining it.
    selectRows(cats, {0, 2});

    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Title(), "Category");
        EXPECT_EQ(dialog->edCategoryName()->Text(), "") << "a new category starts empty";
        EXPECT_EQ(dialog->widget()->focusWidget(), dialog->edCategoryName()->widget());
        typeAndReturn("Garden")(window);
        EXPECT_TRUE(dialog->isClosed());
    });
    EXPECT_TRUE(window->EditCategory(true));

    EXPECT_TRUE(app->WasSaved());
    // One "Garden" in the table and one in the list: a Return handled twice would show as a second
    // entry, as equal names are allowed.
    EXPECT_EQ(storedCategories(), QStringList({"Garden", "Home", "Travel", "Work"}));
    EXPECT_EQ(rowsOf(cats), QStringList({"Garden", "Home", "Travel", "Work"}));
    EXPECT_EQ(cats->SelCount(), 1);
    EXPECT_EQ(cats->Cell(cats->ListIndex(), 0), "Garden");
    EXPECT_EQ(window->widget()->focusWidget(), cats->widget());
}

TEST_F(CategoryWindowTest, AnEmptyNameDoesNothingAndTheCloseBoxIsCancel)
{
    App* app = start();
    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        dialog->btnSave()->Push();
        QTest::keyClick(dialog->edCategoryName()->widget(), Qt::Key_Return);
        EXPECT_FALSE(dialog->isClosed()) << "an empty name leaves the dialog open";
        // Keypad Enter and Escape are no Save and no Cancel.
        QTest::keyClicks(dialog->edCategoryName()->widget(), "Typed");
        QTest::keyClick(dialog->edCategoryName()->widget(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(dialog->edCategoryName()->widget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isClosed());
        // "Typed" is still in the field here, so the stored list below also shows that closing
        // discards it.
        dialog->widget()->close();
        EXPECT_TRUE(dialog->isClosed());
    });
    EXPECT_FALSE(window->EditCategory(true));
    EXPECT_FALSE(app->WasSaved());
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Travel", "Work"}));
}

TEST_F(CategoryWindowTest, NamesAreStoredExactlyAsTyped)
{
    // Spaces alone count as a name, "Work" may exist twice, and the quotes have to reach the table
    // as characters. Three categories plus these four make the seven rows expected below.
    const QStringList names = {"Bob's notes", "   ", "Work", "x'); DROP TABLE Notes; --"};
    start();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ModalTestHook::expect(typeAndReturn(name));
        EXPECT_TRUE(window->EditCategory(true));
        EXPECT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 0), name);
    }
    EXPECT_EQ(storedCategories(), QStringList({"   ", "Bob's notes", "Home", "Travel", "Work",
                                               "Work", "x'); DROP TABLE Notes; --"}));
    // The Notes table still answers with its note, so the last name was stored as text and not run
    // as SQL.
    EXPECT_EQ(storedNotes(workId), QStringList({"Plan"}));
}

// The dialog comes up with the old name selected, so that typing replaces
// it. The renamed category moves down past the others: it stays selected
// where its new name sorts, not at the row it had, with the note it showed.
TEST_F(CategoryWindowTest, RenameSelectsThePrefilledNameAndKeepsTheCategoryAndItsShownNote)
{
    // Home needs several notes here so that the shown one, "C", is not the first: falling back to
    // the first note after the rename would be noticed.
    makeDatabase();
    const qint64 home = addCategory("Home");
    addCategory("Travel");
    const qint64 work = addCategory("Work");
    QMap<QString, qint64> ids;
    for (const char* name : {"A", "B", "C", "D"})
        ids[name] = addNote(home, name, QString(name) + " text");
    addNote(work, "Plan", "text");
    startProgram();
    selectCategory("Home");
    Listbox* notes = window->NoteList();
    notes->setListIndex(rowOf(notes, "C"));
    window->DisplayNote(notes->ListIndex(), false);
    // Used as a probe: it returns the id of the shown note, so the rename starts from a known
    // state.
    ASSERT_EQ(window->SaveThisRecord(), ids["C"]);

    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        TextField* field = dialog->edCategoryName();
        EXPECT_EQ(dialog->widget()->focusWidget(), field->widget());
        EXPECT_EQ(field->SelText(), "Home");
        QTest::keyClicks(field->widget(), "Yard");
        QTest::keyClick(field->widget(), Qt::Key_Return);
    });
    EXPECT_TRUE(window->EditCategory(false));

    EXPECT_EQ(storedCategories(), QStringList({"Travel", "Work", "Yard"}));
    Listbox* cats = window->CatList();
    EXPECT_EQ(rowsOf(cats), QStringList({"Travel", "Work", "Yard"}));
    // The row went from 0 to 2, and the id proves that it is still the same category.
    EXPECT_EQ(cats->ListIndex(), 2);
    EXPECT_EQ(idAt(cats, cats->ListIndex()), home);
    EXPECT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(idAt(notes, notes->ListIndex()), ids["C"]);
    EXPECT_EQ(window->SaveThisRecord(), ids["C"]);
    EXPECT_EQ(window->edNote()->Text(), "C text");
}

TEST_F(CategoryWindowTest, AClickIntoTheFieldKeepsThePrefilledNameSelected)
{
    start();
    selectCategory("Travel");
    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        // A widget has focus only in the active window, and focus first moves to Cancel so that
        // the click is what brings it to the field. A plain line edit would put the caret at the
        // click and drop the selection.
        QApplication::setActiveWindow(dialog->widget());
        dialog->btnCancel()->SetFocus();
        ASSERT_FALSE(dialog->edCategoryName()->HasFocus());
        bwtest::mouseClick(dialog->edCategoryName(), 100, 11);
        EXPECT_TRUE(dialog->edCategoryName()->HasFocus());
        EXPECT_EQ(dialog->edCategoryName()->SelText(), "Travel");
        dialog->btnCancel()->Push();
    });
    EXPECT_FALSE(window->EditCategory(false));
}

TEST_F(CategoryWindowTest, WasSavedBelongsToEachOpening)
{
    App* app = start();
    ModalTestHook::expect(typeAndReturn("First"));
    EXPECT_TRUE(window->EditCategory(true));
    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edCategoryName()->Text(), "") << "a fresh dialog";
        QTest::keyClicks(dialog->edCategoryName()->widget(), "Second");
        dialog->widget()->close();
    });
    // The first opening saved and this one was closed with text typed, so a flag left over from
    // the first would still be true below.
    EXPECT_FALSE(window->EditCategory(true));
    EXPECT_FALSE(app->WasSaved());
    EXPECT_EQ(storedCategories(), QStringList({"First", "Home", "Travel", "Work"}));
}

TEST_F(CategoryWindowTest, RenameWithoutACategoryToEditShowsWhyAndOpensNothing)
{
    struct Case {
        const char* name;
        bool emptyList;
        QString message;
    };
    const std::vector<Case> cases = {
        {"none selected", false, "You need to select a category to edit."},
        {"empty list", true, "There are no categories to edit."},
    };
    start();
    // The order of the cases matters: emptying the list is not undone, so that case has to come
    // last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listbox* cats = window->CatList();
        if (c.emptyList)
            cats->DeleteAllRows();
        else
            cats->setListIndex(-1);
        ModalTestHook::expect(message(c.message));
        EXPECT_FALSE(window->EditCategory(false));
    }
}

TEST_F(CategoryWindowTest, FailedInsertKeepsTheDialogOpenAndStoresNothing)
{
    App* app = start();
    // A TEMP trigger belongs to the connection that created it, so it must be made on the
    // program's own. ABORT undoes the insert and gives the save an error.
    onProgramConnection("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON Categories "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The steps are queued in the order they come up: the dialog, the error its save raises, then
    // the dialog again with the typed name.
    ModalTestHook::expect(typeAndReturn("Garden"));
    ModalTestHook::expect(databaseError());
    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isClosed());
        EXPECT_EQ(dialog->edCategoryName()->Text(), "Garden");
        dialog->btnCancel()->Push();
    });
    EXPECT_FALSE(window->EditCategory(true));
    EXPECT_FALSE(app->WasSaved());
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Travel", "Work"}));
}

TEST_F(CategoryWindowTest, FailedCommitIsReportedAndNeverCarriedOutLater)
{
    App* app = start();
    // With SQLite's rollback journal a reader does not stop the insert, but the commit needs the
    // readers gone and fails.
    auto lock = std::make_unique<bwtest::ReadLock>(databaseFile());
    ASSERT_TRUE(lock->held());
    ModalTestHook::expect(typeAndReturn("Garden"));
    ModalTestHook::expect(databaseError());
    ModalTestHook::expect([](Window* window) {
        CategoryWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isClosed()) << "a save that did not commit keeps the dialog";
        dialog->btnCancel()->Push();
    });
    EXPECT_FALSE(window->EditCategory(true));
    EXPECT_FALSE(app->WasSaved());
    lock.reset();

    // The next committed change carries nothing of the failed one with it.
    ModalTestHook::expect(typeAndReturn("Later"));
    EXPECT_TRUE(window->EditCategory(true));
    // Had the insert of "Garden" stayed in an open transaction, this commit would have stored it
    // too.
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Later", "Travel", "Work"}));
}
