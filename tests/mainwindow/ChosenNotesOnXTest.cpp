#include "controls/undoEditFieldClass.h"
#include "core/App.h"
#include "core/SupPrefs.h"
#include "dialogs/MoveToWindow.h"
#include "framework/app/Window.h"
#include "framework/controls/Listbox.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextArea.h"
#include "framework/controls/TextField.h"
#include "framework/database/SQLDatabase.h"
#include "framework/platform/SelectFolderDialog.h"
#include "mainwindow/MainWindow.h"
#include "prefs/PrefsWindow.h"
#include "security/LogInWindow.h"
#include "framework/printing/PrintDialog.h"
#include "framework/printing/PrinterSetup.h"
#include "support/DatabaseFixture.h"
#include "support/Mouse.h"
#include "support/Pdf.h"
#include "support/RealSaveDialog.h"
#include "support/Timeouts.h"
#include "support/WhenModal.h"
#include "support/WindowManagerFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QPageLayout>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "support/QtPrinters.h"

// The notes a command acts on, seen with a real window manager (openbox)
// and a real second start. A question or dialog that the user minimises
// takes the main window with it, which the re-lock then hides; the second
// start asks for the master password and brings both back, and the answer
// still acts on exactly the notes chosen when the command asked. A click on
// the note list shows the note that was under the pointer, also when
// leaving the description field sorts the list first.

using bwtest::kWindowManagerWaitMs;

namespace {

const QString kKey = "secret";

class ChosenNotesOnXTest : public bwtest::WindowManagerFixture {
protected:
    // "Home" with one note, and "Work" with A, B, C and D, shown. With a
    // key the file is enciphered, and the re-lock (on by the first run's
    // preferences) hides the main window whenever it is minimised.
    void start(const QString& key)
    {
        makeDatabase(key);
        homeId = addCategory("Home");
        workId = addCategory("Work");
        addNote(homeId, "home note");
        for (const char* name : {"A", "B", "C", "D"})
            ids[name] = addNote(workId, name, QString(name) + " text");
        startProgram(key);
        waitManaged(window);
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->IsActive(); }, kWindowManagerWaitMs));
        clickRow(window->CatList(), "Work");
        ASSERT_EQ(rowsOf(window->NoteList()), QStringList({"A", "B", "C", "D"}));
    }

    // A click at the middle of the row that shows text.
    void clickRow(Listbox* list, const QString& text, Qt::KeyboardModifiers modifiers = {})
    {
        auto* tree = static_cast<QTreeWidget*>(list->widget());
        const int row = rowOf(list, text);
        ASSERT_GE(row, 0) << text.toStdString();
        const QPoint at =
            tree->viewport()->mapTo(tree, tree->visualItemRect(tree->topLevelItem(row)).center());
        bwtest::mouseClick(list, at.x(), at.y(), modifiers);
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->widget()->windowHandle(), key, modifiers);
    }
    QStringList selectedNotes() const
    {
        QStringList texts;
        Listbox* notes = window->NoteList();
        for (int row = 0; row < notes->ListCount(); ++row)
            if (notes->Selected(row))
                texts << notes->Cell(row, 0);
        return texts;
    }

    // Minimises the command's window, waits for the re-lock to hide the
    // main window with it, starts the program again and gives the master
    // password; then the window is back and waits for its answer.
    void minimiseAndComeBack(Window* asked)
    {
        ModalTestHook::expect([](Window* shown) {
            auto* prompt = qobject_cast<LogInWindow*>(shown);
            ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
            prompt->edPassword()->setText(kKey);
            prompt->btnOk()->Push();
        });
        minimiseAndBringBack(asked, [this] {
            ASSERT_TRUE(
                QTest::qWaitFor([this] { return !window->Visible(); }, kWindowManagerWaitMs))
                << "the re-lock hides the main window";
            bwtest::startAgain();
        });
        EXPECT_TRUE(window->Visible());
        EXPECT_FALSE(App::instance()->WasClosed());
    }

    // A has been saved as "Zeta" while its row still shows "A", so a reload
    // by row number would put B at A's row.
    void renameAToZeta()
    {
        Listbox* notes = window->NoteList();
        clickRow(notes, "A");
        ASSERT_EQ(window->SaveThisRecord(), ids["A"]);
        window->edDescription()->setText("Zeta");
        pressKey(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(stored(ids["A"], "Description"), "Zeta");
        ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));
    }

    // The same as minimiseAndComeBack for a dialog of Qt's own.
    void minimiseQtDialogAndComeBack(QWidget* dialog)
    {
        const quint64 id = quint64(dialog->winId());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return wm.isViewable(id) && wm.activeWindow() == id && dialog->isActiveWindow();
            },
            kWindowManagerWaitMs))
            << "the dialog in front";
        // Every request Qt made of the dialog (it is placed and shown in
        // steps) has been dealt with before the minimise comes.
        waitForTheWindowManager(id);
        ModalTestHook::expect([](Window* shown) {
            auto* prompt = qobject_cast<LogInWindow*>(shown);
            ASSERT_NE(prompt, nullptr) << shown->metaObject()->className();
            prompt->edPassword()->setText(kKey);
            prompt->btnOk()->Push();
        });
        wm.iconify(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !wm.isViewable(id); }, kWindowManagerWaitMs))
            << wm.atoms(id, "_NET_WM_ALLOWED_ACTIONS").join(" ").toStdString() << " / "
            << wm.atoms(id, "_NET_WM_STATE").join(" ").toStdString() << " / transient for "
            << wm.transientFor(id) << " main " << bwtest::idOf(window);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->Visible(); }, kWindowManagerWaitMs))
            << "the re-lock hides the main window";
        bwtest::startAgain();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return wm.isViewable(id) && !(dialog->windowState() & Qt::WindowMinimized) &&
                       wm.activeWindow() == id && dialog->isActiveWindow();
            },
            kWindowManagerWaitMs))
            << "the dialog is back: viewable " << wm.isViewable(id) << ", minimised "
            << bool(dialog->windowState() & Qt::WindowMinimized) << ", active "
            << (wm.activeWindow() == id);
        EXPECT_TRUE(window->Visible());
        EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"A", "B", "C", "D"}))
            << "the lists wait for the dialog";
    }

    qint64 homeId = -1, workId = -1;
    QMap<QString, qint64> ids;
};

QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : "<missing>";
}

struct AcrossTheReLockCase {
    const char* name;
    QStringList selected;
    bool move;        // else delete
    QString question; // the delete question
    QStringList leftInWork;
    QStringList inHome;
};

void PrintTo(const AcrossTheReLockCase& c, std::ostream* out)
{
    *out << c.name;
}

class AcrossTheReLockTest : public ChosenNotesOnXTest,
                            public ::testing::WithParamInterface<AcrossTheReLockCase> {};

} // namespace

// A has been saved as "Zeta" while its row still shows "A", so a reload
// by row number would put other notes at the chosen rows.
TEST_P(AcrossTheReLockTest, TheAnswerActsOnTheNotesChosenWhenTheCommandAsked)
{
    const AcrossTheReLockCase& c = GetParam();
    serveSecondStarts();
    start(kKey);
    Listbox* notes = window->NoteList();
    clickRow(notes, "A");
    ASSERT_EQ(window->SaveThisRecord(), ids["A"]);
    window->edDescription()->setText("Zeta");
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(stored(ids["A"], "Description"), "Zeta");
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));
    for (qsizetype i = 0; i < c.selected.size(); ++i)
        clickRow(notes, c.selected[i], i ? Qt::ControlModifier : Qt::NoModifier);
    ASSERT_EQ(selectedNotes(), c.selected);

    ModalTestHook::expect([&](Window* asked) {
        if (!c.move) {
            EXPECT_EQ(textOf(asked).toStdString(), c.question.toStdString());
        }
        minimiseAndComeBack(asked);
        EXPECT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}))
            << "the lists stay as the user saw them when asked";
        EXPECT_EQ(selectedNotes(), c.selected);
        if (c.move) {
            auto* dialog = qobject_cast<MoveToWindow*>(asked);
            ASSERT_NE(dialog, nullptr) << asked->metaObject()->className();
            dialog->Listbox1()->setListIndex(rowOf(dialog->Listbox1(), "Home"));
            dialog->btnOk()->Push();
        } else {
            question(c.question, true)(asked);
        }
    });
    window->dispatchMenuItem(c.move ? "miMoveNote" : "miDeleteNote");

    EXPECT_EQ(storedNotes(workId), c.leftInWork);
    EXPECT_EQ(storedNotes(homeId), c.inHome);
    // Then the log-in fills the lists again.
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Home", "Work"}));
    if (window->CatList()->Cell(window->CatList()->ListIndex(), 0) == "Work") {
        EXPECT_EQ(rowsOf(notes), c.leftInWork);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcrossTheReLockTest,
    ::testing::Values(
        AcrossTheReLockCase{"DeletingOne",
                            {"C"},
                            false,
                            "Are you sure you want to delete the note \"C\"?",
                            {"B", "D", "Zeta"},
                            {"home note"}},
        AcrossTheReLockCase{"DeletingSeveral",
                            {"A", "B", "C"},
                            false,
                            "Are you sure you want to delete the selected notes?",
                            {"D"},
                            {"home note"}},
        AcrossTheReLockCase{
            "MovingSeveral", {"A", "B", "C"}, true, {}, {"D"}, {"B", "C", "Zeta", "home note"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The database's move closes the database while it asks whether to replace
// the file in the chosen folder. The lists are not reloaded from the closed
// database across the re-lock: they stay filled, and after No the database
// is open again where it was.
TEST_F(ChosenNotesOnXTest, TheDatabaseMoveAskedAcrossTheReLockLeavesTheListsFilled)
{
    serveSecondStarts();
    start(kKey);
    const QString other = home->path() + "/other/";
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_NE(bwtest::createNotesDatabase(FolderItem(other + "Brindlewick Notes.db")), nullptr);
    setSelectFolderAnswerForTesting([other](const QString&) { return FolderItem(other); });

    ModalTestHook::expect([&](Window* shown) {
        auto* prefs = qobject_cast<PrefsWindow*>(shown);
        ASSERT_NE(prefs, nullptr) << shown->metaObject()->className();
        ModalTestHook::expect([&](Window* asked) {
            EXPECT_EQ(textOf(asked),
                      "A file of the same name already exists in the chosen location, overwrite?");
            EXPECT_FALSE(db()->isConnected()) << "closed while it asks";
            minimiseAndComeBack(asked);
            EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Home", "Work"}));
            EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"A", "B", "C", "D"}));
            question("A file of the same name already exists in the chosen location, overwrite?",
                     false)(asked);
        });
        prefs->btnBrowse()->Push();
        EXPECT_TRUE(db()->isConnected());
        EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Home", "Work"}));
        prefs->btnCancel()->Push();
    });
    window->ShowPrefs();
    setSelectFolderAnswerForTesting(nullptr);
    QApplication::processEvents();

    EXPECT_EQ(rowsOf(window->CatList()), QStringList({"Home", "Work"}));
    EXPECT_GT(window->NoteList()->ListCount(), 0);
    EXPECT_EQ(db()->DatabaseFile().AbsolutePath(), databaseFile().AbsolutePath());
    EXPECT_EQ(storedNotes(workId), QStringList({"A", "B", "C", "D"}));
}

// Leaving the description renames the shown note's row and sorts the list
// before the click that took the focus reaches the list: the click still
// shows and selects the note it was made on.
TEST_F(ChosenNotesOnXTest, AClickAfterTheDescriptionChangedShowsTheNoteUnderThePointer)
{
    start({});
    Listbox* notes = window->NoteList();
    clickRow(notes, "A");
    ASSERT_EQ(window->SaveThisRecord(), ids["A"]);
    bwtest::mouseClick(window->edDescription(), 20, 10);
    ASSERT_TRUE(window->edDescription()->HasFocus());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Zeta"))
        QTest::keyClick(window->widget()->windowHandle(), key);
    ASSERT_EQ(window->edDescription()->Text(), "Zeta");
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(stored(ids["A"], "Description"), "Zeta");
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));

    clickRow(notes, "C");
    EXPECT_EQ(rowsOf(notes), QStringList({"B", "C", "D", "Zeta"}));
    EXPECT_EQ(selectedNotes(), QStringList({"C"}));
    EXPECT_EQ(window->SaveThisRecord(), ids["C"]);
    EXPECT_EQ(window->edNote()->Text(), "C text");

    SupPrefs::PutPref("ConfirmDelete", "False");
    window->dispatchMenuItem("miDeleteNote");
    EXPECT_EQ(storedNotes(workId), QStringList({"B", "D", "Zeta"}));
    EXPECT_EQ(rowsOf(notes), QStringList({"B", "D", "Zeta"}));
}

