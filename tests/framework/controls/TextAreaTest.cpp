/*
 * Exercises TextArea, in its many-line and its one-line form, together with TextField, against a
 * real window and real Qt widgets. Each test gets a fresh AreaWindow whose handlers append what
 * the two areas report to one shared list of events. A test acts through the control's own calls
 * or sends keys and mouse events to the Qt widget beneath, then compares text, selection, palette
 * or the recorded events. Reading the list also empties it, so a test drains it before the step it
 * wants to measure. Several tests walk a table of cases and name the current one with
 * SCOPED_TRACE.
 */
#include "framework/controls/TextArea.h"
#include "framework/app/Window.h"
#include "framework/controls/TextField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

#include "support/QtPrinters.h"

namespace {

class AreaWindow : public Window {
public:
    TextArea* edNote = nullptr;
    TextArea* edLine = nullptr;
    TextField* edField = nullptr;
    QStringList events;

protected:
    void Layout() override { setDesignSize(400, 300); }
    void CreateControls() override
    {
        edNote = new TextArea;
        edNote->setBounds(10, 40, 300, 200);
        // The tab indexes differ from the order of creation: edLine comes first with 0, then
        // edNote with 1 and edField with 2. The test on moving the focus with Tab depends on this.
        edNote->setTabIndex(1);
        addControl(edNote, "edNote");
        edLine = new TextArea(false);
        edLine->setBounds(10, 10, 300, 22);
        edLine->setTabIndex(0);
        addControl(edLine, "edLine");
        edField = new TextField;
        edField->setBounds(10, 250, 300, 22);
        edField->setTabIndex(2);
        addControl(edField, "edField");
        // Only the two areas record events; edField stays silent, so a move of the focus to it
        // shows up as a LostFocus alone.
        for (TextArea* area : {edNote, edLine}) {
            // Copied into each handler by value, because the handlers run long after this loop and
            // its variables are gone.
            const QString name = area->Name();
            area->TextChange = [this, name] { events << name + " TextChange"; };
            area->SelChange = [this, name] { events << name + " SelChange"; };
            area->GotFocus = [this, name] { events << name + " GotFocus"; };
            area->LostFocus = [this, name] { events << name + " LostFocus"; };
        }
    }
};

class TextAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<AreaWindow>();
        window->Show();
        // Qt gives the keyboard focus only to widgets of the active window, so this has to follow
        // Show and come before a test relies on focus.
        QApplication::setActiveWindow(window->widget());
    }
    void TearDown() override { window->Close(); }
    // Hands over the events recorded so far and clears the list, so the next call tells only of
    // what happened in between. Called for its side effect alone, it discards the noise of a
    // test's preparation.
    QStringList take()
    {
        QStringList seen = window->events;
        window->events.clear();
        return seen;
    }
    // Filters by the end of the entry, so "Focus" catches both GotFocus and LostFocus. It goes
    // through take(), which means events with other endings are dropped as well and cannot be
    // asked for afterwards.
    QStringList takeOnly(const QString& suffix)
    {
        QStringList seen;
        for (const QString& e : take())
            if (e.endsWith(suffix))
                seen << e;
        return seen;
    }

    AreaWindow* window = nullptr;
};

} // namespace

