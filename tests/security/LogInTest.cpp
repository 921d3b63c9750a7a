/*
 * Drives the master password prompt through whole program starts and re-locks, then checks the
 * windows, the lists, the stored preferences and the database key. Each test queues its answers
 * with ModalTestHook::expect before the call that opens the windows, because that call comes back
 * only once they have been answered; the answers are used in the order they were queued. The first
 * tests go through startProgram, the later ones lock a running program and re-open it. The last
 * ones run the re-lock from inside the answer to another modal window, then process events to see
 * when the lists are filled.
 */
#include "SecurityFixture.h"

#include "core/App.h"
#include "core/SupPrefs.h"
#include "framework/controls/CheckBox.h"
#include "framework/controls/Label.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "mainwindow/MainWindow.h"
#include "security/ChangeMasterWindow.h"
#include "security/LogInWindow.h"
#include "controls/undoEditFieldClass.h"
#include "dialogs/FindWindow.h"
#include "framework/files/FolderItem.h"
#include "framework/platform/SaveAsDialog.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "support/Accessibility.h"
#include "support/Pdf.h"

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QTest>

namespace {

const QString UnlockPrompt = "Enter master password to unlock the database:";
const QString NewDatabasePrompt = "Enter a master password for the new database, do not forget it!";

// EXPECT_NE is used because an ASSERT cannot stand in a function that returns a value. A wrong
// window is therefore reported and null is returned, so callers must check the result before using
// it.
LogInWindow* prompt(Window* window)
{
    auto* p = qobject_cast<LogInWindow*>(window);
    EXPECT_NE(p, nullptr) << "expected the master password prompt, got "
                          << window->metaObject()->className();
    return p;
}

ModalTestHook::Action enter(const QString& text)
{
    // The text is captured by value, since the action runs long after enter has returned.
    return [text](Window* window) {
        if (LogInWindow* p = prompt(window)) {
            EXPECT_EQ(p->edPassword()->Text(), "") << "each prompt starts empty";
            p->edPassword()->setText(text);
            p->btnOk()->Push();
        }
    };
}

// Pushing this button ends the process, so the action is queued only inside EXPECT_EXIT, where a
// child process takes the exit.
ModalTestHook::Action quitPrompt()
{
    return [](Window* window) {
        if (LogInWindow* p = prompt(window))
            p->btnCancel()->Push();
    };
}

} // namespace

// Three attempts need five queued actions, with a message after each failed one. "wrong" fails,
// "open Sesame" fails on the case of one letter, and "  Open Sesame \t" passes once the blanks
// around it are dropped.
TEST_F(SecurityTest, StartUp_EncryptedFileOpensOnlyWithTheExactPasswordTrimmed)
{
    makeKeptDatabase("Open Sesame");
    ModalTestHook::expect([](Window* window) {
        LogInWindow* p = prompt(window);
        // A failed ASSERT leaves only this action, not the whole test; it keeps the null pointer
        // from being used below.
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(MainWindow::instance()->Visible()) << "the main window waits for the password";
        EXPECT_EQ(p->StaticText1()->Text(), UnlockPrompt);
        EXPECT_EQ(window->widget()->focusWidget(), p->edPassword()->widget());
        EXPECT_TRUE(p->edPassword()->Password());
        p->edPassword()->setText("wrong");
        p->btnOk()->Push();
    });
    ModalTestHook::expect(message("You entered an incorrect password.", "NotifyBoxWindow"));
    ModalTestHook::expect(enter("open Sesame"));
    ModalTestHook::expect(message("You entered an incorrect password.", "NotifyBoxWindow"));
    ModalTestHook::expect(enter("  Open Sesame \t"));

    App* app = startProgram();

    // The key kept is the trimmed text, not the entry as typed with its blanks.
    EXPECT_EQ(app->DB()->EncryptionKey(), "Open Sesame");
    EXPECT_FALSE(app->LoggingIn());
    EXPECT_TRUE(MainWindow::instance()->Visible());
    EXPECT_FALSE(app->WasClosed());
}

