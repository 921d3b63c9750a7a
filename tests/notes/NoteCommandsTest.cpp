#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/FileTypes1.h"
#include "core/Globals.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/files/SpecialFolder.h"
#include "framework/platform/SaveAsDialog.h"
#include "framework/text/Date.h"
#include "mainwindow/MainWindow.h"
#include "support/ReadLock.h"
#include "support/RealSaveDialog.h"

#include <QDir>
#include <QFile>
#include <QTest>

using NotesTest = bwtest::NotesProgramTest;

TEST_F(NotesTest, MakeTimeStampWritesNoLeadingZeros)
{
    startProgram();
    // Day, hour, minute and second are written as plain numbers, so 09:05:03 becomes 9:5:3 and
    // midnight 0:0:0.
    const std::vector<std::pair<QDateTime, QString>> cases = {
        {QDateTime(QDate(2011, 7, 5), QTime(9, 5, 3)), "Tue 5 Jul 2011 @ 9:5:3"},
        {QDateTime(QDate(2011, 12, 30), QTime(14, 30, 0)), "Fri 30 Dec 2011 @ 14:30:0"},
        {QDateTime(QDate(2012, 1, 1), QTime(0, 0, 0)), "Sun 1 Jan 2012 @ 0:0:0"},
    };
    for (const auto& [moment, text] : cases) {
        const Date date(moment);
        EXPECT_EQ(window->MakeTimeStamp(&date), text);
    }
    // A null date is allowed and gives an empty text.
    EXPECT_EQ(window->MakeTimeStamp(nullptr), "");
}

TEST_F(NotesTest, NewNoteSelectsItsOwnRowAndPutsTheUserInTheDescription)
{
    const qint64 cat = addCategory("Work");
    // These two descriptions bracket that of the new note, so a command that simply picked the
    // first or last row would be caught below.
    addNote(cat, "0 sorts first", "a");
    addNote(cat, "zz sorts last", "b");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    Date::setNowForTesting(QDateTime(QDate(2011, 7, 5), QTime(9, 5, 3)));

    for (int run = 0; run < 2; ++run) { // twice: equal descriptions, each finds its own
        SCOPED_TRACE(run);
        window->NewNote();
        // Read straight after the command, while the new note is still the latest insert.
        const qint64 id = db()->LastRowID();
        const int row = window->NoteList()->ListIndex();
        EXPECT_EQ(idAt(window->NoteList(), row), id);
        EXPECT_GT(row, 0);
        EXPECT_LT(row, window->NoteList()->ListCount() - 1) << "found where it sorts";
        EXPECT_EQ(window->SaveThisRecord(), id);
        EXPECT_EQ(stored(id, "Created"), "Tue 5 Jul 2011 @ 9:5:3");
        EXPECT_EQ(stored(id, "Modified"), "Tue 5 Jul 2011 @ 9:5:3");
        EXPECT_EQ(stored(id, "Note"), "");
        EXPECT_EQ(stored(id, "Description"), window->edDescription()->Text());
        EXPECT_TRUE(window->edDescription()->Text().contains(" @ "));
        // Filling the fields for the new note must not count as an edit by the user.
        EXPECT_FALSE(window->Modified());
        EXPECT_EQ(window->widget()->focusWidget(), window->edDescription()->widget());
        // The whole description is selected, so the first key typed replaces it.
        EXPECT_EQ(window->edDescription()->SelLength(), window->edDescription()->Text().length());
    }
}

TEST_F(NotesTest, NewNoteWithoutACategorySaysSo)
{
    startProgram();
    ModalTestHook::expect(message("You need to select a category in which to create a new note."));
    window->NewNote();
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(NotesTest, AFailedNewNoteLeavesNothingToSaveOverThePreviousNote)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "stored");
    startProgram();
    // A temporary trigger exists only on the connection that creates it, so it has to go through
    // the program's own db(). ABORT undoes the INSERT and hands its text on to the error message.
    ASSERT_TRUE(db()->SQLExecute("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON Notes "
                                 "BEGIN SELECT RAISE(ABORT, 'inserts refused'); END"));
    QString report;
    ModalTestHook::expect(databaseError(&report));
    window->NewNote();
    EXPECT_TRUE(report.contains("inserts refused")) << report.toStdString();
    EXPECT_FALSE(window->edNote()->Enabled());
    EXPECT_EQ(window->edDescription()->Text(), "");
    // -1 stands for no note on show. Were the old ID kept, the SaveNote() below would write the
    // emptied fields over "Plan".
    EXPECT_EQ(window->SaveThisRecord(), -1);
    EXPECT_FALSE(window->Modified());

    window->SaveNote();
    EXPECT_EQ(stored(note, "Description"), "Plan");
    EXPECT_EQ(stored(note, "Note"), "stored");
}

