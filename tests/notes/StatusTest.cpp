/*
 * Drives the notes window as a user would and checks what it shows and stores: the position line,
 * word counts, enabled commands, list selection, secure-code prompts, focus moves, right-click
 * menus and dropped files. Each test first adds its categories and notes through the fixture, then
 * calls startProgram(), and from then on works through window. Tests that send real keys or
 * clicks, or look at pixels, also show the window and wait until it is active or exposed. Answers
 * to dialogs are queued in ModalTestHook before the action that opens them. Rows are mostly looked
 * up by note id, because their place depends on the sort order.
 */
#include "support/NotesProgram.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/Globals.h"
#include "core/SupPrefs.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/ToolButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/graphics/Graphics.h"
#include "framework/menus/MenuBar.h"
#include "framework/menus/MenuItem.h"
#include "framework/platform/SystemClipboard.h"
#include "framework/text/Date.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/Toolbar1.h"
#include "support/Mouse.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

using NotesTest = bwtest::NotesProgramTest;

TEST_F(NotesTest, ThePositionLineCountsLinesAndColumnsFromOne)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan");
    startProgram();
    // With the switch off the line ends at the column; it is turned on further down to get the
    // word total appended.
    Globals::WordCount = false;
    struct Case {
        QString text;
        // An offset in UTF-16 units from the start of the text, with a line break counting as one
        // unit.
        int caret;
        QString line;
    };
    // The column is one more than the characters between the last line break and the caret. In
    // "a😀\n𝐀b😀" the units are 1 + 2 + 1 for the first line and its break, then 2 for 𝐀, so caret 6
    // is column 2; b and the second emoji add 3 units but two characters, so caret 9 is column 4.
    // The long text is three runs of 8 characters in 11 units: caret 33 follows 24 characters,
    // column 25.
    const std::vector<Case> cases = {
        {"ab\ncd", 0, "Line 1 Col 1"}, {"ab\ncd", 2, "Line 1 Col 3"}, {"ab\ncd", 3, "Line 2 Col 1"},
        {"ab\ncd", 5, "Line 2 Col 3"}, {"ab\n", 3, "Line 2 Col 1"},   {"", 0, "Line 1 Col 1"},
        // Characters, not the editor's UTF-16 units: an emoji or a letter
        // outside the basic plane is one column.
        {"😀😀", 4, "Line 1 Col 3"},
        {"a😀\n𝐀b😀", 6, "Line 2 Col 2"},
        {"a😀\n𝐀b😀", 9, "Line 2 Col 4"},
        {"😀x🎉y𝐀z漢w😀x🎉y𝐀z漢w😀x🎉y𝐀z漢w", 33, "Line 1 Col 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " @ " + std::to_string(c.caret));
        window->edNote()->setText(c.text);
        // The caret is set after the text, since its offset has to lie within the new text.
        window->edNote()->setSelStart(c.caret);
        window->UpdatePos();
        EXPECT_EQ(window->stPos()->Text(), c.line);
    }
    Globals::WordCount = true;
    window->edNote()->setText("one two\nthree");
    // 13 is the end of the text: 7 units, the break, then 5 for "three", which gives column 6.
    window->edNote()->setSelStart(13);
    window->UpdatePos();
    EXPECT_EQ(window->stPos()->Text(), "Line 2 Col 6 Words 3");

    // No note selected, or none shown: empty whatever the switch says.
    window->NoteList()->setListIndex(-1);
    window->UpdatePos();
    EXPECT_EQ(window->stPos()->Text(), "");
    // A row is selected again before the note area is disabled, so the second empty result can't
    // come from a missing selection.
    window->NoteList()->setListIndex(0);
    window->DisableNoteArea();
    window->UpdatePos();
    EXPECT_EQ(window->stPos()->Text(), "");
}