TEST_F(SecurityTest, StartUp_OkOrReturnOnABlankEntryDoesNothing)
{
    makeKeptDatabase("pw");
    ModalTestHook::expect([](Window* window) {
        LogInWindow* p = prompt(window);
        ASSERT_NE(p, nullptr);
        // This push meets an empty field, the next one three spaces; Return is then tried on the
        // spaces as well. No message is queued for any of them, as a blank entry does not count as
        // a wrong password.
        p->btnOk()->Push();
        EXPECT_FALSE(p->isClosed());
        p->edPassword()->setText("   ");
        p->btnOk()->Push();
        QTest::keyClick(p->edPassword()->widget(), Qt::Key_Return);
        EXPECT_FALSE(p->isClosed()) << "a blank entry must leave the prompt up";
        p->edPassword()->setText("pw");
        QTest::keyClick(p->edPassword()->widget(), Qt::Key_Return);
        EXPECT_TRUE(p->isClosed()) << "Return in the field acts as OK";
    });

    App* app = startProgram();
    EXPECT_EQ(app->DB()->EncryptionKey(), "pw");
}

TEST_F(SecurityTest, StartUp_RevealShowsTheTypedPassword)
{
    makeKeptDatabase("pw");
    ModalTestHook::expect([](Window* window) {
        LogInWindow* p = prompt(window);
        ASSERT_NE(p, nullptr);
        // Password() tells whether the field masks its text, so ticking the box must turn it off
        // and unticking must turn it on again.
        p->cbReveal()->setValue(true);
        EXPECT_FALSE(p->edPassword()->Password());
        p->cbReveal()->setValue(false);
        EXPECT_TRUE(p->edPassword()->Password());
        p->edPassword()->setText("pw");
        p->btnOk()->Push();
    });
    startProgram();
}

TEST_F(SecurityTest, StartUp_QuitEndsTheProgramWithoutSavingTheGeometry)
{
    // EXPECT_EXIT runs its block in a child process, while the preferences are read back here in
    // the parent. The home is shared before the child starts, so that what the child wrote can be
    // seen.
    home->shareWithChildProcesses();
    EXPECT_EXIT(
        {
            makeKeptDatabase("pw");
            SupPrefs::PutPref("prefX", "11");
            SupPrefs::PutPref("prefW", "777");
            ModalTestHook::expect(quitPrompt());
            startProgram();
            SupPrefs::PutPref("RanAfterQuit", "True");
        },
        ::testing::ExitedWithCode(0), "");
    // The child stored 11 and 777 before the start, so finding them unchanged shows that quitting
    // wrote no window geometry over them.
    EXPECT_EQ(SupPrefs::GetPref("prefX"), "11");
    EXPECT_EQ(SupPrefs::GetPref("prefW"), "777");
    EXPECT_EQ(SupPrefs::GetPref("CIdx"), "-1");
    EXPECT_EQ(SupPrefs::GetPref("NIdx"), "-1");
    // The child writes this only if startProgram returns, so an empty value means the process
    // ended inside that call.
    EXPECT_EQ(SupPrefs::GetPref("RanAfterQuit"), "");
}

TEST_F(SecurityTest, StartUp_FileRemovedWhilePromptIsUpIsMadeAnewWithTheNextPassword)
{
    makeKeptDatabase("old");
    ModalTestHook::expect([this](Window* window) {
        LogInWindow* p = prompt(window);
        ASSERT_NE(p, nullptr);
        // The file goes after the prompt has opened but before OK is pushed. There is then no old
        // database to check the entry against, and "fresh" is taken at the first attempt although
        // the file was made with "old".
        ASSERT_TRUE(QFile::remove(databaseFile().AbsolutePath()));
        p->edPassword()->setText("fresh");
        p->btnOk()->Push();
    });

    App* app = startProgram();

    EXPECT_EQ(app->DB()->EncryptionKey(), "fresh");
    // The program's own connection is closed first, then the new file is tried from outside:
    // "fresh" must open it, and no password must not, which shows that it was really encrypted.
    app->DB()->Close();
    EXPECT_EQ(connectWith("fresh"), 0);
    EXPECT_EQ(connectWith(""), 26);
}