TEST_F(NotesTest, AFailedCommitListsNoNewNote)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan", "stored");
    startProgram();
    for (const char* command : {"new", "duplicate"}) {
        SCOPED_TRACE(command);
        // Each pass starts from a freshly loaded list, since the pass before ended in a failed
        // command and duplicating needs a note to copy.
        window->LoadNotes(0, true);
        const int rows = window->NoteList()->ListCount();
        // The reader keeps the commit from getting the exclusive lock it needs; 5 is SQLite's code
        // for a busy database.
        bwtest::ReadLock lock(databaseFile());
        QString report;
        ModalTestHook::expect(databaseError(&report));
        if (QString(command) == "new")
            window->NewNote();
        else
            window->DuplicateNote();
        EXPECT_TRUE(report.startsWith("Database error: 5")) << report.toStdString();
        EXPECT_EQ(window->NoteList()->ListCount(), rows);
        lock.release();
        // The count is still 1 after both passes, so neither insert was left in an open
        // transaction for the next commit to write.
        EXPECT_EQ(storedCount(), 1) << "rolled back, not committed by a later change";
    }
}

TEST_F(NotesTest, DuplicateNoteCopiesTheStoredNote)
{
    const qint64 cat = addCategory("Work");
    const qint64 source = addNote(cat, "Plan", "stored text", "code");
    startProgram();
    // Switched on around DisplayNote() only: it is off again before the command, so the reload
    // that follows treats the note as locked and leaves the editor disabled.
    Globals::DontAsk = true; // shows the locked note without a prompt
    window->DisplayNote(0, false);
    Globals::DontAsk = false;
    window->edNote()->setText("unsaved edit");
    Date::setNowForTesting(QDateTime(QDate(2011, 12, 30), QTime(14, 30, 0)));

    // The stored row is copied before the edit is written: the copy holds "stored text" while the
    // source ends up with "unsaved edit". The secure code travels with the copy, but Created is
    // the moment of copying.
    window->DuplicateNote();
    ASSERT_EQ(storedCount(), 2);
    const qint64 copy = db()->LastRowID();
    EXPECT_EQ(stored(copy, "Description"), "Plan");
    EXPECT_EQ(stored(copy, "Note"), "stored text") << "the copy is made from the stored note";
    EXPECT_EQ(stored(copy, "SecureCode"), "code");
    EXPECT_EQ(stored(copy, "Created"), "Fri 30 Dec 2011 @ 14:30:0");
    EXPECT_EQ(stored(copy, "CategoryID"), QString::number(cat));
    EXPECT_EQ(stored(source, "Note"), "unsaved edit") << "the edit went into the source note";
    EXPECT_EQ(window->NoteList()->ListCount(), 2);
    EXPECT_FALSE(window->edNote()->Enabled()) << "a locked note stays hidden after the reload";
}

