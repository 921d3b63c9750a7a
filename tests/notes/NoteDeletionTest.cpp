/*
 * Deletes and moves notes through the main window and checks that the database, the list and the
 * editor agree afterwards. The fixture fills two categories and remembers the note IDs by
 * description. Expected windows are registered before the command, since they come up while it
 * runs. Failures come from triggers on the program's own connection or from a read lock on the
 * file. The last test changes the list while a window is open, to show that the choice of notes
 * does not hang on row numbers.
 */
#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/MoveToWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "support/DatabaseFixture.h"
#include "support/NotesProgram.h"
#include "support/ReadLock.h"

#include <QMap>

#include "support/QtPrinters.h"

using bwtest::NotesProgramTest;

namespace {

// A test calls start() first; show() and selectNotes() work on the list of "Work" that it leaves
// on screen.
class NoteDeletionTest : public NotesProgramTest {
protected:
    // The category "Work" with these notes (text: description + " text"),
    // selected; "Home" holds one note.
    void start(const QStringList& notes)
    {
        makeDatabase();
        homeId = addCategory("Home");
        workId = addCategory("Work");
        addNote(homeId, "home note", "");
        for (const QString& note : notes)
            ids[note] = addNote(workId, note, note + " text");
        startProgram();
        window->CatList()->setListIndex(rowOf(window->CatList(), "Work"));
    }
    void show(const QString& note)
    {
        const int row = rowOf(window->NoteList(), note);
        window->NoteList()->setListIndex(row);
        window->DisplayNote(row, false);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(window->SaveThisRecord(), ids[note]);
    }
    void selectNotes(const QStringList& notes) { selectRows(window->NoteList(), notes); }
    QString stored(const QString& note) const
    {
        return storedValue("SELECT Note FROM Notes WHERE ID = " + QString::number(ids[note]));
    }

    qint64 homeId = -1, workId = -1;
    // Keyed by the description given to start(), so a note renamed later is still found under its
    // first name. An unknown name gives 0, not an error.
    QMap<QString, qint64> ids;
};

} // namespace