TEST_F(SecurityTest, StartUp_PromptShownAfterTheFileWentAsksForANewPassword)
{
    makeKeptDatabase("old");
    ModalTestHook::expect(enter("wrong"));
    // This window is the message about the wrong entry, not the prompt, so its button is looked up
    // by control name. Removing the file here means it is gone before the next prompt chooses its
    // wording.
    ModalTestHook::expect([this](Window* window) {
        ASSERT_TRUE(QFile::remove(databaseFile().AbsolutePath()));
        qobject_cast<PushButton*>(window->controlNamed("btnOk"))->Push();
    });
    ModalTestHook::expect([](Window* window) {
        LogInWindow* p = prompt(window);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->StaticText1()->Text(), NewDatabasePrompt);
        p->edPassword()->setText("fresh");
        p->btnOk()->Push();
    });

    App* app = startProgram();
    app->DB()->Close();
    EXPECT_EQ(connectWith("fresh"), 0);
}

class RelockTest : public SecurityTest {
protected:
    // Sets the locked state by hand instead of minimizing the window. The queued "pw" is used up
    // by the start itself, so a test must queue a further answer for the prompt that its re-open
    // brings.
    App* startLocked()
    {
        makeKeptDatabase("pw");
        ModalTestHook::expect(enter("pw"));
        App* app = startProgram();
        SupPrefs::PutPref("Master", "True");
        app->setWasClosed(true);
        MainWindow::instance()->Hide();
        return app;
    }
};

TEST_F(RelockTest, RightPasswordBringsTheWindowBack)
{
    App* app = startLocked();
    ModalTestHook::expect([app](Window* window) {
        LogInWindow* p = prompt(window);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(MainWindow::instance()->Visible());
        // This event is sent while the first one is still being delivered. It must return false
        // and open nothing, as no answer is queued for a second prompt.
        EXPECT_TRUE(app->LoggingIn());
        EXPECT_FALSE(app->deliverAppleEvent({"aevt", "rapp"})) << "a second re-open is ignored";
        p->edPassword()->setText(" pw ");
        p->btnOk()->Push();
    });

    EXPECT_TRUE(app->deliverAppleEvent({"aevt", "rapp"}));

    EXPECT_TRUE(MainWindow::instance()->Visible());
    EXPECT_FALSE(app->WasClosed());
    EXPECT_FALSE(app->LoggingIn());
}

TEST_F(RelockTest, WrongPasswordAsksAgain)
{
    App* app = startLocked();
    // "PW" differs from "pw" only in case, and a failed entry here has another message text than
    // at start-up.
    ModalTestHook::expect(enter("PW"));
    ModalTestHook::expect(
        message("You entered an invalid password, try again.", "NotifyBoxWindow"));
    ModalTestHook::expect([](Window* window) {
        EXPECT_FALSE(MainWindow::instance()->Visible());
        // enter only builds an action, so it is called at once on this window; that lets the check
        // above run before the answer.
        enter("pw")(window);
    });

    EXPECT_TRUE(app->deliverAppleEvent({"aevt", "rapp"}));
    EXPECT_TRUE(MainWindow::instance()->Visible());
}