// Non-breaking spaces are the delicate case: QPlainTextEdit's toPlainText() turns them into
// ordinary spaces, so a Text() built on that alone would fail here. Leading and trailing line
// breaks must survive too.
TEST_F(TextAreaTest, TextComesBackWithEveryCharacter)
{
    const QString nbsp(QChar(0x00A0));
    const std::vector<std::pair<const char*, QString>> cases = {
        {"non-breaking space", "a" + nbsp + "b" + nbsp},
        {"lines", "line 1\nline 2\n"},
        {"empty lines first", "\n\nx"},
        {"tab", "a\tb"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        window->edNote->setText(text);
        EXPECT_EQ(window->edNote->Text(), text);
        // Text with line breaks goes to the many-line area only, since the other one holds a
        // single line.
        if (!text.contains('\n')) {
            window->edLine->setText(text);
            EXPECT_EQ(window->edLine->Text(), text);
        }
    }
    window->edNote->setText("x");
    window->edNote->SetFocus();
    window->edNote->setSelStart(1);
    QTest::keyClicks(window->edNote->widget(), QString(nbsp + "y"));
    EXPECT_EQ(window->edNote->Text(), "x" + nbsp + "y") << "typed non-breaking spaces stay";
}

TEST_F(TextAreaTest, TextChangeOnlyOnRealChange)
{
    TextArea* area = window->edNote;
    area->setText("abc");
    EXPECT_EQ(takeOnly("TextChange"), QStringList{"edNote TextChange"});
    // Setting the text it already has is no change. This call and the ones for looks and selection
    // share one check, which expects that none of them raised the event.
    area->setText("abc");
    area->setTextColor(Qt::red);
    area->setBackColor(Qt::yellow);
    area->setTextFont("Courier");
    area->setTextSize(20);
    area->setBold(true);
    area->SelectAll();
    area->setSelStart(1);
    EXPECT_EQ(takeOnly("TextChange"), QStringList{}) << "looks and selection change no text";
    area->SetFocus();
    QTest::keyClick(area->widget(), Qt::Key_D);
    EXPECT_EQ(takeOnly("TextChange"), QStringList{"edNote TextChange"});
    // Emptying the text counts as one change, just like the single typed letter before it.
    area->setText("");
    EXPECT_EQ(takeOnly("TextChange"), QStringList{"edNote TextChange"});
}

TEST_F(TextAreaTest, SelChangeOnEveryCaretMove)
{
    TextArea* area = window->edNote;
    area->setText("hello");
    // Puts the caret at a known place before the events are drained, so that the step to 2 is a
    // real move. From there Right leads to 3, and Shift+Right selects the one character from 3 to
    // 4, the second "l" of "hello".
    area->setSelStart(0);
    area->SetFocus();
    take();
    area->setSelStart(2);
    EXPECT_EQ(takeOnly("SelChange"), QStringList{"edNote SelChange"});
    QTest::keyClick(area->widget(), Qt::Key_Right);
    EXPECT_EQ(takeOnly("SelChange"), QStringList{"edNote SelChange"});
    QTest::keyClick(area->widget(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(takeOnly("SelChange"), QStringList{"edNote SelChange"});
    EXPECT_EQ(area->SelStart(), 3);
    EXPECT_EQ(area->SelLength(), 1);
    EXPECT_EQ(area->SelText(), "l");
}

// Runs the same steps on both forms of the area, which have to agree although different widgets
// may lie beneath. Replacing "two" with "2" shortens the text from 13 to 11 characters, which is
// where the later 11s come from.
TEST_F(TextAreaTest, SelectionReadsAndReplaces)
{
    for (TextArea* area : {window->edNote, window->edLine}) {
        SCOPED_TRACE(area->Name().toStdString());
        area->setText("one two three");
        area->setSelStart(4);
        area->setSelLength(3);
        EXPECT_EQ(area->SelText(), "two");
        area->setSelText("2");
        EXPECT_EQ(area->Text(), "one 2 three");
        area->setSelStart(100);
        EXPECT_EQ(area->SelStart(), 11) << "past the end is the end";
        area->SelectAll();
        EXPECT_EQ(area->SelLength(), 11);
    }
}

TEST_F(TextAreaTest, LinesAreTheTextsOwnLines)
{
    TextArea* area = window->edNote;
    area->setText("ab\ncd\n\nef");
    const std::vector<std::pair<int, int>> lineAt = {{0, 0}, {2, 0}, {3, 1}, {5, 1},
                                                     {6, 2}, {7, 3}, {9, 3}, {99, 3}};
    for (auto [position, line] : lineAt)
        EXPECT_EQ(area->LineNumAtCharPos(position), line) << "position " << position;
    const std::vector<std::pair<int, int>> startOf = {{0, 0}, {1, 3}, {2, 6}, {3, 7}, {4, 9}};
    for (auto [line, position] : startOf)
        EXPECT_EQ(area->CharPosAtLineNum(line), position) << "line " << line;

    area->setText(QString(500, 'w') + "\nlast");
    QApplication::processEvents();
    EXPECT_EQ(area->LineNumAtCharPos(499), 0) << "wrapping makes no lines";
    EXPECT_EQ(area->LineNumAtCharPos(502), 1);
}

// The lookups go on from their last answer while the text stays the same:
// asked in any order, and again after each change (the last question asked
// about the end of the text before it), they answer as counted from the
// start.
TEST_F(TextAreaTest, LineLookupsAnswerInAnyOrderAndAfterChanges)
{
    TextArea* area = window->edNote;
    // Compares both lookups with a plain count over the given text. The first pass asks from the
    // end backwards and the second from the start forwards, so an answer that goes on from the one
    // before is tried in both directions.
    auto check = [area](const QString& text) {
        for (int pass = 0; pass < 2; ++pass) {
            // Two more than the size gives -1 up to and including the end of the text; -1 has to
            // count as 0.
            std::vector<int> positions(size_t(text.size()) + 2);
            std::iota(positions.begin(), positions.end(), -1);
            if (pass == 0)
                std::reverse(positions.begin(), positions.end());
            for (int position : positions)
                EXPECT_EQ(area->LineNumAtCharPos(position),
                          text.left(qMax(0, position)).count('\n'))
                    << "position " << position << " in " << text.toStdString();
            // With n line breaks the lines run from 0 to n; three more entries than breaks gives
            // -1 to n + 1, one outside at either end.
            std::vector<int> lines(size_t(text.count('\n')) + 3);
            std::iota(lines.begin(), lines.end(), -1);
            if (pass == 0)
                std::reverse(lines.begin(), lines.end());
            for (int line : lines) {
                int start = 0;
                for (int l = 0; l < line && start <= text.size(); ++l) {
                    const qsizetype next = text.indexOf('\n', start);
                    start = next < 0 ? int(text.size()) + 1 : int(next) + 1;
                }
                EXPECT_EQ(area->CharPosAtLineNum(line), qMin(start, int(text.size())))
                    << "line " << line << " in " << text.toStdString();
            }
        }
    };
    area->setText("ab\ncd\n\nef");
    check(area->Text());
    area->SetFocus();
    area->setSelStart(1);
    // Splits the first line by a key, so every later line moves down by one and starts one
    // character further on.
    QTest::keyClick(area->widget(), Qt::Key_Return);
    ASSERT_EQ(area->Text(), "a\nb\ncd\n\nef");
    check(area->Text());
    // Positions 4 to 6 hold "cd" and its line break, so the deletion takes away a whole line and
    // the later lines move back up.
    area->setSelStart(4);
    area->setSelLength(3);
    area->setSelText(QString());
    ASSERT_EQ(area->Text(), "a\nb\n\nef");
    check(area->Text());
    // Goes from four lines to one, so a line or position kept from the longer text no longer
    // exists in this one.
    area->setText("one line");
    check(area->Text());
}

TEST_F(TextAreaTest, ScrollPositionIsTheFirstLineShown)
{
    QStringList lines;
    // Enough lines that 120 can stand at the top: 79 more follow it, well over what an area 200
    // high has room for. With fewer below, the scroll range would end earlier.
    for (int i = 0; i < 200; ++i)
        lines << QString("line %1").arg(i);
    window->edNote->setText(lines.join('\n'));
    QApplication::processEvents();
    window->edNote->setScrollPosition(120);
    EXPECT_EQ(window->edNote->ScrollPosition(), 120);
    window->edNote->setScrollPosition(0);
    EXPECT_EQ(window->edNote->ScrollPosition(), 0);
}

// "System" and 0 are the names of the defaults, not a family and a size to hand to Qt: the control
// reads them back as such, while its widget carries the application's font. Going back to them
// after another font or size has to restore that font.
TEST_F(TextAreaTest, SystemFontAndSizeZeroAreTheDefaults)
{
    TextArea* area = window->edNote;
    EXPECT_EQ(area->TextFont(), "System");
    EXPECT_EQ(area->TextSize(), 0.0) << "a control at the default size reads back 0";
    EXPECT_EQ(area->widget()->font().family(), QApplication::font().family());
    area->setTextSize(18);
    EXPECT_EQ(area->widget()->font().pointSizeF(), 18.0) << "sizes are points";
    area->setTextSize(0);
    EXPECT_EQ(area->widget()->font().pointSizeF(), QApplication::font().pointSizeF());
    area->setTextFont("Courier");
    EXPECT_EQ(area->TextFont(), "Courier");
    area->setTextFont("System");
    EXPECT_EQ(area->widget()->font().family(), QApplication::font().family());
}

TEST_F(TextAreaTest, ColoursGoThroughThePalette)
{
    TextArea* area = window->edNote;
    area->setText("abc");
    auto* edit = static_cast<QPlainTextEdit*>(area->widget());
    // Colours written into the text as character formats would add entries to the document's list
    // of formats. The count staying the same shows that only the palette was changed.
    const auto formatsBefore = edit->document()->allFormats().size();
    area->setTextColor(QColor("#112233"));
    area->setBackColor(QColor("#445566"));
    EXPECT_EQ(area->TextColor(), QColor("#112233"));
    EXPECT_EQ(area->BackColor(), QColor("#445566"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor("#112233"));
    EXPECT_EQ(edit->document()->allFormats().size(), formatsBefore);
}

TEST_F(TextAreaTest, QtsOwnUndoIsOff)
{
    const std::vector<std::pair<const char*, QWidget*>> widgets = {
        {"text area", window->edNote->widget()},
        {"one-line text area", window->edLine->widget()},
        {"text field", window->edField->widget()}};
    for (const auto& [name, w] : widgets) {
        SCOPED_TRACE(name);
        // Uses the bare widget, as the table mixes areas and a field. After "abc" and Backspace
        // the text is "ab"; a working undo would alter it.
        w->setFocus();
        QTest::keyClicks(w, "abc");
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        // QLineEdit keeps its text in the property "text" and QPlainTextEdit in "plainText", so
        // the class of the widget decides which is read.
        EXPECT_EQ(w->property(qobject_cast<QLineEdit*>(w) ? "text" : "plainText").toString(), "ab");
        // Redo has different keys on different platforms, so both usual ones are tried.
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(w->property(qobject_cast<QLineEdit*>(w) ? "text" : "plainText").toString(), "ab");
    }
}

TEST_F(TextAreaTest, ReturnAddsNoLineToAOneLineArea)
{
    window->edLine->SetFocus();
    QTest::keyClicks(window->edLine->widget(), "ab");
    QTest::keyClick(window->edLine->widget(), Qt::Key_Return);
    // The letter typed after Return shows that the area still takes input and that nothing came
    // between "ab" and "c".
    QTest::keyClicks(window->edLine->widget(), "c");
    EXPECT_EQ(window->edLine->Text(), "abc");
}

// The window's owner should hear of the focus only when it passes from one control to another,
// with the loss told before the gain. Qt itself sends focus events on many more occasions, and the
// steps below go through them one by one.
TEST_F(TextAreaTest, FocusEventsMeanMovesBetweenTheWindowsControls)
{
    TextArea* note = window->edNote;
    TextArea* line = window->edLine;
    line->SetFocus();
    take();
    note->SetFocus();
    EXPECT_EQ(takeOnly("Focus"), (QStringList{"edLine LostFocus", "edNote GotFocus"}));

    note->setEnabled(false);
    EXPECT_EQ(takeOnly("Focus"), QStringList{}) << "disabling moves no focus the owner hears of";
    note->setEnabled(true);
    // Disabling took the focus away in Qt, so it is given back for the next step, and whatever
    // that reports is thrown away.
    note->SetFocus();
    take();
    note->setVisible(false);
    EXPECT_EQ(takeOnly("Focus"), QStringList{}) << "hiding neither";
    note->setVisible(true);
    note->SetFocus();
    take();

    QMenu menu;
    menu.addAction("item");
    menu.popup(QPoint(0, 0));
    // Lets the focus events around the opening menu arrive before it is closed; the same is done
    // after closing, so that both halves are covered by the check.
    QApplication::processEvents();
    menu.close();
    QApplication::processEvents();
    EXPECT_EQ(takeOnly("Focus"), QStringList{}) << "a popup menu takes no focus";

    // The second window has a list of its own; the check below reads only the first one's, which
    // loses and regains activation here.
    auto* other = Window::Create<AreaWindow>();
    other->Show();
    QApplication::setActiveWindow(other->widget());
    QApplication::processEvents();
    QApplication::setActiveWindow(window->widget());
    QApplication::processEvents();
    EXPECT_EQ(takeOnly("Focus"), QStringList{}) << "nor does another window";
    other->Close();

    // The LostFocus of edNote also proves that it still held the focus after the menu and the
    // other window.
    QTest::mouseClick(line->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(takeOnly("Focus"), (QStringList{"edNote LostFocus", "edLine GotFocus"}));
}

TEST_F(TextAreaTest, NoBuiltInContextMenu)
{
    bool popupSeen = false;
    // In a QPlainTextEdit mouse and context menu events arrive at the viewport, not at the edit
    // itself, so the event is aimed there. The one-line area takes it directly.
    for (QWidget* target : {static_cast<QPlainTextEdit*>(window->edNote->widget())->viewport(),
                            window->edLine->widget()}) {
        // Should a menu open, its own event loop would hold the test: close
        // it from a timer and record it.
        QTimer::singleShot(50, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        // Waits longer than the timer's 50 ms, so it has fired before the next target is tried or
        // popupSeen is read.
        QTest::qWait(100);
    }
    EXPECT_FALSE(popupSeen);
}

// A handler that returns true keeps the press from the editor. The caret starts at 0 because a
// click at 60 would otherwise place it further into the text.
TEST_F(TextAreaTest, MouseDownAnsweringTrueTakesTheClick)
{
    TextArea* area = window->edNote;
    area->setText("hello world");
    area->setSelStart(0);
    QPoint seen;
    area->MouseDown = [&](int x, int y) {
        seen = QPoint(x, y);
        return true;
    };
    auto* viewport = static_cast<QPlainTextEdit*>(area->widget())->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(60, 8));
    // The click is given in the viewport's coordinates, but the handler receives the control's, so
    // the point is mapped by the offset between the two.
    EXPECT_EQ(seen, viewport->mapTo(area->widget(), QPoint(60, 8)));
    EXPECT_EQ(area->SelStart(), 0) << "the click did not move the caret";
}

TEST_F(TextAreaTest, HiddenSelectionShowsOnlyWhileFocused)
{
    TextArea* area = window->edNote;
    area->setHideSelection(true);
    area->setBackColor(QColor("#FFFFF0"));
    area->setText("selected text");
    auto* edit = static_cast<QPlainTextEdit*>(area->widget());
    edit->selectAll();
    // The colour of the active state is the right one throughout: the focus only moves within the
    // window, which itself stays active.
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    // Looks at what is really painted, since the selection itself still exists while hidden. A
    // single pixel of exactly the highlight colour is enough, and the ground behind the letters
    // supplies plenty.
    auto showsHighlight = [&] {
        const QImage image = edit->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == highlight)
                    return true;
        return false;
    };
    area->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
    EXPECT_TRUE(showsHighlight());
    window->edLine->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->hasFocus(); }));
    EXPECT_FALSE(showsHighlight()) << "an unfocused editor hides its selection";
    // Changes the setting while the editor is out of focus; the selection must appear without the
    // focus coming back.
    area->setHideSelection(false);
    EXPECT_TRUE(showsHighlight());
}

TEST_F(TextAreaTest, BuiltInEditItemsActOnTheSelection)
{
    struct Case {
        const char* item;
        QString expectedText;
        QString expectedClipboard;
    };
    // Each case starts from "abcd" with "bc" selected and "z" on the clipboard. Cut and Copy
    // replace the "z" with "bc"; Clear removes the same text as Cut but leaves the clipboard
    // alone.
    const std::vector<Case> cases = {
        {"EditCut", "ad", "bc"},
        {"EditCopy", "abcd", "bc"},
        {"EditPaste", "azd", "z"},
        {"EditClear", "ad", "z"},
    };
    for (TextArea* area : {window->edNote, window->edLine}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.item) + (area == window->edNote ? " in an area" : " in a line"));
            // Set anew for each case, because a Cut or Copy before it has overwritten the
            // clipboard.
            QApplication::clipboard()->setText("z");
            area->setText("abcd");
            area->setSelStart(1);
            area->setSelLength(2);
            EXPECT_TRUE(area->builtInMenuAction(c.item));
            EXPECT_EQ(area->Text(), c.expectedText);
            EXPECT_EQ(QApplication::clipboard()->text(), c.expectedClipboard);
        }
        area->setText("abcd");
        EXPECT_TRUE(area->builtInMenuAction("EditSelectAll"));
        EXPECT_EQ(area->SelLength(), 4);
        // The result tells whether the item was a built-in one; for a name the area does not know
        // it is false.
        EXPECT_FALSE(area->builtInMenuAction("miSaveNote"));
    }
}

