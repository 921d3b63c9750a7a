/*
 * Checks where the main window ends up after its find command: selected rows, scrolling, the shown
 * note and what was saved. makeNotes() writes the data before startProgram(), and the preferences
 * CIdx and NIdx, set in between, choose the category and note the program opens with. FindNote()
 * then runs the dialog, whose queued answer searches and pushes either the go-to or the close
 * button. The hit is at row 33 of category row 25, well away from the first rows, so reaching it
 * means changing and scrolling both lists.
 */
#include "support/DatabaseFixture.h"
#include "support/RunningProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/FindWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "security/SecureCodeWindow.h"

#include <QPointer>
#include <QTreeWidget>

namespace {

class MainWindowFindTest : public RunningProgramTest {
protected:
    // Thirty categories, named so that their sorted order is their query
    // order; the last but four holds forty notes, one of which has the word
    // "needle" in its text (and the code given).
    void makeNotes(const QString& code = {})
    {
        // The program is not running yet, so the data goes in through a connection of its own,
        // closed at the end before the program starts.
        auto db = makeDatabase();
        // The numbers are padded to two digits, so "Topic 02" sorts before "Topic 10" and the loop
        // index is also the list row. The notes below are named in the same way.
        for (int c = 0; c < 30; ++c) {
            const qint64 category =
                bwtest::addCategory(*db, QString("Topic %1").arg(c, 2, 10, QChar('0')));
            categoryIds << category;
            for (int n = 0; n < (c == 25 ? 40 : 2); ++n) {
                const QString description = QString("Note %1").arg(n, 2, 10, QChar('0'));
                const bool found = c == 25 && n == 33;
                // The code goes to the found note alone; the others get an empty one.
                const qint64 note =
                    bwtest::addNote(*db, category, description,
                                    found ? "a needle in the hay" : "just hay", found ? code : "");
                if (found)
                    foundId = note;
                // Another note of the same category, which some tests show first in order to see
                // what happens to it when the search moves on.
                if (c == 25 && n == 2)
                    neighbourId = note;
            }
        }
        db->Close();
    }

    // Runs the find command; the dialog searches for term and goes to its
    // first hit, or closes by Close when goTo is false.
    void findAndGoTo(const QString& term, bool goTo = true)
    {
        // Queued before FindNote() is called, as the dialog is answered while that call is
        // running.
        ModalTestHook::expect([term, goTo](Window* window) {
            auto* find = qobject_cast<FindWindow*>(window);
            ASSERT_NE(find, nullptr);
            search(find, term);
            ASSERT_GT(find->Listbox1()->ListCount(), 0);
            (goTo ? find->btnGoTo() : find->btnClose())->Push();
        });
        main()->FindNote();
    }

    static MainWindow* main() { return MainWindow::instance(); }

    // The whole row must lie inside the viewport; one cut off at the edge does not count.
    static bool rowIsInView(Listbox* list, int row)
    {
        auto* view = qobject_cast<QTreeWidget*>(list->widget());
        return view->viewport()->rect().contains(view->visualItemRect(view->topLevelItem(row)));
    }

    // Reads through the running program's own connection, past the editor, so it needs
    // startProgram() first. A missing note gives an empty string.
    static QString storedText(qint64 noteId)
    {
        auto rows = App::instance()->DB()->SQLSelect("SELECT Note FROM Notes WHERE ID = " +
                                                     QString::number(noteId));
        return rows && !rows->EOF() ? rows->Field("Note").StringValue() : QString();
    }

    QList<qint64> categoryIds;
    qint64 foundId = -1;
    qint64 neighbourId = -1;
};

} // namespace

TEST_F(MainWindowFindTest, GoToSelectsScrollsToAndShowsTheFoundNote)
{
    makeNotes();
    startProgram();
    // Starting at the first row proves that the later selection comes from the search.
    ASSERT_EQ(main()->CatList()->ListIndex(), 0);

    findAndGoTo("needle");

    EXPECT_EQ(main()->CatList()->ListIndex(), 25);
    EXPECT_TRUE(rowIsInView(main()->CatList(), 25));
    EXPECT_EQ(main()->NoteList()->ListIndex(), 33);
    // The row selected before must have been released, not added to.
    EXPECT_EQ(main()->NoteList()->SelCount(), 1);
    EXPECT_TRUE(rowIsInView(main()->NoteList(), 33));
    EXPECT_EQ(main()->SaveThisRecord(), foundId);
    EXPECT_EQ(main()->edDescription()->Text(), "Note 33");
    EXPECT_EQ(main()->edNote()->Text(), "a needle in the hay");
    EXPECT_TRUE(main()->edNote()->Enabled());
    // Filling the fields with the found note must not count as an edit.
    EXPECT_FALSE(main()->Modified());
    // Asks the window which child holds its focus, which works even when the window is not the
    // active one.
    EXPECT_EQ(main()->widget()->focusWidget(), main()->NoteList()->widget());
}