TEST_F(RelockTest, QuitEndsTheProgram)
{
    home->shareWithChildProcesses();
    // The start and the lock happen inside the child as well, since the parent has no running
    // program to re-open. As at start-up, RanAfterQuit is stored only if the event delivery
    // returns.
    EXPECT_EXIT(
        {
            App* app = startLocked();
            ModalTestHook::expect(quitPrompt());
            app->deliverAppleEvent({"aevt", "rapp"});
            SupPrefs::PutPref("RanAfterQuit", "True");
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(SupPrefs::GetPref("RanAfterQuit"), "");
}

// A question that went away with the window (minimised together) still
// waits across the re-lock. The lists stay as the user saw them when asked
// until the answer has been acted on; then the log-in fills them.
TEST_F(RelockTest, AQuestionOpenAcrossTheReLockKeepsTheListsUntilItIsAnswered)
{
    makeDatabase("pw");
    const qint64 kept = addCategory("Kept");
    QMap<QString, qint64> ids;
    for (const char* name : {"A", "B", "C", "D"})
        ids[name] = addNote(kept, name);
    App* app = startProgram("pw");
    Listbox* notes = window->NoteList();
    // A saved under another name; its row keeps the old one until the
    // description field is left.
    ASSERT_EQ(window->SaveThisRecord(), ids["A"]);
    window->edDescription()->setText("Zeta");
    window->SaveNote();
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));
    // "C" is in the third row now. Refilled under the new name the list would read B, C, D, Zeta,
    // with "D" in the third row, so a refill while the question is open could turn the deletion on
    // the wrong note.
    notes->setListIndex(rowOf(notes, "C"));

    ModalTestHook::expect([&](Window* asked) {
        window->Minimize();
        ASSERT_FALSE(window->Visible()) << "the re-lock hid the window";
        // Queued only now, because the question in progress had to take its own answer first. The
        // log-in prompt opens and closes inside handleReOpen, while the question is still waiting
        // below it.
        ModalTestHook::expect(enter("pw"));
        app->handleReOpen();
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));
        EXPECT_EQ(idAt(notes, notes->ListIndex()), ids["C"]);
        // The question is answered last, after the whole re-lock, and only then can DeleteNote go
        // on.
        question("Are you sure you want to delete the note \"C\"?", true)(asked);
    });
    window->DeleteNote();
    EXPECT_EQ(storedNotes(kept), QStringList({"B", "D", "Zeta"}));
    EXPECT_EQ(rowsOf(notes), QStringList({"A", "B", "D"})) << "the answer is acted on first";
    // The refill is held back until events are processed, which is why the two list checks around
    // this line differ: the old name "A" before, the sorted "Zeta" after.
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(notes), QStringList({"B", "D", "Zeta"})) << "then the log-in fills the lists";
}

// A secure note clicked just before the re-lock: its prompt comes back with
// the main window, and the right code shows the note, also once the log-in
// has filled the lists again. A note shown before the re-lock is locked
// again by it.
TEST_F(RelockTest, ASecureNoteAskedForAcrossTheReLockIsShownAfterTheRightCode)
{
    makeDatabase("pw");
    const qint64 kept = addCategory("Kept");
    const qint64 plain = addNote(kept, "A", "A text");
    const qint64 bank = addNote(kept, "Bank", "PIN 1234", "0000");
    App* app = startProgram("pw");
    SupPrefs::PutPref("Master", "True");
    Listbox* notes = window->NoteList();
    ASSERT_EQ(window->SaveThisRecord(), plain);

    // The parameter is the window asking for the note's code. It hides the helper function of the
    // same name, which therefore cannot be called in this action.
    ModalTestHook::expect([&](Window* prompt) {
        window->Minimize();
        ASSERT_FALSE(window->Visible()) << "the re-lock hid the window";
        ModalTestHook::expect(enter("pw"));
        app->handleReOpen();
        EXPECT_TRUE(window->Visible());
        EXPECT_TRUE(prompt->Visible()) << "the prompt is back";
        secureCode("0000")(prompt);
    });
    const int row = rowOf(notes, "Bank");
    notes->setListIndex(row);
    // Selecting the row and showing the note are two steps here, and the second one opens the code
    // prompt and waits for it.
    window->DisplayNote(row, false);
    EXPECT_EQ(window->SaveThisRecord(), bank);
    QApplication::processEvents();
    EXPECT_EQ(idAt(notes, notes->ListIndex()), bank);
    EXPECT_EQ(window->SaveThisRecord(), bank) << "still shown once the lists are filled again";
    EXPECT_TRUE(window->edNote()->Visible());
    EXPECT_EQ(window->edNote()->Text(), "PIN 1234");

    // The next re-lock, with no prompt up, hides it again.
    window->Minimize();
    ASSERT_FALSE(window->Visible());
    ModalTestHook::expect(enter("pw"));
    app->handleReOpen();
    QApplication::processEvents();
    EXPECT_EQ(idAt(notes, notes->ListIndex()), bank);
    // The row stays selected although no note counts as shown: the selection and the shown note
    // are separate states, and -1 stands for no note.
    EXPECT_EQ(window->SaveThisRecord(), -1);
    EXPECT_FALSE(window->edNote()->Visible());
}