TEST_F(TextAreaTest, ClearWithNothingSelectedChangesNothing)
{
    // QLineEdit would delete the character after the caret.
    for (TextArea* area : {window->edNote, window->edLine}) {
        SCOPED_TRACE(area->Name().toStdString());
        area->setText("abcd");
        area->setSelStart(1);
        take();
        EXPECT_TRUE(area->builtInMenuAction("EditClear"));
        EXPECT_EQ(area->Text(), "abcd");
        EXPECT_EQ(area->SelStart(), 1);
        EXPECT_EQ(takeOnly("TextChange"), QStringList{});
    }
    // The plain text field has to follow the same rule. Its events are not recorded, so only the
    // text is checked.
    TextField* field = window->edField;
    field->setText("abcd");
    field->setSelStart(1);
    EXPECT_TRUE(field->builtInMenuAction("EditClear"));
    EXPECT_EQ(field->Text(), "abcd");
}

// Text is kept between changes; whatever changes the document, Text follows.
TEST_F(TextAreaTest, TextFollowsEveryKindOfEdit)
{
    struct Case {
        const char* name;
        std::function<void(TextArea*)> edit;
        QString expected;
    };
    // Makes an edit out of one key. The key is captured by value, as the returned function
    // outlives this call.
    const auto key = [](Qt::Key k) {
        return [k](TextArea* a) { QTest::keyClick(a->widget(), k); };
    };
    const std::vector<Case> cases = {
        {"typed", [](TextArea* a) { QTest::keyClicks(a->widget(), "xy"); }, "abxyc"},
        {"Backspace", key(Qt::Key_Backspace), "ac"},
        {"Delete", key(Qt::Key_Delete), "ab"},
        {"Return", key(Qt::Key_Return), "ab\nc"},
        {"set by program", [](TextArea* a) { a->setText("new"); }, "new"},
        {"selection replaced", [](TextArea* a) { a->setSelText("--"); }, "ab--c"},
        {"pasted", [](TextArea* a) { a->builtInMenuAction("EditPaste"); }, "abzc"},
        {"through the document",
         [](TextArea* a) {
             // A new cursor on the document stands at 0, whatever the caret's place, so the "0"
             // lands in front although the caret is at 2.
             QTextCursor cursor(static_cast<QPlainTextEdit*>(a->widget())->document());
             cursor.insertText("0");
         },
         "0abc"},
    };
    TextArea* area = window->edNote;
    area->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText("z");
        area->setText("abc");
        area->setSelStart(2);
        ASSERT_EQ(area->Text(), "abc");
        c.edit(area);
        EXPECT_EQ(area->Text(), c.expected);
        // Asking for the line at the very end must give the number of breaks, 1 for "ab\nc", so
        // the line lookup is checked against the changed text too.
        EXPECT_EQ(area->LineNumAtCharPos(int(c.expected.size())), int(c.expected.count('\n')));
    }
}