// Within a line the count splits at single spaces, so the table pins some results that look odd:
// two spaces in a row enclose an empty word that counts ("a  b" is 3), spaces at the ends add
// nothing, and a tab joins its neighbours into one word.
TEST_F(NotesTest, OnlyTheSpaceSeparatesWords)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan");
    startProgram();
    // The values with line breaks fit a count taken line by line: "a b\n\nc" is 2 + 0 + 1 = 3, and
    // in "a\n \t\nb" the middle line holds only white space and adds nothing, which leaves 2.
    const std::vector<std::pair<QString, int>> cases = {
        {"", 0},     {"a b", 2},      {"a  b", 3},      {" a b ", 2}, {"   ", 0},
        {"a\tb", 1}, {"a b\n\nc", 3}, {"a\n \t\nb", 2}, {"one", 1},   {"x y z w", 4},
    };
    for (const auto& [text, words] : cases) {
        window->edNote()->setText(text);
        EXPECT_EQ(window->GetWordCount(), words) << text.toStdString();
    }
}

TEST_F(NotesTest, WordCountMessageNamesTheListedDescription)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Listed");
    startProgram();
    // The field now differs from the list row, so the message shows which of the two it takes the
    // name from.
    window->edDescription()->setText("typed but not saved");
    // The number has four digits so that the locale's digit grouping, where it has one, must
    // appear in the message. trimmed() drops the trailing space.
    window->edNote()->setText(QString("w ").repeated(1234).trimmed());
    ModalTestHook::expect(message(QString("There are ") + QLocale().toString(1234) +
                                  " word(s) in the note \"Listed\""));
    window->ShowWordCount();
    window->NoteList()->setListIndex(-1);
    window->ShowWordCount(); // nothing selected: no message
}