TEST_F(NoteDeletionTest, AsksAsTheConfirmPreferenceSaysAfterSavingTheShownNote)
{
    struct Case {
        const char* name;
        QString confirm;
        QStringList selected;
        QString question; // empty: none is asked
        bool yes;
        QStringList remaining;
    };
    // The cases share one database, each starting from what the last one left: five notes after
    // the No, then three, two and none. Of the values tried only "True" asks; "False" and an unset
    // preference delete at once.
    const std::vector<Case> cases = {
        {"one, answered No",
         "True",
         {"b \"two\""},
         "Are you sure you want to delete the note \"b \"two\"\"?",
         false,
         {"a", "b \"two\"", "c", "d", "e"}},
        {"several",
         "True",
         {"a", "c"},
         "Are you sure you want to delete the selected notes?",
         true,
         {"b \"two\"", "d", "e"}},
        {"confirmation off", "False", {"d"}, "", true, {"b \"two\"", "e"}},
        {"confirmation unset", "", {"b \"two\"", "e"}, "", true, {}},
    };
    start({"a", "b \"two\"", "c", "d", "e"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupPrefs::PutPref("ConfirmDelete", c.confirm);
        show(c.selected.front());
        // An edit not yet saved. After a No it is found in the database, so the note is saved
        // whatever the answer.
        window->edNote()->setText("saved first");
        selectNotes(c.selected);
        if (!c.question.isEmpty())
            ModalTestHook::expect(question(c.question, c.yes));
        window->DeleteNote();
        EXPECT_EQ(storedNotes(workId), c.remaining);
        EXPECT_EQ(rowsOf(window->NoteList()), c.remaining);
        if (!c.yes) {
            EXPECT_EQ(stored(c.selected.front()), "saved first");
            EXPECT_EQ(window->edNote()->Text(), "saved first") << "the note stays shown";
        } else {
            EXPECT_FALSE(window->edNote()->Enabled());
            EXPECT_EQ(window->edNote()->Text(), "");
            EXPECT_EQ(window->SaveThisRecord(), -1);
        }
    }
    EXPECT_EQ(storedNotes(homeId), QStringList({"home note"}));
}

TEST_F(NoteDeletionTest, ANoteThatFailsAmongSeveralStaysListedWithOneMessage)
{
    start({"a", "b", "c", "d"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    // Refuses b alone, leaving a and c to show that one failure does not stop the other deletions.
    onProgramConnection(
        QString("CREATE TEMP TRIGGER keep_b BEFORE DELETE ON Notes WHEN OLD.ID = %1 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(ids["b"]));
    show("a");
    selectNotes({"a", "b", "c"});
    // Looks at the window while the message is still up, then passes the message on to the handler
    // that message() returns.
    ModalTestHook::expect([this](Window* shown) {
        // The list and the note area are already up to date.
        EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"b", "d"}));
        EXPECT_FALSE(window->edNote()->Enabled());
        message("There was an error/were errors during deletion.")(shown);
    });
    window->DeleteNote();
    EXPECT_EQ(storedNotes(workId), QStringList({"b", "d"}));
}

TEST_F(NoteDeletionTest, ANoteWhoseDeletionFailsStaysShownAndCanBeSaved)
{
    struct Case {
        const char* name;
        bool lockCommit; // else the DELETE itself fails
    };
    const std::vector<Case> cases = {{"delete refused", false}, {"commit refused", true}};
    start({"a", "b"});
    SupPrefs::PutPref("ConfirmDelete", "False");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show("a");
        window->edNote()->setText(QString("edited before ") + c.name);
        std::unique_ptr<bwtest::ReadLock> lock;
        if (c.lockCommit) {
            // DeleteNote() saves the shown note first, and under the lock that save could be the
            // one to fail. Saving here leaves the deletion's commit as the one refused.
            window->SaveNote();
            lock = std::make_unique<bwtest::ReadLock>(databaseFile());
            ASSERT_TRUE(lock->held());
        } else {
            onProgramConnection(
                QString("CREATE TEMP TRIGGER keep_a BEFORE DELETE ON Notes "
                        "WHEN OLD.ID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(ids["a"]));
        }
        ModalTestHook::expect(databaseError());
        window->DeleteNote();
        // Lock and trigger both go before the save below, which has to commit; reset() does
        // nothing when no lock was made.
        lock.reset();
        if (!c.lockCommit)
            onProgramConnection("DROP TRIGGER keep_a");

        EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"a", "b"}));
        EXPECT_EQ(window->SaveThisRecord(), ids["a"]);
        EXPECT_TRUE(window->edNote()->Enabled());
        // A later save writes the note, and its commit carries no deletion.
        window->edNote()->setText(QString("edited after ") + c.name);
        window->SaveNote();
        EXPECT_EQ(stored("a"), QString("edited after ") + c.name);
    }
}

