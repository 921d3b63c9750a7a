/*
 * Follows a note from the list into the editing fields and back into the database. The tests seed
 * records, start the program and call DisplayNote, SaveNote or a list selection, then compare the
 * fields, the Modified() flag and the stored columns. SaveThisRecord() gives the ID of the note
 * being shown, or -1 for none, and most checks on saving rest on it. Answers to modal windows are
 * queued before the call that opens them. The last part checks that the note area stays closed to
 * typing when no note is shown.
 */
#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/Pictures.h"
#include "core/SupPrefs.h"
#include "dialogs/CategoryWindow.h"
#include "framework/app/ModalTestHook.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/text/Date.h"
#include "mainwindow/MainWindow.h"
#include "security/SecureCodeWindow.h"
#include "support/Mouse.h"
#include "support/ReadLock.h"
#include "support/Timeouts.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using NotesTest = bwtest::NotesProgramTest;

namespace {

// Day, hour, minute and second have one digit each, so the expected stamp shows that none of them
// is padded with a zero: 09:05:03 is written as 9:5:3.
const QDateTime kSaveMoment(QDate(2011, 7, 5), QTime(9, 5, 3));
const QString kSaveStamp = "Tue 5 Jul 2011 @ 9:5:3";

} // namespace

TEST_F(NotesTest, DisplayNoteShowsALockedNoteOnlyWithItsCode)
{
    // One way of asking for the locked note. The expected visibility, text and record ID all
    // follow from the single flag shown.
    struct Case {
        const char* name;
        bool silent;
        bool dontAsk;
        QString answer; // null: no prompt expected; "<cancel>": cancelled
        bool shown;
    };
    const std::vector<Case> cases = {
        {"silent", true, false, QString(), false},
        {"silent wins over DontAsk", true, true, QString(), false},
        {"DontAsk", false, true, QString(), true},
        {"right code", false, false, "s3cret", true},
        {"cancel", false, false, "<cancel>", false},
        {"wrong code, then cancel", false, false, "<wrong>", false},
    };
    const qint64 cat = addCategory("Private");
    const qint64 locked = addNote(cat, "Bank", "the pin", "s3cret");
    startProgram();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A wrong code takes three windows in this order: the prompt, the message, and the prompt
        // again, which is then cancelled. The answers are used up in the order they are queued.
        if (c.answer == "<wrong>") {
            ModalTestHook::expect(secureCode("guess"));
            ModalTestHook::expect(message("That is NOT the correct secure code."));
            ModalTestHook::expect([](Window* prompt) {
                qobject_cast<SecureCodeWindow*>(prompt)->btnCancel()->Push();
            });
        } else if (c.answer == "<cancel>")
            ModalTestHook::expect(secureCode(QString()));
        else if (!c.answer.isNull())
            ModalTestHook::expect(secureCode(c.answer));
        // The flag is global, so it is put back straight after the call and cannot open the note
        // for the next case.
        Globals::DontAsk = c.dontAsk;
        window->DisplayNote(0, c.silent);
        Globals::DontAsk = false;

        for (Control* control : std::initializer_list<Control*>{
                 window->edNote(), window->edDescription(), window->edSecureCode(),
                 window->cbReveal(), window->stSecure()})
            EXPECT_EQ(control->Visible(), c.shown) << control->Name().toStdString();
        for (Control* control :
             std::initializer_list<Control*>{window->edNote(), window->edDescription(),
                                             window->edSecureCode(), window->cbReveal()})
            EXPECT_EQ(control->Enabled(), c.shown) << control->Name().toStdString();
        // Hiding the fields is not enough: the text, description and code of a note that was
        // refused must not be in them either.
        EXPECT_EQ(window->edNote()->Text(), c.shown ? "the pin" : "");
        EXPECT_EQ(window->edDescription()->Text(), c.shown ? "Bank" : "");
        EXPECT_EQ(window->edSecureCode()->Text(), c.shown ? "s3cret" : "");
        if (c.shown) {
            EXPECT_TRUE(window->edSecureCode()->Password()) << "shown with its code masked";
        }
        EXPECT_FALSE(window->cbReveal()->Value());
        // After a refusal no record may be marked as shown, or a later save could write the
        // emptied fields into the locked note.
        EXPECT_EQ(window->SaveThisRecord(), c.shown ? locked : -1);
        EXPECT_FALSE(window->Modified());
        // The padlock tells that the note has a code, so it stays while the note is open.
        EXPECT_EQ(window->NoteList()->RowPicture(0), padlock_16());
    }
}

