/*
 * Drives the dialog that moves notes to another category, through the real main window and a real
 * database. A test builds the data, starts the program and selects notes, then queues actions with
 * ModalTestHook::expect and calls MoveNote. The modal windows that call opens take the queued
 * actions in order, so the queue has to be filled first and the checks after the call see the
 * finished move. Results are read both from the window and from the stored rows, since a move has
 * to agree in both.
 */
#include "dialogs/MoveToWindow.h"

#include "dialogs/CategoryWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/NotesProgram.h"
#include "support/ReadLock.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QTest>
#include <QTreeWidget>

#include "support/QtPrinters.h"
#include "support/Screenshot.h"

using bwtest::NotesProgramTest;

namespace {

// A wrong window type is reported here with EXPECT, because a fatal ASSERT cannot be used in a
// function that returns a value. Callers therefore check for null themselves before they go on.
MoveToWindow* dialogOf(Window* window)
{
    auto* dialog = qobject_cast<MoveToWindow*>(window);
    EXPECT_NE(dialog, nullptr) << window->metaObject()->className();
    return dialog;
}

// Picks the category of that name in the dialog and presses OK.
ModalTestHook::Action moveTo(const QString& category)
{
    // The name is captured by value: the action runs after moveTo has returned, when the dialog
    // comes up.
    return [category](Window* window) {
        MoveToWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        Listbox* list = dialog->Listbox1();
        const int row = NotesProgramTest::rowOf(list, category);
        ASSERT_GE(row, 0) << category.toStdString();
        list->setListIndex(row);
        dialog->btnOk()->Push();
    };
}

// Tests call start() for the standard data; those that need other categories build their own and
// leave the ids below unset.
class MoveToWindowTest : public NotesProgramTest {
protected:
    // Categories "Books", "work" (current, with four notes) and "Archive".
    void start()
    {
        // The data goes in before startProgram, so the main window finds it when it loads.
        makeDatabase();
        archiveId = addCategory("Archive");
        workId = addCategory("work");
        addCategory("Books");
        for (const char* note : {"one", "two", "three", "four"})
            noteIds << addNote(workId, note, QString(note) + " text");
        startProgram();
        Listbox* cats = window->CatList();
        cats->setListIndex(rowOf(cats, "work"));
        // Rows are in alphabetical order, not in the order of creation: row 0 is "four", 1 "one",
        // 2 "three", 3 "two". The row numbers in the tests rely on this.
        ASSERT_EQ(rowsOf(window->NoteList()), QStringList({"four", "one", "three", "two"}));
    }
    // Selects the note's row and displays it explicitly, so that the edit field holds this note.
    // The note has to be in the list already.
    void showNote(const QString& description)
    {
        const int row = rowOf(window->NoteList(), description);
        window->NoteList()->setListIndex(row);
        window->DisplayNote(row, false);
    }

    qint64 archiveId = -1, workId = -1;
    // In order of creation, unlike the list: noteIds[0] is "one" and noteIds[1] is "two", while
    // their rows are 1 and 3.
    QList<qint64> noteIds;
};

} // namespace

TEST_F(MoveToWindowTest, ListsTheOtherCategoriesSortedWithTheFirstSelectedAndTheFocus)
{
    start();
    window->NoteList()->setListIndex(0);
    ModalTestHook::expect([](Window* window) {
        MoveToWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Title(), "Move to...");
        Listbox* list = dialog->Listbox1();
        // "work" is missing because the notes are already there; the other two were added as
        // Archive, then Books.
        EXPECT_EQ(rowsOf(list), QStringList({"Archive", "Books"}));
        EXPECT_EQ(list->ListIndex(), 0);
        EXPECT_EQ(list->Heading(0), "Categories");
        EXPECT_EQ(dialog->widget()->focusWidget(), list->widget()) << "type-ahead works at once";
        // Return and Escape are no OK and no Cancel.
        QTest::keyClick(list->widget(), Qt::Key_Return);
        QTest::keyClick(list->widget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isClosed());
        dialog->btnCancel()->Push();
        // Read after Cancel: the closed dialog's list has given up its rows.
        EXPECT_EQ(list->ListCount(), 0);
    });
    window->MoveNote();
    // Cancel leaves all four notes where they were.
    EXPECT_EQ(storedNotes(workId).size(), 4);
}

