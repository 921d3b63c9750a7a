/*
 * Clicks notes in the list, steps with GoBack() and GoForward(), and compares History's list and
 * pointer with what the window shows. The list runs from the newest visit to the oldest, and
 * HistPointer is the index of the visit on show, so a step back raises it and a step forward
 * lowers it. Notes go into the database before startProgram(), whose own display of the first note
 * already counts as a visit.
 */
#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/ToolButton.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "notes/History.h"

#include <QTest>

using NotesTest = bwtest::NotesProgramTest;

namespace {

// Builds the text History keeps for a visit: category 1 and note 60 give "1*60".
QString entry(qint64 category, qint64 note)
{
    return QString::number(category) + "*" + QString::number(note);
}

} // namespace

TEST_F(NotesTest, HistoryStepsBackAndForwardThroughClickedNotes)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "A", "text A");
    const qint64 b = addNote(cat, "B", "text B");
    const qint64 c = addNote(cat, "C", "text C");
    const qint64 d = addNote(cat, "D", "text D");
    startProgram();
    ASSERT_FALSE(App::instance()->FirstTime())
        << "the start-up's own visit was offered and dropped";
    EXPECT_EQ(History::HistList, QStringList{entry(cat, a)}) << "the first note, shown again";
    Listbox* notes = window->NoteList();
    // The row is looked up at each click, because a reload can move a note to another row while
    // its ID stays the same.
    auto click = [&](qint64 id) { notes->CellClick(rowOfId(notes, id), 0, 1, 1); };

    // Start-up has already recorded a, so clicking it adds nothing and the three clicks end in
    // three entries.
    for (qint64 id : {a, b, c})
        click(id);
    EXPECT_EQ(History::HistList, QStringList({entry(cat, c), entry(cat, b), entry(cat, a)}));
    click(c);
    EXPECT_EQ(History::HistList.size(), 3) << "the current note again adds nothing";

    window->GoBack();
    EXPECT_EQ(window->SaveThisRecord(), b);
    // A click after a step back inserts at the pointer and keeps the newer visits: from c, b, a
    // with the pointer at 1, d takes index 1 and gives c, d, b, a. One step forward still reaches
    // c.
    click(d);
    EXPECT_EQ(History::HistList,
              QStringList({entry(cat, c), entry(cat, d), entry(cat, b), entry(cat, a)}));
    EXPECT_EQ(History::HistPointer, 1);
    window->GoForward();
    EXPECT_EQ(window->SaveThisRecord(), c);
    EXPECT_EQ(window->edNote()->Text(), "text C");
    // From c at index 0 the two steps pass d at 1 and end on b at 2.
    window->GoBack();
    window->GoBack();
    EXPECT_EQ(window->SaveThisRecord(), b);
    EXPECT_EQ(notes->ListIndex(), rowOfId(notes, b));
    EXPECT_EQ(History::HistList.size(), 4) << "stepping adds nothing";
}

TEST_F(NotesTest, HistoryTwoStepsBackThenAClick)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "A");
    const qint64 b = addNote(cat, "B");
    const qint64 c = addNote(cat, "C");
    const qint64 d = addNote(cat, "D");
    startProgram();
    Listbox* notes = window->NoteList();
    for (qint64 id : {a, b, c})
        notes->CellClick(rowOfId(notes, id), 0, 1, 1);
    // Two steps put the pointer on a at index 2, so d goes in there, behind c and b.
    window->GoBack();
    window->GoBack();
    notes->CellClick(rowOfId(notes, d), 0, 1, 1);
    EXPECT_EQ(History::HistList,
              QStringList({entry(cat, c), entry(cat, b), entry(cat, d), entry(cat, a)}));
}

TEST_F(NotesTest, HistoryKeepsTheNewest49)
{
    startProgram();
    // Of 60 distinct entries the 11 oldest fall off the end, which leaves 60 down to 12: 49
    // entries.
    for (int i = 1; i <= 60; ++i)
        History::AddHist(entry(1, i));
    ASSERT_EQ(History::HistList.size(), 49);
    EXPECT_EQ(History::HistList.first(), entry(1, 60));
    EXPECT_EQ(History::HistList.last(), entry(1, 12));
}