// A category row chosen through the accessibility interface, as a screen
// reader chooses it (the row's toggle, or the list's selectRow), keeps the
// caller waiting for no answer: when the shown note's edit cannot be saved,
// the message comes after the call, and the category's first note shows.
// The list takes several rows, so the row is added to the selection, as a
// click with Ctrl adds it; "Home" sorts first and is the one shown.
TEST_F(NotesTest, ACategoryChosenThroughAccessibilityReportsAFailedSaveAfterTheCall)
{
    struct Case {
        const char* name;
        std::function<void(QAccessibleInterface* list, int row)> choose;
    };
    const std::vector<Case> cases = {
        {"the row's toggle",
         [](QAccessibleInterface* list, int row) {
             // This goes through the action of a single cell, while the other case uses the table
             // interface. Both must behave the same.
             list->tableInterface()->cellAt(row, 0)->actionInterface()->doAction(
                 QAccessibleActionInterface::toggleAction());
         }},
        {"the list's selectRow",
         [](QAccessibleInterface* list, int row) { list->tableInterface()->selectRow(row); }},
    };
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    addNote(home, "a first", "first text");
    std::vector<qint64> plans;
    // One note for each case, because each turn deletes the note it has shown.
    for (size_t i = 0; i < cases.size(); ++i)
        plans.push_back(addNote(work, QString("Plan %1").arg(i), "stored"));
    startProgram();
    Listbox* categories = window->CatList();

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Brings the list back to "Work", since the turn before ended with "Home" shown. Rows are
        // looked up by ID because deleted notes shift them.
        window->LoadCats(rowOfId(categories, work));
        window->DisplayNote(rowOfId(window->NoteList(), plans[i]), false);
        ASSERT_EQ(window->SaveThisRecord(), plans[i]);
        window->edNote()->setText("edited");
        // The record is gone: the save's fetch fails.
        ASSERT_TRUE(db()->SQLExecute("DELETE FROM Notes WHERE ID = " + QString::number(plans[i])));
        ASSERT_TRUE(db()->Commit());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(categories->widget());
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->tableInterface(), nullptr);
        // Set only after the accessibility call has come back. The handler copies it when the
        // message appears, which tells whether the message came during the call or later.
        bool returned = false;
        int told = 0;
        bool toldAfterTheCall = false;
        // The usual answer checks the text and closes the box; it is wrapped so that the moment of
        // the message can be noted first.
        const ModalTestHook::Action answer = message("Unable to save the note.");
        // The handler refers to variables of this turn, so the box has to appear before the turn
        // ends.
        ModalTestHook::expect([&](Window* box) {
            ++told;
            toldAfterTheCall = returned;
            answer(box);
        });
        c.choose(face, rowOfId(categories, home));
        returned = true;
        EXPECT_EQ(told, 0) << "told inside the call";
        // Waiting runs the event loop, which is what lets the postponed message and the change of
        // note take place.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->edNote()->Text() == "first text"; },
                                    bwtest::scaledMs(5000)))
            << "the category's first note never showed";
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(toldAfterTheCall);
        // The category stays selected although the save failed.
        EXPECT_TRUE(categories->Selected(rowOfId(categories, home)));
    }
}