TEST_F(NotesTest, CommandsAreEnabledToMatchTheSelection)
{
    // One window state and the commands that must be enabled in it. A command from the full lists
    // below that is not named in a case must be disabled there.
    struct Expect {
        const char* name;
        std::function<void(MainWindow*)> arrange;
        QStringList enabledMenu;
        QStringList enabledButtons;
    };
    const QStringList allMenu = {"miRemoveMaster", "miCreateCat", "miRenameCat",     "miDeleteCat",
                                 "miCreateNote",   "miSaveNote",  "miDuplicateNote", "miDeleteNote",
                                 "miPrint",        "miFindNote",  "miExportNote",    "miMoveNote",
                                 "NotesWordcount"};
    const QStringList allButtons = {"btnNote", "btnSave",   "btnDelete", "btnFind", "btnPrint",
                                    "btnMove", "btnDelCat", "btnCut",    "btnCopy", "btnPaste"};
    // The cases run in order on one window and build on each other: the third selects the category
    // with notes, and the two after it rely on that category still being listed.
    const std::vector<Expect> cases = {
        {"no category selected",
         [](MainWindow* w) { w->CatList()->setListIndex(-1); },
         {"miCreateCat", "miFindNote"},
         {"btnFind"}},
        {"category with no notes",
         [](MainWindow* w) { w->CatList()->setListIndex(0); },
         {"miCreateCat", "miRenameCat", "miDeleteCat", "miCreateNote", "miFindNote"},
         {"btnNote", "btnFind", "btnDelCat"}},
        {"notes listed, none selected",
         [](MainWindow* w) {
             w->CatList()->setListIndex(1);
             // Only the row is deselected. Print shows the difference: its button goes by the note
             // still on view, while miPrint needs a selected row. Cut and Copy stay off because no
             // text is selected.
             w->NoteList()->setListIndex(-1);
         },
         {"miCreateCat", "miRenameCat", "miDeleteCat", "miCreateNote", "miFindNote"},
         // The first note is still shown in the editor.
         {"btnNote", "btnFind", "btnPrint", "btnDelCat", "btnPaste"}},
        {"several notes selected, text selected in the editor",
         [](MainWindow* w) {
             w->DisplayNote(0, false);
             w->NoteList()->setSelected(0, true);
             w->NoteList()->setSelected(1, true);
             // Cut and Copy need selected text, so this is what turns them on in this case.
             w->edNote()->SelectAll();
         },
         {"miCreateCat", "miRenameCat", "miDeleteCat", "miCreateNote", "miSaveNote",
          "miDuplicateNote", "miDeleteNote", "miPrint", "miFindNote", "miExportNote", "miMoveNote",
          "NotesWordcount"},
         {"btnNote", "btnSave", "btnDelete", "btnFind", "btnPrint", "btnMove", "btnDelCat",
          "btnCut", "btnCopy", "btnPaste"}},
        {"hidden locked note: no editing with text on the clipboard",
         [](MainWindow* w) {
             // "zz locked" sorts last of the three notes, so it is row 2.
             w->NoteList()->setListIndex(2);
             w->DisplayNote(2, true);
         },
         {"miCreateCat", "miRenameCat", "miDeleteCat", "miCreateNote", "miSaveNote",
          "miDuplicateNote", "miDeleteNote", "miPrint", "miFindNote", "miExportNote", "miMoveNote",
          "NotesWordcount"},
         {"btnNote", "btnSave", "btnDelete", "btnFind", "btnPrint", "btnMove", "btnDelCat"}},
    };
    addCategory("A empty");
    const qint64 cat = addCategory("B full");
    addNote(cat, "one", "some text");
    addNote(cat, "two", "more text");
    addNote(cat, "zz locked", "secret", "code");
    startProgram();
    // Without text on the clipboard a disabled Paste would prove nothing in the locked case.
    SystemClipboard().setText("on the clipboard");
    Toolbar1* bar = window->Toolbar11();
    auto button = [bar](const QString& name) -> ToolButton* {
        for (ToolButton* b :
             {bar->btnNote(), bar->btnSave(), bar->btnDelete(), bar->btnFind(), bar->btnPrint(),
              bar->btnMove(), bar->btnDelCat(), bar->btnCut(), bar->btnCopy(), bar->btnPaste()})
            if (b->Name() == name)
                return b;
        // A name that no button carries ends here, and the ASSERT_NE in the loop below reports it
        // before the pointer is used.
        return nullptr;
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(window);
        // Menus and tool buttons are refreshed by separate calls, so both are needed before the
        // checks.
        window->HandleMenuStatus();
        window->ToolbarStatus();
        for (const QString& name : allMenu) {
            MenuItem* item = window->FileMenu()->bar()->find(name);
            ASSERT_NE(item, nullptr) << name.toStdString();
            // The comparison works both ways: a command wrongly enabled fails just as one wrongly
            // disabled does.
            EXPECT_EQ(item->Enabled(), c.enabledMenu.contains(name)) << name.toStdString();
        }
        for (const QString& name : allButtons) {
            ToolButton* b = button(name);
            ASSERT_NE(b, nullptr) << name.toStdString();
            EXPECT_EQ(b->Enabled(), c.enabledButtons.contains(name)) << name.toStdString();
        }
    }
    // A master password enables its removal.
    ASSERT_TRUE(db()->ChangeKey("pw"));
    // None of the cases above lists miRemoveMaster as enabled, so it was off until the key was
    // set; the menu is refreshed to take the new key into account.
    window->HandleMenuStatus();
    EXPECT_TRUE(window->miRemoveMaster()->Enabled());
}