TEST_F(MoveToWindowTest, TypeAheadTakesFirstLettersAToXAndDigitsAndSwallowsEveryKey)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString selected; // the row's text afterwards
    };
    // The list starts on "Books" each time.
    const std::vector<Case> cases = {
        {"lower-case key, lower-case name", Qt::Key_C, Qt::NoModifier, "cellar"},
        {"shifted key", Qt::Key_C, Qt::ShiftModifier, "cellar"},
        {"first of several, in either case", Qt::Key_A, Qt::NoModifier, "apples"},
        {"X is the last letter", Qt::Key_X, Qt::NoModifier, "xmas"},
        {"Y selects nothing", Qt::Key_Y, Qt::NoModifier, "Books"},
        {"Z selects nothing", Qt::Key_Z, Qt::NoModifier, "Books"},
        {"digit", Qt::Key_7, Qt::NoModifier, "7 seas"},
        {"no match", Qt::Key_Q, Qt::NoModifier, "Books"},
        {"punctuation", Qt::Key_Exclam, Qt::NoModifier, "Books"},
        {"down arrow", Qt::Key_Down, Qt::NoModifier, "Books"},
        {"up arrow", Qt::Key_Up, Qt::NoModifier, "Books"},
        {"tab", Qt::Key_Tab, Qt::NoModifier, "Books"},
        {"ctrl held: a shortcut, no type-ahead", Qt::Key_C, Qt::ControlModifier, "Books"},
    };
    makeDatabase();
    const qint64 current = addCategory("Current");
    // "apples" and "Archive" share a first letter, and "apples" sorts first when case is ignored.
    // "Yard" and "zoo" are there so that Y and Z select nothing although a match exists.
    for (const char* name :
         {"Archive", "apples", "Books", "cellar", "xmas", "Yard", "zoo", "7 seas"})
        addCategory(name);
    addNote(current, "note", "");
    startProgram();
    window->CatList()->setListIndex(rowOf(window->CatList(), "Current"));
    window->NoteList()->setListIndex(0);

    // Capturing the cases by reference works because MoveNote runs this action before the test's
    // locals go away.
    ModalTestHook::expect([&cases](Window* window) {
        MoveToWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        Listbox* list = dialog->Listbox1();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Back to "Books" for each key, or a key that selects nothing would show the previous
            // case's row: Y would find "xmas" still selected.
            list->setListIndex(rowOf(list, "Books"));
            list->SetFocus();
            QTest::keyClick(list->widget(), Qt::Key(c.key), c.modifiers);
            EXPECT_EQ(list->Cell(list->ListIndex(), 0), c.selected);
            // Matters most for Tab, which would otherwise carry the focus to the next control.
            EXPECT_EQ(dialog->widget()->focusWidget(), list->widget());
        }
        dialog->btnCancel()->Push();
    });
    window->MoveNote();
}

