/*
 * Sends the main window's commands as a user would, through menu items, toolbar buttons and Ctrl+W
 * or Ctrl+M, then checks the window, the clipboard, the database and the addresses opened. A test
 * calls start() before its first command, which fills a database, starts the program and shows one
 * known note. A modal dialog holds up the command that opens it, so its answer is queued with
 * ModalTestHook::expect first; the answer checks the dialog and pushes a button in it. The save
 * dialog gets its answer from a test function instead, and OpenedUrls catches what would go to the
 * desktop.
 */
#include "mainwindow/MainWindow.h"

#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/CategoryWindow.h"
#include "dialogs/MoveToWindow.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/controls/ToolButton.h"
#include "framework/database/SQLDatabase.h"
#include "framework/files/FolderItem.h"
#include "framework/platform/SaveAsDialog.h"
#include "mainwindow/Toolbar1.h"
#include "security/ChangeMasterWindow.h"
#include "security/RemoveMasterWindow.h"
#include "support/DatabaseFixture.h"
#include "support/NotesProgram.h"
#include "version.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QUrl>

#include "support/QtPrinters.h"

using bwtest::NotesProgramTest;

namespace {

// Stands in for the desktop: records the addresses it is asked to open, so
// that no browser or viewer starts.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name, so open must stay a slot that takes a QUrl. A scheme left
    // out of this list would reach the real desktop.
    OpenedUrls()
    {
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The registration holds for the whole process, so the same three schemes are released here
    // and later tests get the desktop's normal handling back.
    ~OpenedUrls() override
    {
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // Kept in the order of the requests, which the help test relies on when it reads them by
    // index.
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// Builds the answer to one modal dialog: it checks the dialog's class, runs the optional check,
// then pushes the named button. The closure keeps the two char pointers without copying the text,
// so callers must pass strings that outlive it, such as literals.
ModalTestHook::Action windowOf(const char* className, const char* button,
                               std::function<void(Window*)> check = {})
{
    return [className, button, check](Window* window) {
        EXPECT_STREQ(window->metaObject()->className(), className);
        if (check)
            check(window);
        auto* b = qobject_cast<PushButton*>(window->controlNamed(button));
        // A failed ASSERT leaves this closure, not the test that queued it, and the button is then
        // not pushed.
        ASSERT_NE(b, nullptr) << button;
        b->Push();
    };
}

// Gives the tests a shared starting point. The ids returned while the data is added let them ask
// the database about one category.
class MainWindowCommandsTest : public NotesProgramTest {
protected:
    // "Home" (notes "apple pie", "bread") and "Work" (note "plan"); "Home"
    // selected with "apple pie" shown.
    void start()
    {
        makeDatabase();
        homeId = addCategory("Home");
        workId = addCategory("Work");
        addNote(homeId, "apple pie", "hello world");
        addNote(homeId, "bread", "flour water");
        addNote(workId, "plan", "");
        startProgram();
        // The delete cases expect a confirmation question, so the preference is set here and not
        // left to a default.
        SupPrefs::PutPref("ConfirmDelete", "True");
        // Found by name, so that the test does not depend on where the list puts the category.
        window->CatList()->setListIndex(rowOf(window->CatList(), "Home"));
        window->NoteList()->setListIndex(0);
        window->DisplayNote(0, false);
        // Makes sure the note's text has arrived before a command acts on it. A failure here ends
        // start() but not the calling test.
        ASSERT_EQ(window->edNote()->Text(), "hello world");
    }

    qint64 homeId = -1, workId = -1;
};

} // namespace

// The answers decline or cancel, so nothing is deleted or renamed and each later case still finds
// "Home" and "apple pie" selected.
TEST_F(MainWindowCommandsTest, MenuItemsReachTheirCommands)
{
    struct Case {
        const char* item;
        ModalTestHook::Action answer;
    };
    // Creating and renaming open the same class of dialog; the name already in the field tells
    // them apart, empty for a new category and "Home" for a rename. The name is captured by value
    // because the check runs after this lambda has returned.
    const auto categoryDialog = [](const QString& name) {
        return windowOf("CategoryWindow", "btnCancel", [name](Window* w) {
            EXPECT_EQ(qobject_cast<CategoryWindow*>(w)->edCategoryName()->Text(), name);
        });
    };
    // The word count of 2 comes from the note's text, "hello world", while the message quotes its
    // description.
    const std::vector<Case> cases = {
        {"miCreateCat", categoryDialog("")},
        {"miRenameCat", categoryDialog("Home")},
        {"miDeleteCat", question("Are you sure you want to delete the category \"Home\"?", false)},
        {"miDeleteNote",
         question("Are you sure you want to delete the note \"apple pie\"?", false)},
        {"miMoveNote", windowOf("MoveToWindow", "btnCancel")},
        {"NotesWordcount", message("There are 2 word(s) in the note \"apple pie\"")},
        {"miSetMaster", windowOf("ChangeMasterWindow", "btnCancel")},
        {"miRemoveMaster", windowOf("RemoveMasterWindow", "btnCancel")},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ModalTestHook::expect(c.answer);
        EXPECT_TRUE(window->dispatchMenuItem(c.item));
        // Shows that the dialog really came up: an item that was accepted but did nothing would
        // leave its answer in the queue.
        EXPECT_EQ(ModalTestHook::pendingActions(), 0);
    }
}

// The steps build on one another: the saved text is what identifies the duplicate in the next
// query.
TEST_F(MainWindowCommandsTest, NoteMenuItemsChangeTheNotes)
{
    start();
    window->edNote()->setText("saved by the menu");
    window->dispatchMenuItem("miSaveNote");
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'apple pie'"),
              "saved by the menu");

    window->dispatchMenuItem("miDuplicateNote");
    // Counts by text, so the check holds whatever description the copy is given.
    EXPECT_EQ(storedValue("SELECT count(*) FROM Notes WHERE Note = 'saved by the menu'"), "2");

    // Taken after the duplication, so "Home" has three notes here: two from start() and the copy.
    // Creating one must bring both the list and the database to four.
    const int rows = window->NoteList()->ListCount();
    window->dispatchMenuItem("miCreateNote");
    EXPECT_EQ(window->NoteList()->ListCount(), rows + 1);
    EXPECT_EQ(storedNotes(homeId).size(), rows + 1);
}

// The editor and the database hold different texts when the export runs, so the file's content
// shows which of them was written.
TEST_F(MainWindowCommandsTest, ExportItemWritesTheShownNoteWithoutSavingIt)
{
    start();
    window->edNote()->setText("edited, not saved");
    const QString target = home->path() + "/apple pie.txt";
    QString proposed;
    // Stands in for the user's choice in the save dialog: it notes the proposed name and returns a
    // path in the test's own directory.
    SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog& dialog) {
        proposed = dialog.SuggestedFileName();
        return FolderItem(target);
    });
    window->dispatchMenuItem("miExportNote");
    // The answer refers to local variables of this test, so it must be removed before they go out
    // of scope.
    SaveAsDialog::setAnswerForTesting(nullptr);

    EXPECT_EQ(proposed, "apple pie.txt");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the item never reached the export";
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "edited, not saved");
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'apple pie'"), "hello world");
}