// Text follows each change in place rather than being built anew: after a
// long run of mixed edits of every size and place it still reads exactly as
// the document does.
TEST_F(TextAreaTest, TextFollowsALongRunOfMixedEdits)
{
    TextArea* area = window->edNote;
    auto* edit = static_cast<QPlainTextEdit*>(area->widget());
    // The reference to compare with, read afresh from the document. toRawText() keeps non-breaking
    // spaces and marks breaks with Qt's separator characters, which become "\n" here.
    auto documentText = [edit] {
        QString text = edit->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        return text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    };
    // The fixed seed makes each run take the same steps, so a failure at some step can be
    // repeated. The plain remainder is used because the standard's distributions may differ
    // between libraries.
    std::mt19937 random(20240611);
    auto below = [&random](int n) { return n > 0 ? int(random() % unsigned(n)) : 0; };
    // An edit that removes the break between the two halves joins them into one paragraph of 5000
    // characters.
    const QString longLines = QString(2500, 'v') + "\n" + QString(2500, 'v');
    const QStringList pieces = {"a", "xyz", "\n", "two\nlines", "\n\n", QString(QChar(0x00A0)),
                                QString(QChar(0x2029)), "end\n", QString(300, 'w'), longLines};
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"typed", [&] { QTest::keyClicks(edit, below(2) ? "xyz" : "q r"); }},
        {"Return", [&] { QTest::keyClick(edit, Qt::Key_Return); }},
        {"Backspace", [&] { QTest::keyClick(edit, Qt::Key_Backspace); }},
        {"Delete", [&] { QTest::keyClick(edit, Qt::Key_Delete); }},
        {"selection replaced", [&] { area->setSelText(pieces[below(int(pieces.size()))]); }},
        {"through the document",
         [&] {
             QTextCursor cursor(edit->document());
             // characterCount() includes the closing paragraph separator, so an empty document
             // counts 1 and the result runs from 0 to the end of the text. The second position may
             // lie before the first, or equal it and select nothing.
             cursor.setPosition(below(edit->document()->characterCount()));
             cursor.setPosition(below(edit->document()->characterCount()), QTextCursor::KeepAnchor);
             cursor.insertText(pieces[below(int(pieces.size()))]);
         }},
        {"removed across lines",
         [&] {
             QTextCursor cursor(edit->document());
             cursor.setPosition(below(edit->document()->characterCount()));
             cursor.setPosition(below(edit->document()->characterCount()), QTextCursor::KeepAnchor);
             cursor.removeSelectedText();
         }},
        {"set by program", [&] { area->setText(pieces[below(int(pieces.size()))] + "\nnew"); }},
    };
    area->SetFocus();
    area->setText("first line\nsecond line\nthird");
    for (int step = 0; step < 600; ++step) {
        const int length = int(area->Text().size());
        area->setSelStart(below(length + 1));
        // About one step in four has a selection. Its length is drawn from the whole text, so it
        // may ask for more than is left after the start.
        area->setSelLength(below(4) == 0 ? below(length + 1) : 0);
        const auto& [name, change] = edits[size_t(below(int(edits.size())))];
        change();
        // Stops at the first difference, as each step builds on the text the one before it left.
        ASSERT_EQ(area->Text(), documentText()) << "step " << step << ": " << name;
    }
}