// With the caret put at the end of the text (the first run's default), the
// end of the note is in view and stays there while the window settles: at
// start-up, after the window is sized, and for each note shown after a short
// one (whose editor had no scroll bar), whether its last line is short, far
// down or longer than the view.
TEST_F(NotesTest, ShowingANoteWithTheCaretAtTheEndPutsTheEndInView)
{
    // Far more lines than fit in the view, so the end is visible only if the editor has really
    // scrolled.
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines << QString("line %1 of many").arg(i);
    // 200,000 characters in one line, which has to be wrapped over more rows than the view can
    // show.
    const QString longLine = QString("word ").repeated(40000);
    struct Case {
        QString description;
        QString text;
    };
    // The letters in front fix the sorted order: "A" is row 0 and is the note shown at start-up,
    // and "D short" comes last.
    const std::vector<Case> cases = {
        {"A one line longer than the view", longLine},
        {"B many lines", lines.join('\n')},
        {"C many lines, the last longer than the view", lines.join('\n') + "\n" + longLine},
    };
    const qint64 cat = addCategory("Work");
    for (const Case& c : cases)
        addNote(cat, c.description, c.text);
    addNote(cat, "D short", "short");
    startProgram();
    // The rest of the test depends on these two settings, which nothing here sets.
    ASSERT_TRUE(Globals::CursorInNote && Globals::CursorToEnd);
    ASSERT_TRUE(window->edNote()->widget()->isVisible());

    auto* edit = static_cast<QPlainTextEdit*>(window->edNote()->widget());
    // Several rounds of events are run because handling one may post another, such as a new layout
    // after a scroll bar appears. The caret must then stand behind the last character, and its
    // rectangle, which is in the viewport's coordinates, must lie wholly inside the viewport.
    auto expectEndInView = [&](const QString& text) {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(window->edNote()->SelStart(), int(text.size()));
        const QRect caret = edit->cursorRect();
        EXPECT_TRUE(edit->viewport()->rect().contains(caret))
            << "caret at " << caret.y() << ", view " << edit->viewport()->height() << " high";
    };
    auto show = [this](const QString& description) {
        const int row = rowOf(window->NoteList(), description);
        window->NoteList()->setListIndex(row);
        window->DisplayNote(row, false);
    };
    {
        SCOPED_TRACE("at start-up");
        // Compared inside ASSERT_TRUE because ASSERT_EQ would print both long texts on a failure.
        ASSERT_TRUE(window->edNote()->Text() == cases[0].text);
        expectEndInView(cases[0].text);
    }
    // A new width wraps the long line into another number of rows, which moves its end. The window
    // first loses 120 pixels and then gains 200, ending 80 wider than it began.
    for (int change : {-120, 200}) {
        SCOPED_TRACE(change < 0 ? "the window made narrower" : "the window made wider");
        QWidget* top = window->widget();
        top->resize(top->width() + change, top->height());
        expectEndInView(cases[0].text);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        show("D short");
        // The short note has to settle first, so that the long one starts from an editor laid out
        // for a short text.
        QApplication::processEvents();
        ASSERT_EQ(window->edNote()->Text(), "short");
        show(c.description);
        ASSERT_TRUE(window->edNote()->Text() == c.text);
        expectEndInView(c.text);
    }
}