TEST_F(NotesTest, TypeAheadSelectsByFirstLetterOrDigit)
{
    const qint64 cat = addCategory("Work");
    for (const char* description : {"apple", "Banana", "bread", "3 kings", "Yak", "zebra"})
        addNote(cat, description);
    startProgram();
    Listbox* notes = window->NoteList();
    // Sorted: 3 kings, apple, Banana, bread, Yak, zebra.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int startRow;
        int expectedRow;
    };
    // Matching ignores case and takes the first row that fits: B finds Banana at row 2, not bread
    // at row 3. A from row 3 goes back to row 1, so the search is not limited to rows below the
    // selection. Yak and zebra are in the list so that Y and Z would have something to find if
    // they were taken as type-ahead keys.
    const std::vector<Case> cases = {
        {"lower-case letter", Qt::Key_B, Qt::NoModifier, 0, 2},
        {"with Shift", Qt::Key_B, Qt::ShiftModifier, 0, 2},
        {"first of several", Qt::Key_A, Qt::NoModifier, 3, 1},
        {"digit", Qt::Key_3, Qt::NoModifier, 2, 0},
        {"no match keeps the selection", Qt::Key_Q, Qt::NoModifier, 2, 2},
        {"Y is not a type-ahead key", Qt::Key_Y, Qt::NoModifier, 0, 0},
        {"Z is not a type-ahead key", Qt::Key_Z, Qt::NoModifier, 0, 0},
        {"arrows are taken", Qt::Key_Down, Qt::NoModifier, 1, 1},
        {"Ctrl goes to the menus", Qt::Key_B, Qt::ControlModifier, 0, 0},
    };
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    notes->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting row, so a selection left by the one before has no
        // effect.
        notes->setListIndex(c.startRow);
        QTest::keyClick(notes->widget(), Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(notes->ListIndex(), c.expectedRow);
    }

    // An empty list lets every key pass.
    window->CatList()->setListIndex(-1);
    // The handler is called directly because its return value is what matters: false means the key
    // was not taken, although "b" would have matched while the notes were listed.
    EXPECT_FALSE(window->NoteList_KeyDown(notes, "b"));
}

TEST_F(NotesTest, ClickingALockedNoteAsksForItsCodeFirst)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "a open", "open text");
    const qint64 locked = addNote(cat, "b locked", "secret text", "pin");
    startProgram();
    Listbox* notes = window->NoteList();
    // Starting the program must not put the locked text on view; otherwise finding it after the
    // click would say nothing about the code.
    ASSERT_FALSE(window->edNote()->Text() == "secret text");

    // A null string stands for a dialog closed without a code. The editor must then be hidden and
    // emptied, so that neither the locked text nor that of the note shown before stays in it.
    ModalTestHook::expect(secureCode(QString())); // cancelled
    notes->CellClick(rowOfId(notes, locked), 0, 1, 1);
    EXPECT_FALSE(window->edNote()->Visible());
    EXPECT_EQ(window->edNote()->Text(), "");

    // The earlier refusal is not remembered: a second click on the same row asks again, and the
    // right code shows the note.
    ModalTestHook::expect(secureCode("pin"));
    notes->CellClick(rowOfId(notes, locked), 0, 1, 1);
    EXPECT_TRUE(window->edNote()->Visible());
    EXPECT_EQ(window->edNote()->Text(), "secret text");
    // SaveThisRecord() gives the id of the note on view, which other tests here also use to tell
    // which note is shown.
    EXPECT_EQ(window->SaveThisRecord(), locked);
}

TEST_F(NotesTest, LeavingABlankDescriptionFillsInTheTimestamp)
{
    const qint64 cat = addCategory("Work");
    const qint64 shown = addNote(cat, "m shown", "text");
    const qint64 other = addNote(cat, "z other", "text");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    // The clock is fixed before the field is left, so the filled-in text can be compared exactly.
    // One-digit minutes and seconds show that the time is not padded with zeros: 09:05:03 becomes
    // 9:5:3.
    Date::setNowForTesting(QDateTime(QDate(2011, 7, 5), QTime(9, 5, 3)));
    Listbox* notes = window->NoteList();
    // The rest depends on the selected row and the note on view being different ones, so the note
    // shown at the start is checked before the selection moves.
    ASSERT_EQ(window->SaveThisRecord(), shown);
    notes->setListIndex(rowOfId(notes, other)); // type-ahead: selected, not shown

    window->edDescription()->SetFocus();
    // Spaces alone must count as blank, not just an empty field.
    window->edDescription()->setText("   ");
    // Moving the focus away is what sets off the fill-in and the save; no save is called here.
    window->edNote()->SetFocus();

    EXPECT_EQ(window->edDescription()->Text(), "Tue 5 Jul 2011 @ 9:5:3");
    EXPECT_EQ(stored(shown, "Description"), "Tue 5 Jul 2011 @ 9:5:3");
    EXPECT_EQ(notes->Cell(rowOfId(notes, shown), 0), "Tue 5 Jul 2011 @ 9:5:3");
    EXPECT_EQ(notes->Cell(rowOfId(notes, other), 0), "z other")
        << "the selected row is another note";
    EXPECT_EQ(rowOfId(notes, shown), 0) << "re-sorted";
    EXPECT_FALSE(window->Modified()) << "saved, and not marked again";
    EXPECT_FALSE(Globals::DontAsk);
}