// The same for a double click: its second press goes where the first went,
// not to the row that moved under the pointer meanwhile.
TEST_F(ChosenNotesOnXTest, ADoubleClickAfterTheDescriptionChangedShowsTheNoteUnderThePointer)
{
    start({});
    Listbox* notes = window->NoteList();
    clickRow(notes, "A");
    bwtest::mouseClick(window->edDescription(), 20, 10);
    ASSERT_TRUE(window->edDescription()->HasFocus());
    pressKey(Qt::Key_A, Qt::ControlModifier);
    for (const char key : std::string("Zeta"))
        QTest::keyClick(window->widget()->windowHandle(), key);
    pressKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(rowsOf(notes), QStringList({"A", "B", "C", "D"}));

    auto* tree = static_cast<QTreeWidget*>(notes->widget());
    const QPoint at = tree->viewport()->mapTo(
        tree, tree->visualItemRect(tree->topLevelItem(rowOf(notes, "C"))).center());
    bwtest::mouseDoubleClick(notes, at.x(), at.y());
    EXPECT_EQ(rowsOf(notes), QStringList({"B", "C", "D", "Zeta"}));
    EXPECT_EQ(selectedNotes(), QStringList({"C"}));
    EXPECT_EQ(window->SaveThisRecord(), ids["C"]);
    EXPECT_EQ(window->edNote()->Text(), "C text");
}

