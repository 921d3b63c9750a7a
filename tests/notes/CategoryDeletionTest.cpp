/*
 * Exercises deletion of categories through the main window: the question asked first, the notes
 * that go along, the selection left behind, and the failures reported. Each test fills a database,
 * starts the program on it, selects rows in the category list and calls DeleteCategory. Dialogs
 * are answered by handlers queued with ModalTestHook::expect, which must be in place before the
 * call that opens the dialog. Results are then compared in the stored tables and, in many tests,
 * in the lists on screen too, so that a list out of step with the database shows up.
 */
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "framework/controls/Listbox.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/NotesProgram.h"
#include "support/ReadLock.h"

#include <QMap>

#include "support/QtPrinters.h"

using bwtest::NotesProgramTest;

namespace {

class CategoryDeletionTest : public NotesProgramTest {
protected:
    // Each category holds one note named after it in lower case.
    void start(const QStringList& categories)
    {
        // The rows are written before the program starts, so its first load of the lists already
        // finds them. Tests call this once, and all their cases then work on the same database.
        makeDatabase();
        for (const QString& name : categories) {
            ids[name] = addCategory(name);
            addNote(ids[name], name.toLower(), name.toLower() + " text");
        }
        startProgram();
    }
    void selectCategories(const QStringList& names) { selectRows(window->CatList(), names); }
    // Shows the note of the selected category and edits it without saving.
    void editShownNote()
    {
        // A note has to be on show before the edit: the two assertions stop the test if the editor
        // is disabled or the new text did not count as a modification, since a later check on
        // saving would then prove nothing.
        window->NoteList()->setListIndex(0);
        window->DisplayNote(0, false);
        ASSERT_TRUE(window->edNote()->Enabled());
        window->edNote()->setText("unsaved edit");
        ASSERT_TRUE(window->Modified());
    }
    QString notesIn(const QString& category) const
    {
        // Gives the descriptions as one string: "home" for the untouched category "Home", and an
        // empty string once its notes are gone.
        return storedNotes(ids.value(category)).join(",");
    }

    // Row IDs by the name each category was created with. Entries stay after a deletion or a
    // renaming, so notes left behind by a deleted category can still be looked up.
    QMap<QString, qint64> ids;
};

} // namespace

TEST_F(CategoryDeletionTest, AsksAsTheConfirmPreferenceSaysAndTakesTheNotesAlong)
{
    struct Case {
        const char* name;
        QString confirm;
        QStringList selected;
        QString question; // empty: none is asked
        bool yes;
        // In name order, which is how both the stored categories and the list rows are compared.
        QStringList remaining;
    };
    // The cases build on each other, so their order matters: six categories survive the No, then
    // five, three, two and none remain.
    const std::vector<Case> cases = {
        {"one, answered No",
         "True",
         {"Alpha"},
         "Are you sure you want to delete the category \"Alpha\"?",
         false,
         {"Alpha", "Beta \"B\"", "Delta", "Epsilon", "Gamma", "Zeta"}},
        {"one, quotes in the name kept",
         "True",
         {"Beta \"B\""},
         "Are you sure you want to delete the category \"Beta \"B\"\"?",
         true,
         {"Alpha", "Delta", "Epsilon", "Gamma", "Zeta"}},
        {"several",
         "True",
         {"Gamma", "Delta"},
         "Are you sure you want to delete the selected categories?",
         true,
         {"Alpha", "Epsilon", "Zeta"}},
        {"confirmation off", "False", {"Epsilon"}, "", true, {"Alpha", "Zeta"}},
        {"confirmation unset, several", "", {"Alpha", "Zeta"}, "", true, {}},
    };
    start({"Alpha", "Beta \"B\"", "Gamma", "Delta", "Epsilon", "Zeta"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupPrefs::PutPref("ConfirmDelete", c.confirm);
        selectCategories(c.selected);
        if (!c.question.isEmpty())
            ModalTestHook::expect(question(c.question, c.yes));
        window->DeleteCategory();
        EXPECT_EQ(storedCategories(), c.remaining);
        EXPECT_EQ(rowsOf(window->CatList()), c.remaining);
        // Goes through the categories deleted in earlier cases as well, so a note that outlives
        // its category is caught, as is one lost from a category that was kept.
        for (const QString& name : ids.keys())
            EXPECT_EQ(notesIn(name), c.remaining.contains(name) ? name.toLower() : QString())
                << name.toStdString();
    }
    EXPECT_EQ(window->CatList()->ListIndex(), -1);
    EXPECT_EQ(window->NoteList()->ListCount(), 0);
}

TEST_F(CategoryDeletionTest, ASingleDeletionSelectsTheRowNowAtItsPlaceAndSeveralSelectNone)
{
    start({"A", "B", "C", "D", "E"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    // "B" stands at row 1 of A, B, C, D, E. With it gone, row 1 holds "C", which must become the
    // selection and bring its note into the note list.
    selectCategories({"B"});
    window->DeleteCategory();
    EXPECT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 0), "C");
    EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"c"}));

    selectCategories({"A", "D"});
    window->DeleteCategory();
    EXPECT_EQ(rowsOf(window->CatList()), QStringList({"C", "E"}));
    EXPECT_EQ(window->CatList()->SelCount(), 0);
    EXPECT_EQ(window->NoteList()->ListCount(), 0);
    EXPECT_FALSE(window->edNote()->Enabled());
}