TEST_F(NotesTest, TabAndReturnInTheDescriptionGoToTheEditor)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan", "text");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        // The previous key moved the focus to the editor, so it has to be put back for each round.
        window->edDescription()->SetFocus();
        QTest::keyClick(window->edDescription()->widget(), key);
        EXPECT_TRUE(window->edNote()->HasFocus()) << key;
    }
}

// A desktop can hand keys to the window before Qt counts it active again (a
// modal dialog just closed, no window manager to give the focus back): the
// handler's move of the focus must hold then too, or Tab goes on to the
// secure-code field and the note's text is typed in as its code.
TEST_F(NotesTest, TabInTheDescriptionGoesToTheEditorWhileTheWindowIsNotActive)
{
    const qint64 cat = addCategory("Work");
    addNote(cat, "Plan", "text");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    window->edDescription()->SetFocus();
    // This takes the application's focus away while the window remains visible, the state in which
    // the key is then sent.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::focusWidget(), nullptr);

    QTest::keyClick(window->edDescription()->widget(), Qt::Key_Tab);
    // A window remembers which of its children has the focus even while inactive, whereas the
    // application's own focus widget is null then. The check therefore asks the window and not
    // HasFocus().
    const QWidget* focus = window->widget()->focusWidget();
    const QWidget* editor = window->edNote()->widget();
    // The focus may sit on a widget inside the editor control, so a descendant counts as well.
    EXPECT_TRUE(focus == editor || editor->isAncestorOf(focus))
        << (focus ? focus->objectName().toStdString() : "no focus");
}

TEST_F(NotesTest, NoteRowsAlternateThePalettesTwoBaseColours)
{
    const qint64 cat = addCategory("Work");
    for (const char* description : {"a", "b", "c"})
        addNote(cat, description);
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    window->NoteList()->setListIndex(-1); // no highlight over the rows
    // The palette is asked for by class, since an application can give item views colours of their
    // own.
    const QPalette palette = QApplication::palette("QAbstractItemView");
    const QColor even = palette.color(QPalette::Base);
    const QColor odd = palette.color(QPalette::AlternateBase);
    ASSERT_NE(even.rgb(), odd.rgb()) << "the probe needs two different colours";

    auto* view = qobject_cast<QTreeWidget*>(window->NoteList()->widget());
    ASSERT_NE(view, nullptr);
    const QImage shot = view->viewport()->grab().toImage();
    // The grabbed image is in device pixels and the item rectangles in logical ones. At a ratio of
    // 2, a point at x = 100 is read at pixel 200.
    const qreal scale = shot.devicePixelRatio();
    for (int row = 0; row < 3; ++row) {
        const QRect rect = view->visualItemRect(view->topLevelItem(row));
        // The probe lies near the right end of the row, away from the short description, so that
        // it hits background and not a letter.
        const QPoint probe(int((rect.right() - 4) * scale), int(rect.center().y() * scale));
        EXPECT_EQ(QColor(shot.pixel(probe)).rgb(), (row % 2 == 0 ? even : odd).rgb()) << row;
    }
}