// A long paragraph keeps its layout between changes, so that painting it and
// the caret's blinking do not lay it out again; a short one does not, to
// spare the memory.
TEST_F(TextAreaTest, ALongParagraphKeepsItsLayout)
{
    const QString longLine(5000, 'w');
    const QString half(3000, 'h');
    struct Case {
        const char* name;
        QString text;
        std::function<void(TextArea*)> edit;
        std::vector<bool> kept; // per paragraph, after the edit
    };
    const std::vector<Case> cases = {
        {"set by program", "short\n" + longLine, [](TextArea*) {}, {false, true}},
        {"typed into", longLine, [](TextArea* a) { QTest::keyClicks(a->widget(), "xy"); }, {true}},
        {"made long by a paste", "short\nnext",
         [longLine](TextArea* a) { a->setSelText(longLine); }, {true, false}},
        {"two halves joined", half + "\n" + half,
         [half](TextArea* a) {
             // Position 3001 is the start of the second half; Backspace there removes the break
             // and leaves one paragraph of 6000 characters.
             a->setSelStart(int(half.size()) + 1);
             QTest::keyClick(a->widget(), Qt::Key_Backspace);
         },
         {true}},
    };
    TextArea* area = window->edNote;
    area->SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        area->setText(QString());
        area->setText(c.text);
        area->setSelStart(0);
        c.edit(area);
        QApplication::processEvents();
        const QTextDocument* document = static_cast<QPlainTextEdit*>(area->widget())->document();
        // Keeps the index into c.kept within range in the loop below.
        ASSERT_EQ(document->blockCount(), int(c.kept.size()));
        for (int i = 0; i < document->blockCount(); ++i) {
            const QTextBlock block = document->findBlockByNumber(i);
            // The length of a block counts its separator, hence the 1 taken off in the message.
            EXPECT_EQ(block.layout()->cacheEnabled(), c.kept[size_t(i)])
                << "paragraph " << i << " of " << block.length() - 1 << " characters";
        }
    }
}