TEST_F(NotesTest, SaveNoteWritesEachFieldExactlyOnce)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "old text");
    startProgram();
    ASSERT_EQ(window->SaveThisRecord(), note);
    // Kept to show that saving leaves the creation stamp alone.
    const QString created = stored(note, "Created");

    // With the time fixed, the stamp written by the save is known in advance.
    Date::setNowForTesting(kSaveMoment);
    // Only blanks, which counts as no description: the save puts the stamp in its place, both in
    // the field and in the record.
    window->edDescription()->setText("   ");
    window->edNote()->setText("new text\nsecond line");
    window->edSecureCode()->setText("  code  ");
    ASSERT_TRUE(window->Modified());
    window->SaveNote();

    EXPECT_FALSE(window->Modified());
    EXPECT_EQ(window->edDescription()->Text(), kSaveStamp) << "a blank description is replaced";
    EXPECT_EQ(stored(note, "Description"), kSaveStamp);
    EXPECT_EQ(stored(note, "Note"), "new text\nsecond line");
    EXPECT_EQ(stored(note, "Modified"), kSaveStamp);
    EXPECT_EQ(stored(note, "SecureCode"), "code") << "trimmed";
    EXPECT_EQ(window->edSecureCode()->Text(), "  code  ") << "the field keeps what was typed";
    EXPECT_EQ(stored(note, "CategoryID"), QString::number(cat));
    EXPECT_EQ(stored(note, "Created"), created);
    // The note had no code before, so the save itself must have changed the picture in the list.
    EXPECT_EQ(window->NoteList()->RowPicture(0), padlock_16());
    EXPECT_EQ(window->stDate()->Text(), "Created " + created + ", Modified " + kSaveStamp);

    // Nothing edited since: a later save writes nothing.
    Date::setNowForTesting(kSaveMoment.addSecs(60));
    // The clock is now one minute on, so a save that wrote anything would store 9:6:3 as the time.
    // The old stamp shows that it did not.
    window->SaveNote();
    EXPECT_EQ(stored(note, "Modified"), kSaveStamp);

    // A description with blanks around words is kept as typed.
    window->edDescription()->setText(" two  words ");
    // Removing the code must also take the padlock off the row, which is checked at the end.
    window->edSecureCode()->setText("");
    window->SaveNote();
    // Blanks matter only for deciding whether the description is empty. Unlike the secure code,
    // the stored text is not trimmed.
    EXPECT_EQ(stored(note, "Description"), " two  words ");
    EXPECT_EQ(stored(note, "SecureCode"), "");
    EXPECT_EQ(window->NoteList()->RowPicture(0), document_16());
}

TEST_F(NotesTest, SaveNoteFailuresKeepTheEditsForTheNextTry)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "stored");
    startProgram();
    ASSERT_EQ(window->SaveThisRecord(), note);

    // A failed UPDATE.
    ASSERT_TRUE(db()->SQLExecute("CREATE TEMP TRIGGER no_update BEFORE UPDATE ON Notes "
                                 "BEGIN SELECT RAISE(ABORT, 'updates refused'); END"));
    // The trigger is temporary, so it exists only on the program's own connection and not in the
    // file. It makes an UPDATE of Notes fail with the text looked for below.
    window->edNote()->setText("edit one");
    QString report;
    ModalTestHook::expect(databaseError(&report));
    window->SaveNote();
    EXPECT_TRUE(report.startsWith("Database error: ")) << report.toStdString();
    EXPECT_TRUE(report.contains("updates refused")) << report.toStdString();
    // The flag has to stay set, since a save with nothing modified writes nothing and the edit
    // would be lost.
    EXPECT_TRUE(window->Modified());
    EXPECT_EQ(stored(note, "Note"), "stored");
    // Removed so that the next save gets past its UPDATE and fails at the commit instead.
    ASSERT_TRUE(db()->SQLExecute("DROP TRIGGER no_update"));

    // A COMMIT refused while another connection reads: reported with code 5
    // and rolled back, so that no later commit carries it out.
    {
        bwtest::ReadLock lock(databaseFile());
        // Without the lock the save would succeed and the queued error box would not appear.
        ASSERT_TRUE(lock.held());
        ModalTestHook::expect(databaseError(&report));
        // Nothing is typed again: this save still carries "edit one" from the failed try. Code 5
        // is SQLite's busy error.
        window->SaveNote();
        EXPECT_TRUE(report.startsWith("Database error: 5\n")) << report.toStdString();
        EXPECT_TRUE(window->Modified());
    }
    // An unrelated change is committed after the lock is gone. Had the refused UPDATE stayed in an
    // open transaction, this commit would store it too.
    ASSERT_TRUE(db()->SQLExecute("INSERT INTO Categories (Category) VALUES ('Other')"));
    ASSERT_TRUE(db()->Commit());
    EXPECT_EQ(stored(note, "Note"), "stored") << "the failed save was committed later";

    // The record is gone: the fetch fails.
    ASSERT_TRUE(db()->SQLExecute("DELETE FROM Notes WHERE ID = " + QString::number(note)));
    ASSERT_TRUE(db()->Commit());
    ModalTestHook::expect(message("Unable to save the note."));
    // With the record deleted there is nothing to update, so the user gets a plain message instead
    // of a database error, and the edit still counts as unsaved.
    window->SaveNote();
    EXPECT_TRUE(window->Modified());
}