TEST_F(NotesTest, FilesDroppedOnTheEditorBecomeItsText)
{
    const qint64 cat = addCategory("Work");
    const qint64 note = addNote(cat, "Plan", "old");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));

    struct Case {
        const char* name;
        QString file;
        QByteArray bytes;
        QString expectedText;
    };
    // Order matters: the png is refused, so the editor must still hold "int x;" from the case
    // before. The first file's bytes are UTF-8, and its literal is split because the "e" would
    // otherwise be read as part of the hex escape. CRLF and a lone CR both become one line feed,
    // and the upper-case RTF extension is accepted like a lower-case one.
    const std::vector<Case> cases = {
        {"text with CRLF", "a.txt",
         "zeile eins\r\nGr\xc3\xbc\xc3\x9f"
         "e\r\n",
         "zeile eins\nGrüße\n"},
        {"rtf markup kept", "b.RTF", "{\\rtf1 hi}\r", "{\\rtf1 hi}\n"},
        {"another plain-text extension", "c.cpp", "int x;", "int x;"},
        {"not a type the editor takes", "d.png", "PNG", "int x;"},
    };
    QWidget* target = window->edNote()->inputWidgets().last();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = home->path() + "/" + c.file;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The URL is offered as plain text too, so an editor that took the drop as text would
        // insert the path. The check for "file:" below catches that.
        data.setText(QUrl::fromLocalFile(path).toString());
        const QPoint at(10, 10);
        // The drag has to enter the widget before anything is dropped on it, as in a real drag;
        // sendEvent delivers both at once, without waiting for the event loop.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(window->edNote()->Text(), c.expectedText);
        EXPECT_FALSE(window->edNote()->Text().contains("file:"));
    }
    // The text is compared with the database after an explicit save, so that the stored note is
    // checked as well as the editor.
    window->SaveNote();
    EXPECT_EQ(stored(note, "Note"), "int x;");

    // With no note row selected the file goes into a new note.
    window->NoteList()->setListIndex(-1);
    const QString path = home->path() + "/new.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("dropped into a new note");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The new note is already in the database at this point, before SaveNote() is called for it.
    ASSERT_EQ(storedCount(), 2);
    EXPECT_NE(window->SaveThisRecord(), note);
    EXPECT_EQ(window->edNote()->Text(), "dropped into a new note");
    window->SaveNote();
    EXPECT_EQ(stored(window->SaveThisRecord(), "Note"), "dropped into a new note");
    // The first note must keep its text, although it was the one shown before the drop.
    EXPECT_EQ(stored(note, "Note"), "int x;");
}