TEST_F(MoveToWindowTest, RowsAlternateBetweenTheListColours)
{
    makeDatabase();
    const qint64 current = addCategory("Current");
    // Four rows: three to probe and a fourth to hold the highlight.
    for (const char* name : {"a", "b", "c", "d"})
        addCategory(name);
    addNote(current, "note", "");
    startProgram();
    window->CatList()->setListIndex(rowOf(window->CatList(), "Current"));
    window->NoteList()->setListIndex(0);

    ModalTestHook::expect([](Window* window) {
        MoveToWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        Listbox* list = dialog->Listbox1();
        auto* tree = qobject_cast<QTreeWidget*>(list->widget());
        ASSERT_NE(tree, nullptr);
        list->setListIndex(3); // keep the highlight off the rows probed
        // Grabbing the viewport rather than the whole tree keeps the image in the coordinates that
        // visualItemRect uses.
        const QImage image = tree->viewport()->grab().toImage();
        const QPalette palette = QApplication::palette("QAbstractItemView");
        const QColor even = palette.color(QPalette::Base);
        const QColor odd = palette.color(QPalette::AlternateBase);
        // With equal colours the loop below would pass without showing any alternation.
        ASSERT_NE(even.rgb(), odd.rgb()) << "the style gives one colour for both";
        for (int row = 0; row < 3; ++row) {
            const QRect rect = tree->visualItemRect(tree->topLevelItem(row));
            // Probes near the right edge at half height, clear of the one-letter names on the
            // left.
            const QColor seen = image.pixelColor(rect.right() - 3, rect.center().y());
            EXPECT_EQ(seen.rgb(), (row % 2 == 0 ? even : odd).rgb()) << "row " << row;
        }
        dialog->btnCancel()->Push();
    });
    window->MoveNote();
}

TEST_F(MoveToWindowTest, OkMovesEverySelectedNoteAndShowsTheFirstRemaining)
{
    start();
    // The shown note is among those moved, so the note area has to change to "four", the one left
    // behind.
    showNote("one");
    selectRows(window->NoteList(), {1, 2, 3}); // one, three, two
    ModalTestHook::expect(moveTo("Archive"));
    window->MoveNote();

    EXPECT_EQ(storedNotes(archiveId), QStringList({"one", "three", "two"}));
    EXPECT_EQ(storedNotes(workId), QStringList({"four"}));
    EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"four"}));
    EXPECT_EQ(window->NoteList()->ListIndex(), 0);
    EXPECT_EQ(window->edNote()->Text(), "four text");
}

TEST_F(MoveToWindowTest, MovingAllNotesOutOfTheShownCategoryEmptiesTheNoteArea)
{
    start();
    showNote("two");
    selectRows(window->NoteList(), {0, 1, 2, 3});
    ModalTestHook::expect(moveTo("Books"));
    window->MoveNote();

    EXPECT_EQ(window->NoteList()->ListCount(), 0);
    EXPECT_EQ(window->edNote()->Text(), "");
    EXPECT_FALSE(window->edNote()->Enabled());
    // With no note shown there is nothing to save, and the call answers -1.
    EXPECT_EQ(window->SaveThisRecord(), -1);
    EXPECT_TRUE(storedNotes(workId).isEmpty());
}

TEST_F(MoveToWindowTest, EditsNotYetSavedStayWithTheirNoteAndMoveWithIt)
{
    start();
    showNote("one");
    // Changes the field without saving; the move itself has to get the text into the database.
    window->edNote()->setText("one, edited");
    ModalTestHook::expect(moveTo("Archive"));
    window->MoveNote();
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'one'"), "one, edited");
    EXPECT_EQ(storedValue("SELECT CategoryID FROM Notes WHERE Description = 'one'"),
              QString::number(archiveId));
    // Exactly one row has the text, so it was not also written to the note shown after the move.
    EXPECT_EQ(storedValue("SELECT count(*) FROM Notes WHERE Note = 'one, edited'"), "1");
}