// A password window closed behind its message (through the accessibility
// interface, which the message does not block), then the re-lock and a
// second start while the message is still up: the closed window stays
// until its command is done, and the log-in fills the lists only then.
TEST_F(RelockTest, AWindowClosedBehindItsMessageAcrossTheReLockGoesOnceItsCommandIsDone)
{
    makeDatabase("pw");
    addCategory("Kept");
    App* app = startProgram("pw");
    SupPrefs::PutPref("Master", "True");
    {
        // A category that the lists show only once they are filled again.
        SQLDatabase other;
        // A second connection with the same key adds the row behind the program's back. The
        // program's list keeps showing only "Kept", so the arrival of "Later" marks the moment of
        // the refill.
        other.setDatabaseFile(databaseFile());
        other.setEncryptionKey("pw");
        ASSERT_TRUE(other.Connect());
        ASSERT_TRUE(other.SQLExecute("INSERT INTO Categories (Category) VALUES ('Later')"));
        ASSERT_TRUE(other.Commit());
        other.Close();
    }

    // A QPointer becomes null when its object is destroyed, which lets the checks tell a window
    // that is merely closed from one that is gone.
    QPointer<ChangeMasterWindow> dialog;
    ModalTestHook::expect([&](Window* shown) {
        dialog = qobject_cast<ChangeMasterWindow*>(shown);
        ASSERT_TRUE(dialog);
        // Only the current password is filled in, so OK brings up the message about the missing
        // new one, and its handler waits there.
        dialog->edCurrent()->setText("pw");
        dialog->btnOk()->Push();
    });
    ModalTestHook::expect([&](Window* asked) {
        // Cancel closes the window while the handler of its OK button is still running. Destroying
        // the window at this point would pull it from under that handler.
        ASSERT_TRUE(bwtest::pressThroughAccessibility(dialog->btnCancel()));
        ASSERT_TRUE(dialog && dialog->isClosed());
        window->Minimize();
        ASSERT_FALSE(window->Visible()) << "the re-lock hid the window";
        ModalTestHook::expect(enter("pw"));
        app->handleReOpen();
        EXPECT_TRUE(window->Visible());
        EXPECT_TRUE(asked->Visible()) << "the message is still up";
        EXPECT_TRUE(dialog) << "the closed window stays while its handler waits";
        EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Kept"}));
        message("Please supply a new master password.")(asked);
    });
    ChangeMasterWindow::instance()->ShowModal();
    EXPECT_TRUE(dialog) << "until its command is done";
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Kept", "Later"}))
        << "then the log-in fills the lists";
    // Deferred deletions are posted events of their own type; they are sent explicitly so that the
    // check does not depend on an event loop getting to them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << "and the window goes";
    EXPECT_EQ(app->DB()->EncryptionKey(), "pw");
}

// The program's Find window and Qt's own dialogs (here their seams, which
// stand where the dialogs are run) count as modal windows for the re-lock:
// the lists wait for them as for a question. Export and print write the note
// that was shown when they asked, not the one a reload by row number would
// put in its place, and the reload once the window has gone keeps that note
// shown, where its new name sorts.
struct ModalAcrossCase {
    const char* name;
    const char* command; // "find", "export", "page setup", "print dialog"
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ModalAcrossCase& c, std::ostream* os)
{
    *os << c.name;
}

// RelockTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class ModalAcrossTheReLockTest : public RelockTest,
                                 public ::testing::WithParamInterface<ModalAcrossCase> {};