TEST_F(NoteDeletionTest, NothingToDeleteOrMoveSaysWhy)
{
    struct Case {
        const char* name;
        bool deleting;
        bool oneCategory;
        bool emptyList;
        QString message;
    };
    // Some cases meet two conditions and fix which message wins: the empty list has no selection
    // either, and in the last case no note is selected, yet the missing category is what the user
    // is told about.
    const std::vector<Case> cases = {
        {"delete, none selected", true, false, false, "You need to select a note to delete."},
        {"delete, empty list", true, false, true, "There are no notes to delete."},
        {"move, none selected", false, false, false, "There are no selected notes to move."},
        {"move, one category comes first", false, true, false,
         "There are no other categories to move the note to."},
    };
    start({"a"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Relists at the start of each pass, because an earlier one may have emptied the note list
        // on screen.
        window->LoadCats(rowOf(window->CatList(), "Work"));
        if (c.oneCategory)
            window->CatList()->RemoveRow(rowOf(window->CatList(), "Home"));
        window->NoteList()->setListIndex(-1);
        if (c.emptyList)
            window->NoteList()->DeleteAllRows();
        ModalTestHook::expect(message(c.message));
        if (c.deleting)
            window->DeleteNote();
        else
            window->MoveNote();
    }
    EXPECT_EQ(storedNotes(workId), QStringList({"a"}));
}

namespace {

// One run of the test below. The expected lists are sorted by description, and a appears in them
// under its new name, "zeta".
struct ChosenNotesCase {
    const char* name;
    QStringList selected;
    bool move; // else delete
    QStringList leftInWork;
    QStringList inHome;
};

// GoogleTest finds this through the namespace of the argument, so it has to stay beside the type;
// it prints the name in place of raw bytes.
void PrintTo(const ChosenNotesCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChosenNotesTest : public NoteDeletionTest,
                        public ::testing::WithParamInterface<ChosenNotesCase> {};

} // namespace

// Whatever becomes of the note list while the question or the Move to
// dialog is up (here another note is renamed and the list reloaded by row
// number, as a log-in reloads it), the command acts on exactly the notes
// that were chosen when the user asked.
TEST_P(ChosenNotesTest, TheCommandActsOnTheNotesChosenWhenItAsked)
{
    const ChosenNotesCase& c = GetParam();
    start({"a", "b", "c", "d"});
    selectNotes(c.selected);
    // Renaming a to "zeta" turns the rows a, b, c, d into b, c, d, zeta. Row 2, chosen as c, now
    // holds d, so a command that went by row numbers would take the wrong note.
    const auto reloadUnderTheWindow = [this] {
        onProgramConnection("UPDATE Notes SET Description = 'zeta' WHERE ID = " +
                            QString::number(ids["a"]));
        ASSERT_TRUE(db()->Commit());
        window->LoadNotes(window->NoteList()->ListIndex(), true);
        ASSERT_EQ(rowsOf(window->NoteList()), QStringList({"b", "c", "d", "zeta"}));
    };
    if (c.move) {
        // Runs inside MoveNote(), after the notes were selected and before the target category is
        // chosen.
        ModalTestHook::expect([&](Window* shown) {
            reloadUnderTheWindow();
            auto* dialog = qobject_cast<MoveToWindow*>(shown);
            ASSERT_NE(dialog, nullptr) << shown->metaObject()->className();
            dialog->Listbox1()->setListIndex(rowOf(dialog->Listbox1(), "Home"));
            dialog->btnOk()->Push();
        });
        window->MoveNote();
    } else {
        ModalTestHook::expect([&](Window* shown) {
            reloadUnderTheWindow();
            // The wording depends on how many notes were selected, and Yes is given only after the
            // reload.
            question(c.selected.size() > 1
                         ? QString("Are you sure you want to delete the selected notes?")
                         : "Are you sure you want to delete the note \"" + c.selected.front() +
                               "\"?",
                     true)(shown);
        });
        window->DeleteNote();
    }
    EXPECT_EQ(storedNotes(workId), c.leftInWork);
    EXPECT_EQ(rowsOf(window->NoteList()), c.leftInWork);
    EXPECT_EQ(storedNotes(homeId), c.inHome);
}

// Test names may hold only letters, digits and underscores, hence the names without spaces. In
// "MovingSeveral" a arrives in "Home" as "zeta", together with b and c, while d stays behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenNotesTest,
    ::testing::Values(
        ChosenNotesCase{"DeletingOne", {"c"}, false, {"b", "d", "zeta"}, {"home note"}},
        ChosenNotesCase{"DeletingSeveral", {"a", "b", "c"}, false, {"d"}, {"home note"}},
        ChosenNotesCase{
            "MovingSeveral", {"a", "b", "c"}, true, {"d"}, {"b", "c", "home note", "zeta"}}),
    [](const auto& info) { return std::string(info.param.name); });