TEST_F(MoveToWindowTest, NotesThatCouldNotBeMovedAreReportedAndTheOthersMove)
{
    start();
    // "one" cannot be updated; "two" is deleted behind the program's back,
    // so its edit fails.
    onProgramConnection(
        QString("CREATE TEMP TRIGGER no_move BEFORE UPDATE ON Notes WHEN OLD.ID = %1 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(noteIds[0]));
    {
        // A second connection deletes the note, and its commit makes the deletion visible to the
        // program before the move. The trigger above is temporary and exists on the program's
        // connection alone.
        SQLDatabase other;
        other.setDatabaseFile(databaseFile());
        ASSERT_TRUE(other.Connect());
        ASSERT_TRUE(
            other.SQLExecute("DELETE FROM Notes WHERE ID = " + QString::number(noteIds[1])));
        ASSERT_TRUE(other.Commit());
    }
    // The list has not been refreshed, so "two" still has its row and can be selected.
    selectRows(window->NoteList(), {1, 2, 3}); // one, three, two
    ModalTestHook::expect(moveTo("Books"));
    // Two notes fail, but one message is expected for the whole move.
    ModalTestHook::expect(message("There were errors during the move operation."));
    window->MoveNote();

    // Of the three selected, "one" was refused and stays, "two" is gone from the table and "three"
    // moved; "four" was not selected.
    EXPECT_EQ(storedNotes(workId), QStringList({"four", "one"}));
    // Looked up by name, as start() does not keep the id of "Books".
    EXPECT_EQ(storedValue("SELECT Description FROM Notes N, Categories C "
                          "WHERE N.CategoryID = C.ID AND C.Category = 'Books'"),
              "three");
}

TEST_F(MoveToWindowTest, AFailedCommitMovesNothingNowOrLater)
{
    start();
    showNote("four");
    selectRows(window->NoteList(), {0, 1});
    // Held by pointer so that the lock can be released in the middle of the test, after the failed
    // commit and before the save that has to succeed.
    auto lock = std::make_unique<bwtest::ReadLock>(databaseFile());
    ASSERT_TRUE(lock->held());
    ModalTestHook::expect(moveTo("Archive"));
    // The order of the windows counts: the dialog, the database's own error, then the summary of
    // the move.
    ModalTestHook::expect(databaseError());
    ModalTestHook::expect(message("There were errors during the move operation."));
    window->MoveNote();
    lock.reset();
    EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"four", "one", "three", "two"}));

    // The next commit (a save of the shown note) carries no move with it.
    showNote("four");
    window->edNote()->setText("four, edited");
    window->SaveNote();
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'four'"), "four, edited");
    EXPECT_TRUE(storedNotes(archiveId).isEmpty());
    EXPECT_EQ(storedNotes(workId).size(), 4);
}

TEST_F(MoveToWindowTest, OkWithoutAChosenCategoryAsksForOneAndStaysOpen)
{
    start();
    window->NoteList()->setListIndex(0);
    ModalTestHook::expect([](Window* window) {
        MoveToWindow* dialog = dialogOf(window);
        ASSERT_NE(dialog, nullptr);
        // The dialog opens with its first row selected, so the selection has to be cleared to get
        // here.
        dialog->Listbox1()->setListIndex(-1);
        dialog->btnOk()->Push();
    });
    ModalTestHook::expect(message("You need to select a category from the list."));
    // Once the message is dismissed, the dialog is still open and takes the third action.
    ModalTestHook::expect([](Window* window) {
        EXPECT_FALSE(window->isClosed());
        // Calls the action at once instead of queuing it; it also checks that this window is the
        // dialog.
        moveTo("Books")(window);
    });
    window->MoveNote();
    // The second OK moved the one selected note, "four", leaving three.
    EXPECT_EQ(storedNotes(workId).size(), 3);
}

// Pictures of both dialogs for a look by eye: BW_SCREENSHOT_DIR names the
// folder (run under a real display for real fonts).
TEST_F(MoveToWindowTest, Screenshots)
{
    // Without a folder the test is skipped before any database or window is made.
    if (bwtest::screenshotFolder().isEmpty())
        GTEST_SKIP() << "BW_SCREENSHOT_DIR not set";
    start();
    window->NoteList()->setListIndex(0);
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "MoveToWindow");
        dialogOf(window)->btnCancel()->Push();
    });
    window->MoveNote();
    // Queued after the first dialog has closed, for the window that EditCategory opens.
    ModalTestHook::expect([&](Window* window) {
        bwtest::saveScreenshot(window, "CategoryWindow");
        qobject_cast<CategoryWindow*>(window)->btnCancel()->Push();
    });
    window->EditCategory(false);
}