// The export's save dialog, minimised with the main window and brought back
// by a second start: its file holds the note shown when the export was
// asked for, and once it has gone the lists are filled again with that note
// still shown, where its new name sorts.
TEST_F(ChosenNotesOnXTest, AnExportLeftOpenAcrossTheReLockWritesTheNoteAsked)
{
    serveSecondStarts();
    start(kKey);
    renameAToZeta();
    const QString documents = home->documentsDir();
    ASSERT_TRUE(QDir().mkpath(documents));

    bwtest::SaveDialogSeen seen;
    bool cameBack = false;
    bwtest::whenModal<QFileDialog>([&](QFileDialog* dialog) {
        minimiseQtDialogAndComeBack(dialog);
        cameBack = true;
        bwtest::answerRealSaveDialog(&seen);
    });
    window->dispatchMenuItem("miExportNote");

    EXPECT_TRUE(cameBack);
    EXPECT_EQ(seen.proposed, "Zeta.txt");
    EXPECT_FALSE(seen.leftOpen);
    EXPECT_EQ(fileText(documents + "/Zeta.txt"), "A text");
    QApplication::processEvents();
    EXPECT_EQ(rowsOf(window->NoteList()), QStringList({"B", "C", "D", "Zeta"}));
    EXPECT_EQ(selectedNotes(), QStringList({"Zeta"}));
    EXPECT_EQ(window->SaveThisRecord(), ids["A"]);
    EXPECT_EQ(window->edNote()->Text(), "A text");
}

// The same for printing, with either of its dialogs the one minimised (the
// other answered by its seam): the PDF holds the note asked for.
struct PrintAcrossCase {
    const char* name;
    bool pageSetupMinimised; // else the print dialog
};

void PrintTo(const PrintAcrossCase& c, std::ostream* out)
{
    *out << c.name;
}

class PrintAcrossTheReLockTest : public ChosenNotesOnXTest,
                                 public ::testing::WithParamInterface<PrintAcrossCase> {};

TEST_P(PrintAcrossTheReLockTest, TheNoteAskedIsPrinted)
{
    const PrintAcrossCase& c = GetParam();
    serveSecondStarts();
    start(kKey);
    renameAToZeta();
    const QString pdf = home->path() + "/printed.pdf";

    bool cameBack = false;
    if (c.pageSetupMinimised) {
        bwtest::whenModal<QPageSetupDialog>([&](QPageSetupDialog* dialog) {
            minimiseQtDialogAndComeBack(dialog);
            cameBack = true;
            dialog->accept();
        });
        setPrintDialogAnswerForTesting([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    } else {
        setPageSetupAnswerForTesting([](QPageLayout&) { return true; });
        bwtest::whenModal<QPrintDialog>([&](QPrintDialog* dialog) {
            minimiseQtDialogAndComeBack(dialog);
            cameBack = true;
            // Printing to a file, where the dialog's own field says.
            QPrinter* printer = dialog->printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            auto* name = dialog->findChild<QLineEdit*>("filename");
            ASSERT_NE(name, nullptr);
            name->setText(pdf);
            dialog->accept();
        });
    }
    window->dispatchMenuItem("miPrint");
    setPrintDialogAnswerForTesting(nullptr);
    setPageSetupAnswerForTesting(nullptr);

    EXPECT_TRUE(cameBack);
    EXPECT_EQ(bwtest::pdfPageTexts(pdf), QStringList({"A text"}));
    QApplication::processEvents();
    EXPECT_EQ(selectedNotes(), QStringList({"Zeta"}));
    EXPECT_EQ(window->SaveThisRecord(), ids["A"]);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, PrintAcrossTheReLockTest,
                         ::testing::Values(PrintAcrossCase{"PageSetupMinimised", true},
                                           PrintAcrossCase{"PrintDialogMinimised", false}),
                         [](const auto& info) { return std::string(info.param.name); });