TEST_F(NotesTest, SaveNoteWritesTheShownNoteWithNoRowSelected)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "stored");
    // A stored note row of -1 makes the program start with no note selected.
    SupPrefs::PutPref("NIdx", "-1");
    startProgram();
    ASSERT_EQ(window->NoteList()->ListIndex(), -1);
    ASSERT_EQ(window->SaveThisRecord(), note) << "row 0 is shown, none selected";

    window->edNote()->setText("typed at start-up");
    // The save must go by the note that is shown. The list's index is -1 here and leads to no
    // record.
    window->SaveNote();
    EXPECT_EQ(stored(note, "Note"), "typed at start-up");
    EXPECT_FALSE(window->Modified());
}

TEST_F(NotesTest, ReloadingTheCategoryListKeepsTheEdits)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "stored");
    startProgram();
    window->edNote()->setText("edited");
    // The same row is asked for again, so it is the reload itself, not a change of category, that
    // has to save the edit before the note is read back from the database.
    window->LoadCats(window->CatList()->ListIndex());
    EXPECT_EQ(stored(note, "Note"), "edited");
    EXPECT_EQ(window->edNote()->Text(), "edited") << "shown again after the reload";
}

TEST_F(NotesTest, SaveNoteKeepsTheCategoryTheNoteWasShownIn)
{
    const qint64 work = addCategory("Work");
    const qint64 note = addNote(work, "Plan", "stored");
    startProgram();
    // SaveToCat() gives row 0 here, the row of "Work" at the moment the note was shown.
    ASSERT_EQ(window->SaveToCat(), 0);

    // A category that sorts first moves "Work" to row 1 without a change of
    // selection, so nothing shows the note again.
    ASSERT_TRUE(db()->SQLExecute("INSERT INTO Categories (Category) VALUES ('Aardvark')"));
    ASSERT_TRUE(db()->Commit());
    // The row is put on the list directly. LoadCats would show the note again and so hide what is
    // tested here.
    window->CatList()->AddRow(QStringList{"Aardvark", QString::number(db()->LastRowID())});
    window->CatList()->Sort();
    ASSERT_EQ(window->CatList()->Cell(0, 0), "Aardvark");

    window->edNote()->setText("edited");
    window->SaveNote();
    // Row 0 is now "Aardvark". A save that looked up the category by the old row number would move
    // the note there.
    EXPECT_EQ(stored(note, "CategoryID"), QString::number(work));
    EXPECT_EQ(stored(note, "Note"), "edited");
}

TEST_F(NotesTest, ANoteNoLongerListedIsNoLongerEditable)
{
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    const qint64 note = addNote(work, "Plan", "stored");
    startProgram();
    window->LoadCats(rowOfId(window->CatList(), work));
    ASSERT_EQ(window->SaveThisRecord(), note);

    // Moved away, as the move dialog does, then the list reloads.
    ASSERT_TRUE(db()->SQLExecute("UPDATE Notes SET CategoryID = " + QString::number(home)));
    ASSERT_TRUE(db()->Commit());
    // Row 0 is asked for, but the category has no notes left, so the list stays empty and the note
    // shown before must be cleared away.
    window->LoadNotes(0, true);

    EXPECT_EQ(window->NoteList()->ListCount(), 0);
    EXPECT_FALSE(window->edNote()->Enabled());
    EXPECT_EQ(window->edNote()->Text(), "");
    EXPECT_EQ(window->SaveThisRecord(), -1);
    EXPECT_FALSE(window->Modified());
    // With no record shown this save must write nothing. If it still used the old note and
    // category, it would undo the move to "Home".
    window->SaveNote();
    EXPECT_EQ(stored(note, "CategoryID"), QString::number(home));
}