TEST_P(ModalAcrossTheReLockTest, TheCommandKeepsToTheNoteShownWhenItAsked)
{
    const ModalAcrossCase& c = GetParam();
    const QString command = c.command;
    makeDatabase("pw");
    const qint64 kept = addCategory("Kept");
    QMap<QString, qint64> ids;
    for (const char* name : {"A", "B", "C", "D"})
        ids[name] = addNote(kept, name, QString(name) + " text");
    App* app = startProgram("pw");
    SupPrefs::PutPref("Master", "True");
    Listbox* notes = window->NoteList();
    ASSERT_EQ(window->SaveThisRecord(), ids["A"]);
    // "A" is shown from the first row and stored as "Zeta". After a refill the first row holds
    // "B", so a reload by row number would give "B text" where the checks below expect "A text".
    window->edDescription()->setText("Zeta");
    window->SaveNote();
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));

    bool asked = false;
    // Shared by all four commands and run from inside their dialogs. The flag is set first and
    // checked at the end, because a command that never opened its dialog would otherwise skip
    // these checks unnoticed.
    auto acrossTheReLock = [&] {
        asked = true;
        window->Minimize();
        ASSERT_FALSE(window->Visible()) << "the re-lock hid the window";
        ModalTestHook::expect(enter("pw"));
        app->handleReOpen();
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}))
            << "the lists wait for the dialog";
    };
    const QString out = home->path() + (command == "export" ? "/out.txt" : "/out.pdf");
    if (command == "find") {
        ModalTestHook::expect([&](Window* find) {
            ASSERT_NE(qobject_cast<FindWindow*>(find), nullptr) << find->metaObject()->className();
            acrossTheReLock();
            find->Close();
        });
        window->FindNote();
    } else if (command == "export") {
        SaveAsDialog::setAnswerForTesting([&](const SaveAsDialog&) {
            acrossTheReLock();
            return FolderItem(out);
        });
        window->ExportNote();
        // The answer outlives the call and refers to locals of this test, so it is taken out
        // before the ASSERT below can leave the test early.
        SaveAsDialog::setAnswerForTesting(nullptr);
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), "A text");
    } else {
        // Both answers are installed for either print case, since one print command can ask for
        // both dialogs. Only the one named by the case runs the re-lock; the other simply agrees.
        setPageSetupAnswerForTesting([&](QPageLayout&) {
            if (command == "page setup")
                acrossTheReLock();
            return true;
        });
        setPrintDialogAnswerForTesting([&](QPrinter& printer) {
            if (command == "print dialog")
                acrossTheReLock();
            // The output goes to a PDF file, so that the text of the printed pages can be read
            // back and compared.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out);
            return true;
        });
        window->HandlePrint();
        setPageSetupAnswerForTesting(nullptr);
        setPrintDialogAnswerForTesting(nullptr);
        EXPECT_EQ(bwtest::pdfPageTexts(out), QStringList({"A text"}));
    }
    EXPECT_TRUE(asked);
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(notes), QStringList({"B", "C", "D", "Zeta"}))
        << "the log-in fills the lists once the dialog has gone";
    // The selection has followed the note by id, from the first row to the fourth.
    EXPECT_EQ(idAt(notes, notes->ListIndex()), ids["A"]);
    EXPECT_EQ(window->SaveThisRecord(), ids["A"]);
    EXPECT_EQ(window->edNote()->Text(), "A text");
}

// The generated test names may hold only letters, digits and underscores, so a case carries
// "PageSetup" as its name apart from the command "page setup". The command strings must match
// those compared in the test, where anything other than "find" and "export" is taken as printing.
INSTANTIATE_TEST_SUITE_P(Commands, ModalAcrossTheReLockTest,
                         ::testing::Values(ModalAcrossCase{"Find", "find"},
                                           ModalAcrossCase{"Export", "export"},
                                           ModalAcrossCase{"PageSetup", "page setup"},
                                           ModalAcrossCase{"PrintDialog", "print dialog"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelockTest, WithoutMasterPreferenceTheWindowJustShows)
{
    App* app = startLocked();
    // Overrides the "True" stored by startLocked. No answer is queued after it, so the re-open has
    // to show the window without any prompt.
    SupPrefs::PutPref("Master", "False");
    EXPECT_TRUE(app->deliverAppleEvent({"aevt", "rapp"}));
    EXPECT_TRUE(MainWindow::instance()->Visible());
    EXPECT_TRUE(app->WasClosed()) << "only a log-in clears it";
}