// A KeyDown handler may move the focus and still return false, meaning the key was not dealt with.
// Passing the key on then would act twice: Tab would go on from edNote to edField, and a letter
// would be typed although the focus had moved. The last two cases show that a key is handled as
// usual when the handler leaves the focus alone.
TEST_F(TextAreaTest, KeyWhoseKeyDownMovedTheFocusIsNotHandledAgain)
{
    struct Case {
        const char* name;
        Qt::Key key;
        bool handlerMovesFocus;
        const char* focusAfter;
        QString lineText;
    };
    // Tab order: edLine, edNote, edField.
    const std::vector<Case> cases = {
        {"Tab, focus moved by the handler", Qt::Key_Tab, true, "edNote", ""},
        {"letter, focus moved by the handler", Qt::Key_X, true, "edNote", ""},
        {"Tab left to Qt", Qt::Key_Tab, false, "edNote", ""},
        {"letter left to Qt", Qt::Key_X, false, "edLine", "x"},
    };
    TextArea* line = window->edLine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line->setText("");
        window->edNote->setText("");
        line->SetFocus();
        ASSERT_EQ(window->focusedControl(), line);
        line->KeyDown = [&](const QString&) {
            if (c.handlerMovesFocus)
                window->edNote->SetFocus();
            return false;
        };
        QTest::keyClick(line->widget(), c.key);
        ASSERT_NE(window->focusedControl(), nullptr);
        EXPECT_EQ(window->focusedControl()->Name(), c.focusAfter);
        EXPECT_EQ(line->Text(), c.lineText);
        EXPECT_EQ(window->edNote->Text(), "");
    }
}