TEST_F(MainWindowCommandsTest, HelpItemsOpenTheManualAndTheMakersAddress)
{
    start();
    OpenedUrls opened;
    window->dispatchMenuItem("miWebsite");
    window->dispatchMenuItem("miUsersGuide");
    // Has to be fatal, since the lines below index both entries.
    ASSERT_EQ(opened.urls.size(), 2);
    // The address is a bare host name; the browser gets it over https.
    const QString web = QString::fromUtf8(BuildInfo::WebsiteURL);
    EXPECT_FALSE(web.isEmpty());
    EXPECT_EQ(opened.urls[0].toString(), "https://" + web);
    // Compares just the end of the path, because the part before it depends on where the program
    // is installed or built.
    EXPECT_TRUE(opened.urls[1].toLocalFile().endsWith("/Resources/help.pdf"))
        << opened.urls[1].toString().toStdString();
}

// Both keys have two meanings: with a note selected they run the menu item, and with none selected
// the item is disabled and the key hides the window.
TEST_F(MainWindowCommandsTest, CtrlWAndCtrlMRunTheirItemsOrHideTheWindow)
{
    struct Case {
        const char* name;
        Qt::Key key;
        bool noteSelected;
        bool hides;
    };
    const std::vector<Case> cases = {
        {"word count enabled", Qt::Key_W, true, false},
        {"move enabled", Qt::Key_M, true, false},
        {"word count disabled", Qt::Key_W, false, true},
        {"move disabled", Qt::Key_M, false, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that hides the window leaves it hidden for the next one, so it is shown again
        // before the key is sent.
        window->Show();
        ASSERT_TRUE(window->Visible());
        // Row -1 clears the selection, which disables both items. The other branch selects a row
        // again only when none is selected.
        if (!c.noteSelected)
            window->NoteList()->setListIndex(-1);
        else if (window->NoteList()->ListIndex() < 0)
            window->NoteList()->setListIndex(0);
        // No answer is queued for the hiding cases, as no dialog is due there.
        if (!c.hides) {
            if (c.key == Qt::Key_W)
                ModalTestHook::expect(message("There are 2 word(s) in the note \"apple pie\""));
            else
                ModalTestHook::expect(windowOf("MoveToWindow", "btnCancel"));
        }
        window->NoteList()->SetFocus();
        QTest::keyClick(window->NoteList()->widget(), c.key, Qt::ControlModifier);
        EXPECT_EQ(window->Visible(), !c.hides);
    }
}

// The New Note button serves as a marker: it is disabled by hand although a category is selected,
// so a toolbar refresh turns it back on. Both dialogs are cancelled, so the refresh does not
// depend on a password being set.
TEST_F(MainWindowCommandsTest, SetMasterPasswordRefreshesTheToolbarAndRemoveDoesNot)
{
    start();
    ToolButton* note = window->Toolbar11()->btnNote();
    ASSERT_TRUE(note->Enabled()) << "a category is selected";

    note->setEnabled(false);
    ModalTestHook::expect(windowOf("RemoveMasterWindow", "btnCancel"));
    window->dispatchMenuItem("miRemoveMaster");
    EXPECT_FALSE(note->Enabled());

    // The button is still disabled from the step above, so being enabled afterwards must come from
    // this command.
    ModalTestHook::expect(windowOf("ChangeMasterWindow", "btnCancel"));
    window->dispatchMenuItem("miSetMaster");
    EXPECT_TRUE(note->Enabled());
}

// The description keeps the focus with its whole text selected, while the toolbar buttons work on
// the selection in the note. The same copy thus gives different text by button and by menu.
TEST_F(MainWindowCommandsTest, ToolbarEditingActsOnTheNoteAndTheEditMenuOnTheFocusedField)
{
    start();
    undoEditFieldClass* editor = window->edNote();
    TextArea* description = window->edDescription();
    Toolbar1* bar = window->Toolbar11();
    QClipboard* clipboard = QApplication::clipboard();
    // Qt gives keyboard focus to a widget in the active window, and HasFocus() at the end depends
    // on it.
    QApplication::setActiveWindow(window->widget());
    description->SetFocus();
    description->SelectAll();
    auto push = [](ToolButton* button) {
        // Whatever the enabling says: the command itself is under test.
        button->setEnabled(true);
        button->Push();
    };

    // A marker text: if Cut or Copy wrote to the clipboard without a selection, it would be gone.
    clipboard->setText("before");
    editor->setSelStart(0);
    editor->setSelLength(0);
    push(bar->btnCut());
    push(bar->btnCopy());
    EXPECT_EQ(clipboard->text(), "before") << "no selection in the note: nothing copied";
    EXPECT_EQ(editor->Text(), "hello world");

    // Five characters from position 6 of "hello world" are "world".
    editor->setSelStart(6);
    editor->setSelLength(5);
    push(bar->btnCopy());
    EXPECT_EQ(clipboard->text(), "world");
    window->dispatchMenuItem("EditCopy");
    EXPECT_EQ(clipboard->text(), "apple pie") << "the Edit menu copies from the focused field";

    // Cleared so that the Modified() check below can be met by the cut alone.
    window->setModified(false);
    editor->setSelStart(0);
    editor->setSelLength(6);
    push(bar->btnCut());
    EXPECT_EQ(clipboard->text(), "hello ");
    EXPECT_EQ(editor->Text(), "world");
    EXPECT_TRUE(window->Modified());

    // Position 5 is the end of "world", so pasting "!" there gives "world!".
    editor->setSelStart(5);
    editor->setSelLength(0);
    clipboard->setText("!");
    push(bar->btnPaste());
    EXPECT_EQ(editor->Text(), "world!");
    EXPECT_EQ(description->Text(), "apple pie");
    EXPECT_TRUE(description->HasFocus());
}

// Starts with an empty clipboard, so Paste is disabled until the copy itself changes that.
TEST_F(MainWindowCommandsTest, PasteButtonIsReadyRightAfterTheCopyButton)
{
    start();
    undoEditFieldClass* editor = window->edNote();
    Toolbar1* bar = window->Toolbar11();
    QApplication::clipboard()->clear();
    editor->SetFocus();
    editor->setSelStart(0);
    editor->setSelLength(5);
    // Brings the buttons up to date with the new selection. It is not called again after the push,
    // so Paste must be enabled by the time Push() returns.
    window->ToolbarStatus();
    ASSERT_TRUE(bar->btnCopy()->Enabled());
    ASSERT_FALSE(bar->btnPaste()->Enabled()) << "nothing on the clipboard yet";

    bar->btnCopy()->Push();
    ASSERT_EQ(QApplication::clipboard()->text(), "hello");
    EXPECT_TRUE(bar->btnPaste()->Enabled()) << "the copied text can be pasted at once";
}

// "Home" is selected, yet the dialog must open with an empty name; afterwards "Home" must still be
// there beside the new category.
TEST_F(MainWindowCommandsTest, TheCategoryButtonAlwaysCreates)
{
    start();
    ModalTestHook::expect([](Window* window) {
        auto* dialog = qobject_cast<CategoryWindow*>(window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edCategoryName()->Text(), "");
        QTest::keyClicks(dialog->edCategoryName()->widget(), "Garden");
        dialog->btnSave()->Push();
    });
    window->Toolbar11()->btnCategory()->Push();
    EXPECT_EQ(storedCategories(), QStringList({"Garden", "Home", "Work"}));
}

TEST_F(MainWindowCommandsTest, ToolbarButtonsReachTheirCommands)
{
    struct Case {
        const char* name;
        // A pointer to the accessor, not to the button, because the table is built before start()
        // has created the window.
        ToolButton* (Toolbar1::*button)() const;
        ModalTestHook::Action answer;
    };
    const std::vector<Case> cases = {
        {"delete category", &Toolbar1::btnDelCat,
         question("Are you sure you want to delete the category \"Home\"?", false)},
        {"delete note", &Toolbar1::btnDelete,
         question("Are you sure you want to delete the note \"apple pie\"?", false)},
        {"move", &Toolbar1::btnMove, windowOf("MoveToWindow", "btnCancel")},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalTestHook::expect(c.answer);
        ToolButton* button = (window->Toolbar11()->*c.button)();
        // Here the enabling is part of the test, unlike in the editing test, which forces it.
        ASSERT_TRUE(button->Enabled());
        button->Push();
    }
    window->edNote()->setText("saved by the button");
    window->Toolbar11()->btnSave()->Push();
    EXPECT_EQ(storedValue("SELECT Note FROM Notes WHERE Description = 'apple pie'"),
              "saved by the button");
    // The refused deletions left the two notes of "Home" in place, so the new one makes three.
    const int rows = window->NoteList()->ListCount();
    window->Toolbar11()->btnNote()->Push();
    EXPECT_EQ(storedNotes(homeId).size(), rows + 1);
}

#include "MainWindowCommandsTest.moc"