// Whatever becomes of the category list while the question is up (here
// another category is renamed and the list reloaded by row number), the
// answer deletes exactly the categories chosen when it was asked.
TEST_F(CategoryDeletionTest, TheAnswerDeletesTheCategoriesChosenWhenItWasAsked)
{
    struct Case {
        const char* name;
        QStringList selected;
        QString renamed; // to "Z" plus its name, under the question
        QString question;
        QStringList remaining;
    };
    // The second case starts from what the first leaves: B, D, E, ZA.
    const std::vector<Case> cases = {
        {"one",
         {"C"},
         "A",
         "Are you sure you want to delete the category \"C\"?",
         {"B", "D", "E", "ZA"}},
        {"several",
         {"B", "D"},
         "E",
         "Are you sure you want to delete the selected categories?",
         {"ZA", "ZE"}},
    };
    start({"A", "B", "C", "D", "E"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectCategories(c.selected);
        ModalTestHook::expect([&](Window* shown) {
            // Renaming "A" to "ZA" sends it from the first row to the last, so "C" moves from row
            // 2 to row 1 and row 2 becomes "D". A deletion that went by the row number kept from
            // before the question would take "D".
            onProgramConnection("UPDATE Categories SET Category = 'Z" + c.renamed +
                                "' WHERE ID = " + QString::number(ids[c.renamed]));
            ASSERT_TRUE(db()->Commit());
            window->LoadCats(window->CatList()->ListIndex());
            question(c.question, true)(shown);
        });
        window->DeleteCategory();
        EXPECT_EQ(storedCategories(), c.remaining);
        EXPECT_EQ(rowsOf(window->CatList()), c.remaining);
    }
}

TEST_F(CategoryDeletionTest, AFailedNotesDeleteKeepsTheCategoryAndItsNotesReportedOnce)
{
    start({"Home", "Work", "Misc"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    // A TEMP trigger exists only for the connection that creates it, so it has to be made on the
    // program's own. ABORT makes the DELETE statement fail, and the WHEN clause limits that to the
    // notes of "Home".
    onProgramConnection(
        QString("CREATE TEMP TRIGGER keep_notes BEFORE DELETE ON Notes "
                "WHEN OLD.CategoryID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(ids["Home"]));

    selectCategories({"Home"});
    ModalTestHook::expect(databaseError());
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Misc", "Work"}));
    EXPECT_EQ(notesIn("Home"), "home");

    // Several: the rows are walked from the last, so "Work" goes first and
    // stays gone; the walk ends at "Home".
    selectCategories({"Home", "Work"});
    ModalTestHook::expect(databaseError());
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Misc"}));
    EXPECT_EQ(notesIn("Home"), "home");
    EXPECT_EQ(notesIn("Work"), "");
}

TEST_F(CategoryDeletionTest, AFailedCategoryDeleteIsReported)
{
    start({"Home", "Work", "Misc"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    // This trigger refuses the category row but not its notes. The note still being there
    // afterwards shows that the two deletions stand or fall together.
    onProgramConnection(QString("CREATE TEMP TRIGGER keep_home BEFORE DELETE ON Categories "
                                "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                            .arg(ids["Home"]));

    selectCategories({"Home"});
    ModalTestHook::expect(databaseError());
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Misc", "Work"}));
    EXPECT_EQ(notesIn("Home"), "home");
    EXPECT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 0), "Home")
        << "the list is reloaded with the same row";

    // Only "Home" is refused, so the other two go. With several selected the failure is told in
    // one general message, where the single deletion above showed the database error.
    selectCategories({"Home", "Misc", "Work"});
    ModalTestHook::expect(message("There was an error/were errors during deletion."));
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home"}));
    EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Home"}));
    EXPECT_EQ(notesIn("Home"), "home");
}

TEST_F(CategoryDeletionTest, DeletingTheCategoryOfAnEditedNoteTriesNoSave)
{
    // One category at a time, then several: each removed row re-runs the
    // category change, which saves the shown note.
    start({"Home", "Work", "Misc", "Travel"});
    SupPrefs::PutPref("ConfirmDelete", "False");

    selectCategories({"Work"});
    editShownNote();
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Misc", "Travel"}));

    selectCategories({"Home", "Travel"});
    editShownNote();
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Misc"}));
    // With the edited note deleted, no note is current (-1) and nothing counts as modified, so no
    // later save can write the edit. The count below confirms that it did not land in a note of
    // "Misc" either.
    EXPECT_EQ(window->SaveThisRecord(), -1);
    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(storedValue("SELECT count(*) FROM Notes WHERE Note = 'unsaved edit'"), "0");
}

TEST_F(CategoryDeletionTest, AFailedCommitIsReportedAndNeverCarriedOutLater)
{
    start({"Home", "Work"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    selectCategories({"Home"});
    // Another reader on the file lets the deletes run but makes their commit fail. The lock is
    // held by pointer so that it can be released in the middle of the test.
    auto lock = std::make_unique<bwtest::ReadLock>(databaseFile());
    ASSERT_TRUE(lock->held());
    ModalTestHook::expect(databaseError());
    window->DeleteCategory();
    lock.reset();

    // The next commit (a save of the shown note) carries no deletion with it.
    editShownNote();
    // If the failed deletion were still pending in the transaction, this commit would write it too
    // and "Home" would be missing below.
    window->SaveNote();
    EXPECT_EQ(storedCategories(), QStringList({"Home", "Work"}));
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'home'"), "unsaved edit");
}

TEST_F(CategoryDeletionTest, NothingSelectedSaysSo)
{
    start({"Home"});
    // Clears the selection while a category still exists, so the message is seen to depend on the
    // selection and not on an empty list.
    window->CatList()->setListIndex(-1);
    ModalTestHook::expect(message("There are no categories to delete."));
    window->DeleteCategory();
    EXPECT_EQ(storedCategories(), QStringList({"Home"}));
}