TEST_F(NotesTest, ARightClickPopsUpTheControlsMenuAndChangesNothingByItself)
{
    const qint64 cat = addCategory("Work");
    addCategory("Home");
    for (const char* description : {"a", "b", "c"})
        addNote(cat, description, "text");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    // There are two categories, so the one with the notes is selected explicitly; row 1 of its
    // three notes is then selected.
    window->LoadCats(rowOfId(window->CatList(), cat));
    window->NoteList()->setListIndex(1);

    struct Case {
        const char* name;
        Control* control;
        MenuItem* menu;
    };
    const std::vector<Case> cases = {
        {"note list", window->NoteList(), window->miNotes()},
        {"category list", window->CatList(), window->CategoryMenu()},
        {"editor", window->edNote(), window->EditMenu()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuItem* popped = nullptr;
        // Stands in for the real pop-up, which would wait for the user, and records which menu was
        // asked for.
        MenuItem::setPopUpAnswerForTesting([&](MenuItem* menu) {
            popped = menu;
            return nullptr; // closed without a choice
        });
        // On the last row of a list, away from the selected one.
        QPoint at(20, 20);
        // The two lists are tree widgets and take this branch; the editor is not, and is clicked
        // at the fixed point.
        if (auto* view = qobject_cast<QTreeWidget*>(c.control->widget())) {
            const QRect rect =
                view->visualItemRect(view->topLevelItem(view->topLevelItemCount() - 1));
            // Item rectangles are relative to the viewport, while the click is given in the
            // control's own coordinates, so the header and frame have to be added.
            at = view->viewport()->mapTo(view, rect.center());
        }
        const int catRow = window->CatList()->ListIndex();
        bwtest::mouseClick(c.control, at.x(), at.y(), Qt::NoModifier, Qt::RightButton);
        EXPECT_EQ(popped, c.menu);
        EXPECT_EQ(window->CatList()->ListIndex(), catRow);
        EXPECT_EQ(window->NoteList()->ListIndex(), 1);
        // Row 2 was clicked while row 1 was selected: the click may neither move the selection nor
        // add to it.
        EXPECT_EQ(window->NoteList()->SelCount(), 1);
        EXPECT_EQ(storedCount(), 3);
    }
    // The hook refers to a local variable of the loop above, so it must not outlive this test.
    MenuItem::setPopUpAnswerForTesting(nullptr);
}

TEST_F(NotesTest, AClickedRowIsSelectedAfterItsCodeWasAsked)
{
    const qint64 cat = addCategory("Work");
    const qint64 open = addNote(cat, "a open", "open text");
    const qint64 locked = addNote(cat, "b locked", "secret text", "pin");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    Listbox* notes = window->NoteList();
    auto* view = qobject_cast<QTreeWidget*>(notes->widget());
    ASSERT_NE(view, nullptr);
    // Clicks the middle of the note's row with real mouse events, so the list's own handling of
    // the press runs along with the handler.
    auto clickRow = [&](qint64 id) {
        const QRect rect = view->visualItemRect(view->topLevelItem(rowOfId(notes, id)));
        const QPoint at = view->viewport()->mapTo(view, rect.center());
        bwtest::mouseClick(notes, at.x(), at.y());
    };

    ModalTestHook::expect(secureCode("pin"));
    clickRow(locked);
    // Showing the note is not enough: the selection must also arrive at the clicked row once the
    // dialog has closed.
    EXPECT_EQ(notes->ListIndex(), rowOfId(notes, locked));
    EXPECT_EQ(window->SaveThisRecord(), locked);
    EXPECT_EQ(window->edNote()->Text(), "secret text");

    clickRow(open);
    EXPECT_EQ(notes->ListIndex(), rowOfId(notes, open));
    EXPECT_EQ(window->edNote()->Text(), "open text");
}

// The list leaves a press that asked for a secure code to the handler; the
// modifiers held must count as they would on any other row.
TEST_F(NotesTest, AClickOnALockedNoteKeepsItsModifiersAfterItsCodeWasAsked)
{
    const qint64 cat = addCategory("Work");
    const qint64 a = addNote(cat, "a", "text a");
    const qint64 b = addNote(cat, "b", "text b");
    const qint64 c = addNote(cat, "c locked", "secret", "pin");
    const qint64 d = addNote(cat, "d", "text d");
    const qint64 e = addNote(cat, "e", "text e");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->widget()));
    Listbox* notes = window->NoteList();
    auto* view = qobject_cast<QTreeWidget*>(notes->widget());
    ASSERT_NE(view, nullptr);
    // An answer is queued for each click on the locked note, even when that note is already on
    // view. The count of pending actions must then be 0, which shows that the code was really
    // asked for every time.
    auto click = [&](qint64 id, Qt::KeyboardModifiers modifiers) {
        const QRect rect = view->visualItemRect(view->topLevelItem(rowOfId(notes, id)));
        const QPoint at = view->viewport()->mapTo(view, rect.center());
        if (id == c)
            ModalTestHook::expect(secureCode("pin"));
        bwtest::mouseClick(notes, at.x(), at.y(), modifiers);
        EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    };
    // Ids are collected from the top row down, so the expected lists below are in sort order, not
    // in the order of the clicks.
    auto selectedIds = [&] {
        QList<qint64> ids;
        for (int row = 0; row < notes->ListCount(); ++row)
            if (notes->Selected(row))
                ids << idAt(notes, row);
        return ids;
    };

    struct Click {
        qint64 id;
        Qt::KeyboardModifiers modifiers;
    };
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Case {
        const char* name;
        std::vector<Click> clicks; // the last on the locked note
        QList<qint64> selected;
    };
    // Each case begins with a plain click, which clears what the last one left selected. In the
    // first Shift case the Ctrl click on e makes row 4 the starting point, so Shift on c at row 2
    // selects rows 2 to 4, and a stays selected: {a, c, d, e}. Ctrl on the single selected row
    // changes nothing, so the list is not left without a selection.
    const std::vector<Case> cases = {
        {"Ctrl adds it", {{a, plain}, {e, ctrl}, {c, ctrl}}, {a, c, e}},
        {"Ctrl again takes it out", {{a, plain}, {e, ctrl}, {c, ctrl}, {c, ctrl}}, {a, e}},
        {"Shift extends from the last row clicked", {{a, plain}, {e, ctrl}, {c, shift}},
         {a, c, d, e}},
        {"Shift extends downwards", {{a, plain}, {c, shift}}, {a, b, c}},
        {"a plain click selects it alone", {{a, plain}, {e, ctrl}, {c, plain}}, {c}},
        {"Ctrl leaves the only selected row selected", {{c, plain}, {c, ctrl}}, {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const Click& clicked : k.clicks)
            click(clicked.id, clicked.modifiers);
        EXPECT_EQ(selectedIds(), k.selected);
        EXPECT_EQ(window->SaveThisRecord(), c) << "the clicked note is shown all the same";
    }
}