TEST_F(NotesTest, ApplyingColoursIsNoEdit)
{
    const qint64 work = addCategory("Work");
    const qint64 note = addNote(work, "Plan", "stored");
    addCategory("Home");
    startProgram();
    window->LoadCats(rowOfId(window->CatList(), work));
    // Read before the colours change, for comparison at the end.
    const QString modified = stored(note, "Modified");

    SupPrefs::PutPref("BackColour", "#FFFFE0");
    SupPrefs::PutPref("FontColour", "#102030");
    window->SetFontAndColour();
    EXPECT_FALSE(window->Modified());
    // Shows that the colours really were applied; otherwise an unmodified note would prove
    // nothing.
    EXPECT_EQ(window->edNote()->TextColor(), QColor("#102030"));

    // Switching category and back writes nothing.
    window->CatList()->setListIndex(rowOfId(window->CatList(), work) == 0 ? 1 : 0);
    window->CatList()->setListIndex(rowOfId(window->CatList(), work));
    // Leaving a category saves a modified note and gives it a new stamp, so the old stamp shows
    // that the change of colours was not taken for an edit.
    EXPECT_EQ(stored(note, "Modified"), modified);
}

TEST_F(NotesTest, CategorySwitchSavesTheEditAndShowsTheFirstNoteOfTheNewCategory)
{
    const qint64 work = addCategory("Work");
    const qint64 home = addCategory("Home");
    const qint64 plan = addNote(work, "Plan", "stored");
    // Added before "a first", so the first note by ID is not the first one by name, and the test
    // can tell which of the two is shown.
    addNote(home, "zz last", "z");
    const qint64 first = addNote(home, "a first", "first text");
    startProgram();
    window->LoadCats(rowOfId(window->CatList(), work));
    window->edNote()->setText("edited");

    // Selecting the row is the only call made: saving the old note, loading the new list and
    // showing its first note must all follow from it.
    window->CatList()->setListIndex(rowOfId(window->CatList(), home));
    EXPECT_EQ(stored(plan, "Note"), "edited");
    EXPECT_EQ(window->NoteList()->ListIndex(), 0);
    EXPECT_EQ(window->SaveThisRecord(), first);
    EXPECT_EQ(window->edNote()->Text(), "first text");
    EXPECT_FALSE(window->Modified());
}

// With no note shown the note area is empty and takes no typing, whichever
// way it came to show none: text typed there would belong to no note and be
// lost once a category or a note is made.
struct NoNoteShown {
    const char* name;
    bool categories;   // "Empty" and "Work" with one note, or none at all
    // Null leaves the preference unset, which differs from storing "-1" for no category.
    QString startCidx; // the stored category row, when there is one
    // Runs once the program has started and its window is active, and must leave the note list
    // empty.
    std::function<void(MainWindow*)> reach;
};

// GoogleTest finds this overload and prints the name of a failed case instead of the bytes of the
// struct.
void PrintTo(const NoNoteShown& state, std::ostream* os)
{
    *os << state.name;
}

// Joins the program fixture with a parameter, so that each state starts from its own program and
// database.
class NoteAreaTest : public bwtest::NotesProgramTest,
                     public ::testing::WithParamInterface<NoNoteShown> {};