TEST_F(NotesTest, BackAndForwardAreEnabledWhereTheyLead)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "A");
    const qint64 b = addNote(cat, "B");
    const qint64 c = addNote(cat, "C");
    startProgram();
    ToolButton* back = window->Toolbar11()->btnBack();
    ToolButton* forward = window->Toolbar11()->btnForward();
    Listbox* notes = window->NoteList();
    auto click = [&](qint64 id) { notes->CellClick(rowOfId(notes, id), 0, 1, 1); };

    // One state in a running sequence: act goes on from where the step before it stopped, so the
    // steps cannot be reordered or run alone.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool back;
        bool forward;
    };
    // Back needs an older entry behind the pointer, forward a pointer above 0. In the last step
    // GoForward() returns to b, the click makes c, b, a, and GoBack() puts the pointer at 1, with
    // a visit on either side.
    const std::vector<Step> steps = {
        {"fresh start", [] {}, false, false},
        {"one entry", [&] { click(a); }, false, false},
        {"two entries at the newest", [&] { click(b); }, true, false},
        {"one step back", [&] { window->GoBack(); }, false, true},
        {"back at the oldest does nothing", [&] { window->GoBack(); }, false, true},
        {"three entries, one back",
         [&] {
             window->GoForward();
             click(c);
             window->GoBack();
         },
         true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        window->HandleMenuStatus();
        EXPECT_EQ(back->Enabled(), step.back);
        EXPECT_EQ(forward->Enabled(), step.forward);
    }
}

TEST_F(NotesTest, AStepOntoADeletedNoteShowsNothing)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "A", "text A");
    const qint64 b = addNote(cat, "B", "text B");
    startProgram();
    Listbox* notes = window->NoteList();
    notes->CellClick(rowOfId(notes, a), 0, 1, 1);
    notes->CellClick(rowOfId(notes, b), 0, 1, 1);
    // The row is removed by SQL alone, so History keeps its entry for a while the reloaded list
    // has no row for it.
    ASSERT_TRUE(db()->SQLExecute("DELETE FROM Notes WHERE ID = " + QString::number(a)));
    ASSERT_TRUE(db()->Commit());
    window->LoadNotes(0, true);

    // The step is taken although its note is gone: the pointer moves to 1 and the editor is
    // emptied and disabled. Because the pointer did move, one step forward finds b again at 0.
    window->GoBack();
    EXPECT_EQ(window->NoteList()->ListIndex(), -1);
    EXPECT_FALSE(window->edNote()->Enabled());
    EXPECT_EQ(window->edNote()->Text(), "");
    EXPECT_EQ(History::HistPointer, 1);
    window->GoForward();
    EXPECT_EQ(window->SaveThisRecord(), b);
}

// A start that shows no note records no visit, so no change of the history
// refreshes the buttons: only the window's own enabling can set them. The
// test calls no enabling routine itself, as a user who looks at the toolbar
// first does not.
TEST_F(NotesTest, BackAndForwardStartDisabledWhenNoNoteIsShown)
{
    addCategory("Empty");
    startProgram();
    // Runs the event loop until the window is active, or returns false on a timeout.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    EXPECT_FALSE(window->Toolbar11()->btnBack()->Enabled());
    EXPECT_FALSE(window->Toolbar11()->btnForward()->Enabled());
}

// A save leaves the note list's rows as they were; stepping within the
// category that is already shown must still list its notes as stored.
TEST_F(NotesTest, BackWithinTheShownCategoryListsItsNotesAnew)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "A", "text A");
    const qint64 b = addNote(cat, "B", "text B");
    startProgram();
    Listbox* notes = window->NoteList();
    notes->CellClick(rowOfId(notes, a), 0, 1, 1);
    notes->CellClick(rowOfId(notes, b), 0, 1, 1);
    window->edDescription()->setText("B renamed");
    window->SaveNote();
    ASSERT_EQ(stored(b, "Description"), "B renamed");
    // The list must still show the old name here, or the check after GoBack() would pass without
    // any relisting.
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B"}));
    // A copy, to show that the step moves the pointer and leaves the entries alone.
    const QStringList history = History::HistList;
    ASSERT_EQ(history, QStringList({entry(cat, b), entry(cat, a)}));

    window->GoBack();
    EXPECT_EQ(rowsOf(notes), QStringList({"A", "B renamed"}));
    EXPECT_EQ(notes->ListIndex(), rowOfId(notes, a));
    EXPECT_EQ(notes->SelCount(), 1);
    EXPECT_EQ(window->SaveThisRecord(), a);
    EXPECT_EQ(window->edNote()->Text(), "text A");
    EXPECT_EQ(History::HistList, history);
    EXPECT_EQ(History::HistPointer, 1);
}