TEST_F(NotesTest, DuplicateNoteWithTheFocusInTheDescriptionShowsTheSelectedNote)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "b note", "b text");
    addNote(cat, "c note", "c text");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    window->NoteList()->setListIndex(1);
    window->DisplayNote(1, false);
    // With the focus here, disabling the field during the command takes the focus away, and that
    // must not pass for the user leaving a renamed description.
    window->edDescription()->SetFocus();
    window->edDescription()->setText("c note, renamed");
    ASSERT_TRUE(window->edDescription()->HasFocus());

    window->DuplicateNote();
    const int row = window->NoteList()->ListIndex();
    ASSERT_GE(row, 0);
    // The remembered ID, the selected row and both fields must belong to one note, or the next
    // save would write one note's text into another.
    EXPECT_EQ(window->SaveThisRecord(), idAt(window->NoteList(), row));
    EXPECT_EQ(window->edNote()->Text(), stored(window->SaveThisRecord(), "Note"));
    EXPECT_EQ(window->edDescription()->Text(), stored(window->SaveThisRecord(), "Description"));
    EXPECT_FALSE(Globals::DontAsk);

    // Had a leaving of the field come from disabling it, it would change
    // nothing: only the user's leaving of an enabled field counts.
    window->DisableNoteArea();
    const QString rowText = window->NoteList()->Cell(row, 0);
    window->edDescription_LostFocus(window->edDescription());
    EXPECT_EQ(window->NoteList()->Cell(row, 0), rowText);
    EXPECT_EQ(window->edDescription()->Text(), "");
}

TEST_F(NotesTest, ExportNoteWritesTheEditorsTextThroughTheSaveDialog)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "a/b", "stored");
    startProgram();
    // Differs from the stored text and has umlauts and a line break, so the file shows that the
    // editor's text is written, as UTF-8 and with the break kept.
    window->edNote()->setText("Grüße\nzweite Zeile");
    const QString target = home->path() + "/exported.txt";

    // These checks run inside ExportNote(), when the dialog would open. The returned path is the
    // one used, although its name is not the suggested one.
    SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog& dialog) {
        EXPECT_EQ(dialog.Title(), "Saving the text data as text");
        EXPECT_EQ(dialog.SuggestedFileName(), "a-b.txt") << "a slash would name a folder";
        EXPECT_EQ(dialog.InitialDirectory(), SpecialFolder::Documents());
        EXPECT_EQ(dialog.Filter().size(), 1);
        EXPECT_EQ(dialog.Filter().value(0).Name(), "text/plain");
        return FolderItem(target);
    });
    window->ExportNote();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "Grüße\nzweite Zeile");

    // Cancel: nothing written, nothing said.
    SaveAsDialog::setAnswerForTesting([](const SaveAsDialog&) { return FolderItem(); });
    window->ExportNote();

    // A folder that does not exist.
    SaveAsDialog::setAnswerForTesting(
        [&](const SaveAsDialog&) { return FolderItem(home->path() + "/missing/out.txt"); });
    ModalTestHook::expect(message("Unable to export the text to file."));
    window->ExportNote();
    // The answer is set on the class and refers to this test's own variables, so it is taken off
    // before they go.
    SaveAsDialog::setAnswerForTesting(nullptr);
}

// The text is taken when the export is asked for: another note shown in the
// editor by the time the dialog answers is not what the file gets.
TEST_F(NotesTest, ExportNoteWritesTheTextShownWhenItWasAsked)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "A", "A text");
    addNote(cat, "B", "B text");
    startProgram();
    Listbox* notes = window->NoteList();
    ASSERT_EQ(window->edNote()->Text(), "A text");
    const QString target = home->path() + "/exported.txt";
    SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog& dialog) {
        EXPECT_EQ(dialog.SuggestedFileName(), "A.txt");
        // Changes the shown note while the dialog is up, so the editor already holds "B text" when
        // the path is returned.
        notes->setListIndex(rowOf(notes, "B"));
        window->DisplayNote(notes->ListIndex(), false);
        EXPECT_EQ(window->edNote()->Text(), "B text");
        return FolderItem(target);
    });
    window->ExportNote();
    SaveAsDialog::setAnswerForTesting(nullptr);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "A text");
}

// A note whose secure code was not given shows no text: there is nothing
// to export, and no dialog comes up (the editor would hold another note's
// text, or none).
TEST_F(NotesTest, ExportNoteOfAHiddenNoteDoesNothing)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "A", "A text");
    addNote(cat, "Secret", "secret text", "1234");
    startProgram();
    Listbox* notes = window->NoteList();
    notes->setListIndex(rowOf(notes, "Secret"));
    window->DisplayNote(notes->ListIndex(), true);
    // Makes sure the locked note's text really is hidden; with a visible text the checks below
    // would not be about a hidden note.
    ASSERT_FALSE(window->edNote()->Visible());
    bool asked = false;
    SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog&) {
        asked = true;
        return FolderItem(home->path() + "/exported.txt");
    });
    window->ExportNote();
    SaveAsDialog::setAnswerForTesting(nullptr);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(QFile::exists(home->path() + "/exported.txt"));
    EXPECT_TRUE(ModalTestHook::shownWindows().empty());
}