TEST_P(NoteAreaTest, IsAsDisablingLeavesItAndTakesNoTyping)
{
    if (GetParam().categories) {
        addCategory("Empty");
        addNote(addCategory("Work"), "Plan", "stored");
    } else {
        // No record is added in this branch, so the database is made by a call of its own.
        makeDatabase();
    }
    if (!GetParam().startCidx.isNull())
        SupPrefs::PutPref("CIdx", GetParam().startCidx);
    startProgram();
    window->Show();
    // The focus check below means something only in an active window; without one no widget has
    // the focus and the check would pass by itself.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    GetParam().reach(window);
    // Confirms that the state was reached, as a failed ASSERT inside reach() leaves only that
    // function.
    ASSERT_EQ(window->NoteList()->ListCount(), 0);

    TextArea* description = window->edDescription();
    TextField* code = window->edSecureCode();
    for (Control* control :
         std::initializer_list<Control*>{window->edNote(), description, code, window->cbReveal()})
        EXPECT_FALSE(control->Enabled()) << control->Name().toStdString();
    EXPECT_FALSE(window->cbReveal()->Value());
    EXPECT_EQ(window->SaveThisRecord(), -1);
    for (Control* field : std::initializer_list<Control*>{description, code}) {
        SCOPED_TRACE(field->Name().toStdString());
        // A click must not give the field the focus. The keys are then sent to the widget
        // directly, so they test the field itself and do not depend on where the focus is.
        bwtest::mouseClick(field, 5, 5);
        EXPECT_NE(QApplication::focusWidget(), field->widget());
        QTest::keyClicks(field->widget(), "typed");
    }
    EXPECT_EQ(description->Text(), "");
    EXPECT_EQ(code->Text(), "");
    EXPECT_EQ(window->edNote()->Text(), "");
    EXPECT_FALSE(window->Modified());
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    States, NoteAreaTest,
    ::testing::Values(
        NoNoteShown{"FirstStartWithoutACategory", false, {}, [](MainWindow*) {}},
        NoNoteShown{"StartWithNoCategorySelected", true, "-1",
                    [](MainWindow* window) { ASSERT_EQ(window->CatList()->ListIndex(), -1); }},
        NoNoteShown{"ACategoryMadeOnTheFirstStart",
                    false,
                    {},
                    [](MainWindow* window) {
                        // Queued first because EditCategory opens a modal dialog and comes back
                        // only after it is closed.
                        ModalTestHook::expect([](Window* shown) {
                            auto* dialog = qobject_cast<CategoryWindow*>(shown);
                            ASSERT_NE(dialog, nullptr);
                            QTest::keyClicks(dialog->edCategoryName()->widget(), "Garden");
                            dialog->btnSave()->Push();
                        });
                        window->EditCategory(true);
                        // The new category is the only row and is selected, yet it has no notes,
                        // so the area must stay disabled.
                        ASSERT_EQ(window->CatList()->ListIndex(), 0);
                    }},
        NoNoteShown{"AnEmptyCategoryAtStart",
                    true,
                    {},
                    [](MainWindow* window) {
                        // "Empty" sorts before "Work", so with no stored row the program starts on
                        // the category without notes.
                        ASSERT_EQ(window->CatList()->Cell(window->CatList()->ListIndex(), 0),
                                  "Empty");
                    }},
        NoNoteShown{"AnEmptyCategoryAfterANote",
                    true,
                    {},
                    [](MainWindow* window) {
                        Listbox* cats = window->CatList();
                        cats->setListIndex(bwtest::NotesProgramTest::rowOf(cats, "Work"));
                        // Makes sure the area was open for the note in "Work", so that the next
                        // selection really has to close it.
                        ASSERT_TRUE(window->edDescription()->Enabled()) << "its note shown";
                        cats->setListIndex(bwtest::NotesProgramTest::rowOf(cats, "Empty"));
                    }}),
    [](const ::testing::TestParamInfo<NoNoteShown>& info) { return std::string(info.param.name); });