TEST_F(NotesTest, AFileDroppedOnAnEmptyCategoryBecomesItsFirstNote)
{
    addCategory("Empty");
    startProgram();
    window->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
    ASSERT_EQ(window->CatList()->ListIndex(), 0);
    // The editor is disabled while no note is shown, so the drop has to be taken by a widget
    // behind it.
    ASSERT_FALSE(window->edNote()->Enabled());

    const QString path = home->path() + "/first.txt";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("the first note\r\n");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Delivered as the window system does: to the widget under the pointer
    // that takes drops, here the window's content behind the disabled editor.
    QWidget* top = window->widget();
    // The point is chosen inside the editor's area but expressed in window coordinates, because
    // childAt() searches from the window.
    const QPoint at = window->edNote()->widget()->mapTo(top, QPoint(30, 30));
    QWidget* target = top->childAt(at);
    // Climbs from the widget under the pointer to the nearest one that accepts drops; if there is
    // none, target ends as null and the assertion stops the test.
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    ASSERT_NE(target, nullptr);
    // Drop events carry positions relative to the widget that receives them, so the point is
    // converted once more.
    const QPoint local = target->mapFrom(top, at);
    QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);

    // The drop itself creates the note, before any save is asked for.
    ASSERT_EQ(storedCount(), 1);
    EXPECT_EQ(window->edNote()->Text(), "the first note\n");
    window->SaveNote();
    EXPECT_EQ(stored(window->SaveThisRecord(), "Note"), "the first note\n");
}

// A start (or any reload of the categories) that selects no category raises
// no change of the list, and nothing else refreshes the tool buttons: Find
// stayed disabled with every category listed until one was clicked.
TEST_F(NotesTest, TheToolbarFollowsACategoryReloadThatSelectsNothing)
{
    addCategory("Home");
    addCategory("Work");
    // Stored before the start, because the category to select is read from this preference while
    // the program loads.
    SupPrefs::PutPref("CIdx", "-1");
    startProgram();
    ASSERT_EQ(window->CatList()->ListIndex(), -1);
    // Find needs no selected category, whereas a new note and deleting a category do, so the
    // buttons must differ here without any refresh being called by the test.
    EXPECT_TRUE(window->Toolbar11()->btnFind()->Enabled()) << "two categories are listed";
    EXPECT_FALSE(window->Toolbar11()->btnNote()->Enabled()) << "no category is selected";
    EXPECT_FALSE(window->Toolbar11()->btnDelCat()->Enabled());
}