// Through Qt's own dialog, which reads double quotes in its name field as a
// list of names: the file written is the one the field shows, and a file
// named by the quoted part stays as it was.
TEST_F(NotesTest, ExportNoteWritesTheFileTheDialogShowsQuotesIncluded)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, R"(Notes on "Hamlet" act 1)", "To be, or not to be");
    startProgram();
    const QDir documents(SpecialFolder::Documents().AbsolutePath());
    ASSERT_TRUE(documents.mkpath("."));
    auto contents = [&documents](const QString& name) {
        QFile file(documents.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<missing>";
    };
    // Named by the quoted part of the description: the file that would be hit if the name field
    // were read as a list of quoted names.
    QFile decoy(documents.filePath("Hamlet"));
    ASSERT_TRUE(decoy.open(QIODevice::WriteOnly));
    decoy.write("someone else's file");
    decoy.close();

    // A user who answers Yes to whatever the dialog asks.
    bwtest::SaveDialogSeen seen;
    bwtest::answerRealSaveDialog(&seen, {}, true);
    window->ExportNote();
    EXPECT_EQ(seen.proposed, R"(Notes on "Hamlet" act 1.txt)");
    EXPECT_EQ(seen.questions, QStringList()) << "nothing to replace";
    EXPECT_FALSE(seen.leftOpen);
    EXPECT_EQ(contents("Hamlet"), "someone else's file");
    EXPECT_EQ(contents(R"(Notes on "Hamlet" act 1.txt)"), "To be, or not to be");
    // The full listing, hidden files included, rules out a third file under some other name.
    EXPECT_EQ(documents.entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Hamlet", R"(Notes on "Hamlet" act 1.txt)"}));
}

TEST_F(NotesTest, ExportNoteProposesTheDescriptionWithEveryControlCharacterAsADash)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan", "text");
    startProgram();
    struct Case {
        const char* name;
        QString description;
        QString proposed;
    };
    // Each character is replaced on its own, without merging, so seven controls in a row give
    // seven dashes. The samples come from 0 to 0x1F, 0x7F and the C1 controls up to 0x9F; the
    // no-break space, 0xA0, lies just past them and stays. An empty description leaves the bare
    // ending.
    const std::vector<Case> cases = {
        {"slash", "a/b", "a-b.txt"},
        {"NUL", QString("nul") + QChar(0) + "x", "nul-x.txt"},
        {"line feed", "two\nlines", "two-lines.txt"},
        {"carriage return", "old\rmac", "old-mac.txt"},
        {"tab", "tab\there", "tab-here.txt"},
        {"every other C0 control", "\x01\x07\x08\x0B\x0C\x1B\x1F", "-------.txt"},
        {"DEL", "del\x7F", "del-.txt"},
        {"C1 controls", QStringLiteral("next\u0085line\u009F"), "next-line-.txt"},
        {"no-break space and letters stay", QStringLiteral("Gr\u00FC\u00DFe\u00A0a b"),
         QStringLiteral("Gr\u00FC\u00DFe\u00A0a b.txt")},
        {"punctuation stays", "a:b*c?.d", "a:b*c?.d.txt"},
        {"empty", "", ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->edDescription()->setText(c.description);
        // Had the field itself dropped or changed a control character, the case would say nothing
        // about the export.
        ASSERT_EQ(window->edDescription()->Text(), c.description);
        // Fresh in each pass, so a dialog that does not open leaves it empty and fails the
        // comparison.
        QString proposed;
        SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog& dialog) {
            proposed = dialog.SuggestedFileName();
            return FolderItem();
        });
        window->ExportNote();
        EXPECT_EQ(proposed, c.proposed);
    }
    SaveAsDialog::setAnswerForTesting(nullptr);
}
