/*
 * Types into the note editor and checks its text, its caret, its undo list and the Edit menu
 * items. The editor copies its text to undoString before a key takes effect, and undo puts the
 * newest copy back and removes it, down to a base entry that stays. The fixture first shows the
 * note "T", which becomes that base. Menu items are read after an enabling pass, which brings them
 * up to date.
 */
#include "controls/undoEditFieldClass.h"

#include "core/App.h"
#include "framework/menus/MenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MenuBar1.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

// The note editor in the main window, driven with real keystrokes.

namespace {

class UndoEditFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_unique<App>();
        app->setMenuBar(MenuBar1::instance());
        window = MainWindow::instance();
        window->Show();
        // A fatal failure in SetUp skips the test body but not TearDown, which needs window to be
        // set already.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        QApplication::setActiveWindow(window->widget());
        editor = window->edNote();
        show("T");
    }
    void TearDown() override { window->Hide(); }

    // What showing a note does to the editor.
    void show(const QString& text)
    {
        editor->setEnabled(true);
        editor->setText(text);
        editor->undoString().clear();
        editor->undoString().append(text);
        editor->SetFocus();
        editor->setSelStart(int(text.size()));
    }
    QWidget* keys() const { return editor->widget(); }
    QString undoItemText()
    {
        // The enabling pass sets the item's text, so without it the wording for an earlier state
        // would be read.
        window->runEnablingPass();
        return window->EditUndo()->Text();
    }
    void undo() { QTest::keyClick(keys(), Qt::Key_Z, Qt::ControlModifier); }

    std::unique_ptr<App> app;
    MainWindow* window = nullptr;
    undoEditFieldClass* editor = nullptr;
};

} // namespace

TEST_F(UndoEditFieldTest, EachKeyIsOneStepAndUndoWalksBack)
{
    EXPECT_EQ(undoItemText(), "No Undo");
    QTest::keyClicks(keys(), "abc");
    EXPECT_EQ(editor->Text(), "Tabc");
    // The first entry is the base from show(), the others are the text before a, b and c. Four
    // entries less the base give the 3 in the menu text.
    EXPECT_EQ(editor->undoString(), (QStringList{"T", "T", "Ta", "Tab"}));
    EXPECT_EQ(undoItemText(), "Undo Typing 3");
    EXPECT_TRUE(window->EditUndo()->Enabled());

    const QStringList texts = {"Tab", "Ta", "T"};
    const QStringList items = {"Undo Typing 2", "Undo Typing 1", "No Undo"};
    for (int i = 0; i < 3; ++i) {
        undo();
        EXPECT_EQ(editor->Text(), texts[i]);
        EXPECT_EQ(undoItemText(), items[i]);
        EXPECT_EQ(editor->SelStart(), editor->Text().size()) << "the caret goes to the end";
    }
    EXPECT_EQ(editor->undoString(), QStringList{"T"});

    // Undo with only the base entry left restores it and keeps it.
    QTest::keyClick(keys(), Qt::Key_Backspace);
    editor->undoString() = QStringList{"T"};
    undo();
    EXPECT_EQ(editor->Text(), "T");
    EXPECT_EQ(editor->undoString(), QStringList{"T"});
}

TEST_F(UndoEditFieldTest, ListKeepsAtMostMaxUndosPlusOneEntries)
{
    show("");
    QString typed;
    for (int key = 1; key <= 150; ++key) {
        const QChar letter('a' + (key - 1) % 26);
        QTest::keyClick(keys(), letter.toLatin1());
        typed += letter;
    }
    // The base and 150 copies would make 151 entries, so the oldest 50 are gone: the base and the
    // copies taken before keys 1 to 49.
    EXPECT_EQ(editor->undoString().size(), 101);
    EXPECT_EQ(editor->undoString().first(), typed.left(49)) << "the copy taken before key 50";
    EXPECT_EQ(undoItemText(), "Undo Typing 100");
    // The first undo restores the 149 characters before key 150, the hundredth the 50 before key
    // 51; one entry remains as the new base.
    for (int i = 0; i < 100; ++i)
        undo();
    EXPECT_EQ(editor->Text(), typed.left(50)) << "back to the text before key 51";
}

TEST_F(UndoEditFieldTest, ArrowKeysAreStepsThatChangeNoText)
{
    QTest::keyClick(keys(), Qt::Key_Left);
    EXPECT_EQ(editor->undoString(), (QStringList{"T", "T"}));
    EXPECT_EQ(editor->SelStart(), 0);
    undo();
    EXPECT_EQ(editor->Text(), "T");
    EXPECT_EQ(editor->SelStart(), 1) << "undoing it moves the caret to the end";
}

TEST_F(UndoEditFieldTest, PastingIsNoStepOfItsOwn)
{
    QApplication::clipboard()->setText("XY");
    QTest::keyClick(keys(), Qt::Key_A);
    QTest::keyClick(keys(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), "TaXY");
    EXPECT_EQ(editor->undoString(), (QStringList{"T", "T"}));
    QTest::keyClick(keys(), Qt::Key_B);
    // The list is now "T", "T", "TaXY": this undo takes back only b, and the next one takes back
    // the paste and a together.
    undo();
    EXPECT_EQ(editor->Text(), "TaXY") << "the step before the last key holds the paste";
    undo();
    EXPECT_EQ(editor->Text(), "T");
}

TEST_F(UndoEditFieldTest, CtrlZIsTheUndoItemNotQtsOwnUndo)
{
    QTest::keyClicks(keys(), "xy");
    // This text was never in the editor, so only the editor's own list can bring it back.
    editor->undoString() = QStringList{"base"};
    undo();
    EXPECT_EQ(editor->Text(), "base") << "the editor's own list answered Ctrl+Z";
    EXPECT_FALSE(static_cast<QPlainTextEdit*>(editor->widget())->isUndoRedoEnabled());
}

TEST_F(UndoEditFieldTest, SelectAllIsEnabledWhileNotAllTextIsSelected)
{
    MenuItem* selectAll = window->EditSelectAll();
    selectAll->setAutoEnable(false);
    struct Case {
        const char* name;
        QString text;
        int start, length;
        bool enabled;
    };
    // An empty text has 0 of 0 characters selected, which counts as all selected.
    const std::vector<Case> cases = {
        {"nothing selected", "abc", 1, 0, true},
        {"part selected", "abc", 0, 2, true},
        {"all selected", "abc", 0, 3, false},
        {"empty text", "", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.text);
        editor->setSelStart(c.start);
        editor->setSelLength(c.length);
        // Each case starts disabled, so one that expects true shows that the pass itself enabled
        // the item.
        selectAll->setEnabled(false);
        window->runEnablingPass();
        EXPECT_EQ(selectAll->Enabled(), c.enabled);
    }
}