// Both cases run in one program. The second starts with the note already unlocked and shown by the
// first, so cancelling must hide it again.
TEST_F(MainWindowFindTest, GoingToALockedNoteAsksForItsCodeFirst)
{
    struct Case {
        const char* name;
        bool rightCode;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"the right code shows the note", true, true},
        {"a cancelled prompt leaves it selected and hidden", false, false},
    };
    makeNotes("s3cret");
    startProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool asked = false;
        // The answers are nested: the outer one handles the find dialog and, before pushing the
        // go-to button, queues the inner one for the code prompt.
        ModalTestHook::expect([&](Window* window) {
            auto* find = qobject_cast<FindWindow*>(window);
            ASSERT_NE(find, nullptr);
            search(find, "needle");
            // Becomes null if the dialog is deleted, so the prompt's answer can test it whether
            // the dialog was destroyed or just closed.
            QPointer<FindWindow> dialog(find);
            // The secure code prompt comes after the dialog has gone.
            ModalTestHook::expect([&, dialog](Window* prompt) {
                auto* code = qobject_cast<SecureCodeWindow*>(prompt);
                ASSERT_NE(code, nullptr);
                asked = true;
                EXPECT_TRUE(!dialog || dialog->isClosed());
                if (c.rightCode) {
                    code->edSecureCode()->setText("s3cret");
                    code->btnOK()->Push();
                } else {
                    code->btnCancel()->Push();
                }
            });
            find->btnGoTo()->Push();
        });
        main()->FindNote();
        // Without this, a case could pass with no prompt having appeared.
        EXPECT_TRUE(asked);
        EXPECT_EQ(main()->NoteList()->ListIndex(), 33);
        EXPECT_EQ(main()->edNote()->Visible(), c.shown);
        // Compares the text as well as the visibility: after a cancel, the note's content must not
        // sit in the hidden field.
        EXPECT_EQ(main()->edNote()->Text() == "a needle in the hay", c.shown);
    }
}

TEST_F(MainWindowFindTest, ClosingWithoutGoToLeavesTheListsAndTheShownNote)
{
    makeNotes();
    // Set before the start, because they decide which note the program opens: row 2 of category
    // row 25, the neighbour.
    SupPrefs::PutPref("CIdx", "25");
    SupPrefs::PutPref("NIdx", "2");
    startProgram();
    ASSERT_EQ(main()->SaveThisRecord(), neighbourId);
    main()->edNote()->setText("typed but not saved");
    ASSERT_TRUE(main()->Modified());

    findAndGoTo("needle", false);

    EXPECT_EQ(main()->CatList()->ListIndex(), 25);
    EXPECT_EQ(main()->NoteList()->ListIndex(), 2);
    EXPECT_EQ(main()->SaveThisRecord(), neighbourId);
    EXPECT_EQ(main()->edNote()->Text(), "typed but not saved");
    EXPECT_TRUE(main()->Modified());
    // The edit stays in the editor; closing the dialog must not write it to the database.
    EXPECT_EQ(storedText(neighbourId), "just hay");
}

// The category stays the same here, so the save has to come from changing the note, not from
// changing the category.
TEST_F(MainWindowFindTest, GoingToANoteOfTheSameCategorySavesTheShownNoteFirst)
{
    makeNotes();
    SupPrefs::PutPref("CIdx", "25");
    SupPrefs::PutPref("NIdx", "2");
    startProgram();
    ASSERT_EQ(main()->SaveThisRecord(), neighbourId);
    main()->edNote()->setText("edited hay");

    findAndGoTo("needle");

    // The database must have the edit even though the editor has moved on to the found note.
    EXPECT_EQ(storedText(neighbourId), "edited hay");
    EXPECT_EQ(main()->CatList()->ListIndex(), 25);
    EXPECT_EQ(main()->NoteList()->ListIndex(), 33);
    EXPECT_EQ(main()->SaveThisRecord(), foundId);
    EXPECT_EQ(main()->edNote()->Text(), "a needle in the hay");
}
