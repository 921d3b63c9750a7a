/*
 * Exercises a multi-column Listbox through its program interface, simulated mouse and keys, and
 * Qt's accessibility interface, checking selection, Change events and cells. ListboxTest shows a
 * ListWindow before a test and closes it afterwards; that window's Change handler records what the
 * list answered at that moment, and fill clears the record so that a test sees its own events.
 * ListPressTest uses a window with an added text field, whose LostFocus handler alters the list in
 * the middle of a press. Many tests run a table of cases on one list and must reset rows, handlers
 * and counters between them.
 */
#include "framework/controls/Listbox.h"
#include "framework/app/ModalTestHook.h"
#include "framework/app/Window.h"
#include "framework/controls/PushButton.h"
#include "framework/controls/TextField.h"
#include "framework/graphics/Color.h"
#include "framework/graphics/Graphics.h"
#include "framework/input/Keyboard.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

#include "support/Mouse.h"
#include "support/QtPrinters.h"
#include "support/Timeouts.h"

namespace {

// Its Change handler asks the list for ListIndex and ListCount while the event is being raised, so
// seenAtChange shows whether rows and selection had already reached their new state by then.
class ListWindow : public Window {
public:
    Listbox* list = nullptr;
    int changes = 0;
    // ListIndex and ListCount as the Change handler saw them.
    std::vector<std::pair<int, int>> seenAtChange;

protected:
    void Layout() override { setDesignSize(300, 300); }
    void CreateControls() override
    {
        list = new Listbox;
        list->setBounds(10, 10, 200, 230);
        list->setColumnCount(2);
        // One width for two columns: the second stays hidden and carries the ID that fill gives a
        // row.
        list->setColumnWidths("100%");
        list->setSelectionType(Listbox::SelectionMultiple);
        addControl(list, "list");
        list->Change = [this] {
            ++changes;
            seenAtChange.emplace_back(list->ListIndex(), list->ListCount());
        };
    }
};

// A modal prompt such as a click handler may put up.
class PromptWindow : public Window {
protected:
    void Layout() override
    {
        setDesignSize(200, 100);
        setFrame(MovableModalFrame);
    }
};

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<ListWindow>();
        window->Show();
        list = window->list;
    }
    void TearDown() override { window->Close(); }

    // Appends a row per name and writes i + 1 into its hidden column, so {"c", "b", "a"} gets the
    // IDs 1, 2, 3 and a row can be recognised after sorting. Writing the ID relies on LastIndex
    // naming the row just added. Rows already there stay, so callers that want a new list empty it
    // first. The counters are cleared last, which also drops a Change raised by that emptying.
    void fill(const QStringList& names)
    {
        for (int i = 0; i < names.size(); ++i) {
            list->AddRow(names[i]);
            list->setCell(list->LastIndex(), 1, QString::number(i + 1));
        }
        window->changes = 0;
        window->seenAtChange.clear();
    }
    QTreeWidget* tree() const { return static_cast<QTreeWidget*>(list->widget()); }
    // The middle of a row in the control's coordinates.
    QPoint rowCentre(int row) const
    {
        const QRect rect = tree()->visualItemRect(tree()->topLevelItem(row));
        // visualItemRect answers in viewport coordinates, which start inside the tree's frame. The
        // bwtest helpers are given the control itself, so the point is mapped to the tree.
        return tree()->viewport()->mapTo(tree(), rect.center());
    }
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Selected(r))
                rows.push_back(r);
        return rows;
    }
    // Sends the click straight to the viewport, so the row's rectangle is used without mapping.
    // The row has to be in view: one that is scrolled away has its rectangle outside the viewport,
    // and the click would miss it.
    void click(int row, Qt::KeyboardModifiers modifiers = {})
    {
        const QRect rect = tree()->visualItemRect(tree()->topLevelItem(row));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < list->ListCount(); ++r)
            texts << list->Cell(r, c);
        return texts;
    }

    ListWindow* window = nullptr;
    Listbox* list = nullptr;
};

} // namespace

TEST_F(ListboxTest, AddRowNeverSortsSoLastIndexNamesTheAddedRow)
{
    // Naming the sorted column moves no rows; that is left to Sort. If AddRow put "apples" in its
    // sorted place, code that writes the ID to a row it assumes to be last would hit "pears".
    list->setSortedColumn(0);
    list->AddRow("pears");
    list->setCell(list->LastIndex(), 1, "1");
    list->AddRow("apples");
    list->setCell(list->LastIndex(), 1, "2");
    EXPECT_EQ(column(0), (QStringList{"pears", "apples"}));
    EXPECT_EQ(column(1), (QStringList{"1", "2"}));
    list->Sort();
    EXPECT_EQ(column(0), (QStringList{"apples", "pears"}));
    EXPECT_EQ(column(1), (QStringList{"2", "1"})) << "the ID travels with its row";
}

TEST_F(ListboxTest, SortIsCaseInsensitiveAndKeepsTheOrderOfEqualRows)
{
    fill({"beta", "Alpha", "gamma", "alpha", "Beta", "ALPHA"});
    list->setSortedColumn(0);
    list->Sort();
    // The three spellings of "alpha" compare as equal and stay in the order they were added, IDs
    // 2, 4, 6, as do "beta" and "Beta" with 1 and 5.
    EXPECT_EQ(column(0), (QStringList{"Alpha", "alpha", "ALPHA", "beta", "Beta", "gamma"}));
    EXPECT_EQ(column(1), (QStringList{"2", "4", "6", "1", "5", "3"}));
}

TEST_F(ListboxTest, SortKeepsTheSelectedRowsAndRaisesNoChange)
{
    fill({"c", "b", "a"});
    list->setSelected(0, true); // "c"
    list->setSelected(1, true); // "b"
    window->changes = 0;
    list->Sort();
    EXPECT_EQ(window->changes, 0);
    EXPECT_EQ(column(0), (QStringList{"a", "b", "c"}));
    // The selection belongs to the rows and not to their numbers: "c" goes from row 0 to row 2 and
    // "b" stays at row 1, so row 0 is now the unselected "a" and ListIndex gives 1, the first
    // selected row.
    EXPECT_FALSE(list->Selected(0));
    EXPECT_TRUE(list->Selected(1));
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(list->ListIndex(), 1);
}

namespace {
// One call on a list of four rows and the Change events it must raise. The two fields for the
// values at the event are compared just when one Change is expected; the zeros in the other cases
// stand for nothing.
struct ChangeCase {
    const char* name;
    int selectedBefore; // -1: none
    std::function<void(Listbox*)> action;
    int expectedChanges;
    int listIndexAtChange;
    int listCountAtChange;
};
} // namespace

TEST_F(ListboxTest, ChangeIsRaisedOncePerCallThatChangesTheSelection)
{
    // The expected ListCount shows that the event comes after the rows have changed: 0 once the
    // list is emptied, 3 once a row is removed. Selecting row 0 beside row 2 gives a ListIndex of
    // 0, since the first selected row counts.
    const std::vector<ChangeCase> cases = {
        {"select a row", -1, [](Listbox* l) { l->setListIndex(2); }, 1, 2, 4},
        {"select the selected row again", 2, [](Listbox* l) { l->setListIndex(2); }, 0, 0, 0},
        {"select none", 2, [](Listbox* l) { l->setListIndex(-1); }, 1, -1, 4},
        {"select none when none is selected", -1, [](Listbox* l) { l->setListIndex(-1); }, 0, 0, 0},
        {"add a second selected row", 2, [](Listbox* l) { l->setSelected(0, true); }, 1, 0, 4},
        {"deselect the selected row", 2, [](Listbox* l) { l->setSelected(2, false); }, 1, -1, 4},
        {"empty the list with a selection", 2, [](Listbox* l) { l->DeleteAllRows(); }, 1, -1, 0},
        {"empty the list without a selection", -1, [](Listbox* l) { l->DeleteAllRows(); }, 0, 0, 0},
        {"remove the selected row", 2, [](Listbox* l) { l->RemoveRow(2); }, 1, -1, 3},
        {"remove another row", 2, [](Listbox* l) { l->RemoveRow(0); }, 0, 0, 0},
        {"add a row", 2, [](Listbox* l) { l->AddRow("e"); }, 0, 0, 0},
        {"change a cell", 2, [](Listbox* l) { l->setCell(2, 0, "z"); }, 0, 0, 0},
        {"select a row past the end", -1, [](Listbox* l) { l->setListIndex(9); }, 0, 0, 0},
    };
    // Emptying the list and setting the starting selection can raise Change themselves, so the
    // counters are cleared again right before the action.
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllRows();
        fill({"a", "b", "c", "d"});
        if (c.selectedBefore >= 0)
            list->setListIndex(c.selectedBefore);
        window->changes = 0;
        window->seenAtChange.clear();
        c.action(list);
        // An ASSERT, because the reads of seenAtChange[0] below need that entry to exist.
        ASSERT_EQ(window->changes, c.expectedChanges);
        if (c.expectedChanges == 1) {
            EXPECT_EQ(window->seenAtChange[0].first, c.listIndexAtChange);
            EXPECT_EQ(window->seenAtChange[0].second, c.listCountAtChange);
        }
    }
}

TEST_F(ListboxTest, ClicksSelectAndRaiseOneChangeEach)
{
    fill({"a", "b", "c", "d", "e"});
    click(1);
    EXPECT_EQ(window->changes, 1);
    EXPECT_EQ(list->ListIndex(), 1);
    // Shift selects from the row clicked before, 1, through 3, so three rows are selected after a
    // single Change.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(window->changes, 2);
    EXPECT_EQ(list->SelCount(), 3);
    // Ctrl adds row 0 to rows 1 to 3 and leaves them selected.
    click(0, Qt::ControlModifier);
    EXPECT_EQ(window->changes, 3);
    EXPECT_EQ(list->SelCount(), 4);
    EXPECT_EQ(list->ListIndex(), 0) << "ListIndex is the first selected row";
    click(2, Qt::ControlModifier);
    EXPECT_FALSE(list->Selected(2));
    click(4);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(4));
    // Five clicks so far, each of which altered the selected rows, the Ctrl+click that took row 2
    // out included.
    EXPECT_EQ(window->changes, 5);
}

namespace {
// One choice made as an assistive tool makes it, with the list's settings before it. An empty
// seenAtChange means that the choice must raise no Change.
struct AccessibleChoiceCase {
    const char* name;
    int selectionType;
    bool requiresSelection;
    int selectedBefore;
    // What a screen reader calls, on the list's interface, for a row.
    std::function<void(QAccessibleInterface* list, int row)> choose;
    int row;
    // ListIndex and ListCount at each Change.
    std::vector<std::pair<int, int>> seenAtChange;
};

// Toggles a row through its cell in the first column. The ASSERTs leave this function alone and
// not the test that calls it, and they need a function that returns void.
void toggle(QAccessibleInterface* list, int row)
{
    QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->actionInterface(), nullptr);
    cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}
} // namespace

// A row chosen through the accessibility interface (its own toggle, or the
// list's table calls, as the accessibility bus sends them) is chosen after
// the call, as a click chooses it: one Change, and a list that requires a
// selection is not left with none.
TEST_F(ListboxTest, ARowChosenThroughAccessibilityIsChosenAfterTheCallAsAClickChoosesIt)
{
    const auto selectRow = [](QAccessibleInterface* l, int row) {
        l->tableInterface()->selectRow(row);
    };
    const auto unselectRow = [](QAccessibleInterface* l, int row) {
        l->tableInterface()->unselectRow(row);
    };
    // Toggling row 2 beside the selected row 0 keeps ListIndex at 0, so that case proves the
    // addition by its Change. Where a selection is required, taking away the last selected row
    // must be refused, hence no event.
    const std::vector<AccessibleChoiceCase> cases = {
        {"the row's toggle", Listbox::SelectionSingle, false, 0, toggle, 2, {{2, 3}}},
        {"the list's selectRow", Listbox::SelectionSingle, false, 0, selectRow, 1, {{1, 3}}},
        {"a second row's toggle", Listbox::SelectionMultiple, false, 0, toggle, 2, {{0, 3}}},
        {"the last selected row's toggle, none required",
         Listbox::SelectionMultiple,
         false,
         1,
         toggle,
         1,
         {{-1, 3}}},
        {"the last selected row's toggle, one required",
         Listbox::SelectionMultiple,
         true,
         1,
         toggle,
         1,
         {}},
        {"the list's unselectRow, one required",
         Listbox::SelectionMultiple,
         true,
         1,
         unselectRow,
         1,
         {}},
    };
    // Filled once for all cases, since they change the selection and leave the rows alone.
    fill({"a", "b", "c"});
    for (const AccessibleChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        list->setSelectionType(c.selectionType);
        list->setRequiresSelection(c.requiresSelection);
        list->setListIndex(c.selectedBefore);
        window->changes = 0;
        window->seenAtChange.clear();
        // Qt keeps and owns the interface it returns here, so it is not deleted.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list->widget());
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->tableInterface(), nullptr);

        c.choose(face, c.row);
        // The call itself must leave the list as it was. The choice is carried out when the event
        // loop next runs, which is why the expected events are compared after the wait below.
        EXPECT_EQ(window->changes, 0) << "chosen inside the call";
        EXPECT_EQ(list->ListIndex(), c.selectedBefore);
        // What the call queued runs before what is queued after it.
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return turned; }, bwtest::scaledMs(5000)));
        EXPECT_EQ(window->seenAtChange, c.seenAtChange);
    }
}

// The row a screen reader chose is the one chosen after the call, should
// the rows move meanwhile; none is, should that row go.
TEST_F(ListboxTest, ARowChosenThroughAccessibilityIsFollowedShouldTheRowsMoveBeforeItIsChosen)
{
    struct Case {
        const char* name;
        std::function<void(Listbox*)> meanwhile;
        QString chosen; // empty: none
    };
    // The call names row 1, which is "c". With "a" sorted in, "c" is at row 2 and must be the one
    // chosen. With "c" removed, "d" has moved up to row 1 and must not be chosen in its place.
    const std::vector<Case> cases = {
        {"a row sorted in above it",
         [](Listbox* l) {
             l->AddRow("a");
             l->Sort();
         },
         "c"},
        {"the row removed", [](Listbox* l) { l->RemoveRow(1); }, ""},
    };
    // What was queued before runs before what is queued now: Qt lays the
    // rows out for the accessibility interface after they are added.
    const auto turn = [] {
        bool turned = false;
        QTimer::singleShot(0, [&] { turned = true; });
        return QTest::qWaitFor([&] { return turned; }, bwtest::scaledMs(5000));
    };
    list->setSelectionType(Listbox::SelectionSingle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllRows();
        fill({"b", "c", "d"});
        // An ASSERT on the turn of the event loop: without it the layout queued by adding rows
        // would still be pending when the interface is asked for row 1.
        ASSERT_TRUE(turn());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list->widget());
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->tableInterface(), nullptr);
        EXPECT_TRUE(face->tableInterface()->selectRow(1));
        c.meanwhile(list);
        ASSERT_TRUE(turn());
        EXPECT_EQ(list->ListIndex() < 0 ? QString() : list->List(list->ListIndex()), c.chosen);
    }
}

TEST_F(ListboxTest, CellClickArrivesBeforeTheSelectionMoves)
{
    fill({"a", "b", "c"});
    list->setListIndex(0);
    std::vector<int> seen; // row, column, ListIndex at the click
    list->CellClick = [&](int row, int col, int x, int y) {
        seen = {row, col, list->ListIndex()};
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        return false;
    };
    click(2);
    // The row clicked is 2 while ListIndex still answers 0, the selection from before the click. A
    // handler can thus compare the old selection with the new row.
    EXPECT_EQ(seen, (std::vector<int>{2, 0, 0}));
    EXPECT_EQ(list->ListIndex(), 2);
}

TEST_F(ListboxTest, CellClickAnsweringTrueKeepsTheSelection)
{
    fill({"a", "b", "c"});
    list->setListIndex(0);
    // An answer of true tells the list that the click has been dealt with, so row 0 keeps the
    // selection although row 2 was clicked.
    list->CellClick = [](int, int, int, int) { return true; };
    click(2);
    EXPECT_EQ(list->ListIndex(), 0);
}

namespace {
// One press and what it must cause. The contextual field is what Keyboard::IsContextualClick
// answers inside MouseDown, and cellClick tells whether CellClick is raised as well.
struct PressCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool contextual;
    bool cellClick;
    std::vector<int> selectedAfter;
    int changes;
};
} // namespace

TEST_F(ListboxTest, OnlyTheRightButtonIsContextualAndItRaisesMouseDownAlone)
{
    // Row 0 is selected before each press and the press lands on row 2. So {2} is a plain
    // selection, {0, 2} an extended one, and {0} shows that the press left the selection alone.
    const std::vector<PressCase> cases = {
        {"left", Qt::LeftButton, {}, false, true, {2}, 1},
        {"Ctrl and left extends the selection",
         Qt::LeftButton,
         Qt::ControlModifier,
         false,
         true,
         {0, 2},
         1},
        {"right", Qt::RightButton, {}, true, false, {0}, 0},
        {"Ctrl and right", Qt::RightButton, Qt::ControlModifier, true, false, {0}, 0},
    };
    fill({"a", "b", "c", "d"});
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        list->setListIndex(0);
        window->changes = 0;
        // A vector and not a single flag, so that the comparison below also proves that MouseDown
        // came exactly once for the press.
        std::vector<bool> contextualAtMouseDown;
        bool cellClicked = false;
        list->MouseDown = [&](int, int) {
            contextualAtMouseDown.push_back(Keyboard::IsContextualClick());
            return false;
        };
        list->CellClick = [&](int, int, int, int) {
            cellClicked = true;
            return false;
        };
        const QPoint at = rowCentre(2);
        bwtest::mouseClick(list, at.x(), at.y(), c.modifiers, c.button);
        EXPECT_EQ(contextualAtMouseDown, std::vector<bool>{c.contextual});
        EXPECT_FALSE(Keyboard::IsContextualClick()) << "only while the press is handled";
        EXPECT_EQ(cellClicked, c.cellClick);
        EXPECT_EQ(selectedRows(), c.selectedAfter);
        EXPECT_EQ(window->changes, c.changes);
    }
}

namespace {
// One way in which a handler can alter or disturb the list during a press, with the selection and
// the number of Change events that must be left in the end.
struct StalePressCase {
    const char* name;
    // Changes the list from inside a handler of the press.
    std::function<void(Listbox*)> change;
    std::vector<int> selectedAfter;
    int changes;
};
} // namespace

// The handler's list stands; the press is not applied to it afterwards,
// not even when it lands on a row of the new list.
TEST_F(ListboxTest, PressWhoseHandlerChangedTheListIsNotAppliedAfterwards)
{
    // Row 1 is selected and the button goes down on row 2, so a 2 in the final selection would
    // mean that the press was applied after all. Reloading the rows drops the selection, which is
    // the one Change of that case, and the new "r" under the pointer stays unselected.
    const std::vector<StalePressCase> cases = {
        {"rows reloaded",
         [](Listbox* l) {
             l->DeleteAllRows();
             for (const char* name : {"p", "q", "r", "s"})
                 l->AddRow(name);
         },
         {},
         1},
        {"selection set", [](Listbox* l) { l->setListIndex(3); }, {3}, 1},
        {"the same row selected again", [](Listbox* l) { l->setListIndex(1); }, {1}, 0},
        {"a modal window run",
         [](Listbox*) {
             // How the prompt gets closed has to be arranged beforehand, since ShowModal does not
             // return while the prompt is open.
             ModalTestHook::expect([](Window* prompt) { prompt->Close(); });
             Window::Create<PromptWindow>()->ShowModal();
         },
         {1},
         0},
    };
    // Runs the table twice, with the change made in MouseDown and then in CellClick, as the two
    // handlers interrupt the press at different stages.
    for (const bool inMouseDown : {true, false}) {
        for (const StalePressCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inMouseDown ? " in MouseDown" : " in CellClick"));
            // The handlers of the round before refer to local variables that no longer exist, so
            // they are taken off before the list is set up again.
            list->MouseDown = nullptr;
            list->CellClick = nullptr;
            list->DeleteAllRows();
            fill({"a", "b", "c", "d"});
            list->setListIndex(1);
            window->changes = 0;
            bool changed = false;
            // Acts on the first call alone. The click at the end of the round runs the same
            // handlers, and a second change there would make that ordinary press stale too.
            auto changeOnce = [&] {
                if (!changed)
                    c.change(list);
                changed = true;
            };
            int cellClicks = 0;
            list->MouseDown = [&](int, int) {
                if (inMouseDown)
                    changeOnce();
                return false;
            };
            list->CellClick = [&](int, int, int, int) {
                ++cellClicks;
                if (!inMouseDown)
                    changeOnce();
                return false;
            };
            const QPoint at = rowCentre(2);
            // The pointer goes on to row 3 with the button held and is released there. A press
            // that was still in force would carry the selection along, so this also checks that no
            // drag follows a stale press.
            bwtest::mousePress(list, at.x(), at.y());
            const QPoint below = rowCentre(3);
            bwtest::mouseMove(list, below.x(), below.y());
            bwtest::mouseRelease(list, below.x(), below.y());
            EXPECT_EQ(selectedRows(), c.selectedAfter);
            EXPECT_EQ(window->changes, c.changes);
            EXPECT_EQ(cellClicks, inMouseDown ? 0 : 1)
                << "a press made stale in MouseDown clicks no cell";

            // The next press is an ordinary one again.
            click(0);
            EXPECT_EQ(selectedRows(), std::vector<int>{0});
        }
    }
}

namespace {

// A list below a field whose LostFocus changes the list, as a description
// field renames its note's row and sorts the list when the user leaves it.
class ListAndFieldWindow : public ListWindow {
public:
    TextField* field = nullptr;

protected:
    // The base version has to run first, as it creates the list and its Change handler. The field
    // begins at 250, below the list, which ends at 10 + 230 = 240.
    void CreateControls() override
    {
        ListWindow::CreateControls();
        field = addNew<TextField>("field", 10, 250, 200, 22);
    }
};

// Replaces the base SetUp instead of extending it, so it must set window and list itself or the
// inherited helpers would have nothing to work on. TearDown is inherited and closes this window.
class ListPressTest : public ListboxTest {
protected:
    void SetUp() override
    {
        auto* made = Window::Create<ListAndFieldWindow>();
        window = made;
        field = made->field;
        list = made->list;
        window->Show();
        // Qt gives keyboard focus to widgets of the active window, and without it the field would
        // neither gain focus nor raise LostFocus when the list is pressed.
        QApplication::setActiveWindow(window->widget());
    }
    // Names the selected rows by their text, from top to bottom, because row numbers say little
    // once a handler has moved the rows.
    QStringList selectedTexts() const
    {
        QStringList texts;
        for (int row : selectedRows())
            texts << list->Cell(row, 0);
        return texts;
    }

    TextField* field = nullptr;
};

// Gives the first row with that text in column 0, or -1 when there is none. The callers here pass
// texts that are in the list.
int rowOfText(Listbox* list, const QString& text)
{
    for (int row = 0; row < list->ListCount(); ++row)
        if (list->Cell(row, 0) == text)
            return row;
    return -1;
}

struct MovedPressCase {
    const char* name;
    // What leaving the field does to the list.
    std::function<void(Listbox*)> onLeavingField;
    Qt::KeyboardModifiers modifiers;
    QString pressed;     // the row under the pointer as the button goes down; empty: below the rows
    bool dragOneRowDown; // the pointer moves on by one row before the release
    QString cellClicked; // the row CellClick names; empty: none
    QStringList selectedAfter;
};

} // namespace

// The press belongs to the row the user pressed: rows that the focus change
// moved under the pointer before the press reached the list do not take it.
TEST_F(ListPressTest, APressGoesToTheRowItWasMadeOnWhenTheFocusChangeMovesTheRows)
{
    // Turns a, b, c, d into b, c, d, zeta. "c" moves up to row 1, and row 2, where it was pressed,
    // now holds "d".
    const auto aBecomesZeta = [](Listbox* l) {
        l->setCell(rowOfText(l, "a"), 0, "zeta");
        l->Sort();
    };
    // Row "a" is selected before each press, so {"a"} means that the press did nothing. In the
    // Shift case that row has become "zeta" at the end, so the range runs from there up to "c" and
    // takes in "d".
    const std::vector<MovedPressCase> cases = {
        {"nothing moves", [](Listbox*) {}, {}, "c", false, "c", {"c"}},
        {"a row above it sorts to the end", aBecomesZeta, {}, "c", false, "c", {"c"}},
        {"its row sorts out of sight",
         [](Listbox* l) {
             // "bb00" to "bb29" sort in between "b" and "c", which moves "c" from row 2 to row 32.
             // The list has to scroll for the pressed row to be in sight.
             for (int i = 0; i < 30; ++i)
                 l->AddRow(QString("bb%1").arg(i, 2, 10, QChar('0')));
             l->Sort();
         },
         {},
         "c",
         false,
         "c",
         {"c"}},
        {"Shift extends the selection to it",
         aBecomesZeta,
         Qt::ShiftModifier,
         "c",
         false,
         "c",
         {"c", "d", "zeta"}},
        {"dragging on from it", aBecomesZeta, {}, "c", true, "c", {"c", "d"}},
        {"its row is gone",
         [](Listbox* l) { l->RemoveRow(rowOfText(l, "c")); },
         {},
         "c",
         false,
         "",
         {"a"}},
        {"made below the rows, where a row has come",
         [](Listbox* l) {
             // Ten more rows fill the blank space under "d", so a row now lies at the point
             // pressed. The press was made on no row and must not select that one.
             for (const char* name : {"e", "f", "g", "h", "i", "j", "k", "l", "m", "n"})
                 l->AddRow(name);
         },
         {},
         "",
         false,
         "",
         {"a"}},
    };
    for (const MovedPressCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken off while the list is refilled, so that a focus change during the setup cannot run
        // the change of the case before.
        field->LostFocus = nullptr;
        list->CellClick = nullptr;
        list->DeleteAllRows();
        fill({"a", "b", "c", "d"});
        list->setSortedColumn(0);
        list->setListIndex(0);
        field->SetFocus();
        // Without the focus there is nothing to lose: LostFocus would not run and the case would
        // pass without having tested anything.
        ASSERT_TRUE(field->HasFocus());
        // Installed once the field has the focus, so what sets it off is the press that moves the
        // focus to the list.
        field->LostFocus = [&] { c.onLeavingField(list); };
        QString cellClicked;
        list->CellClick = [&](int row, int, int, int) {
            cellClicked = list->Cell(row, 0);
            return false;
        };

        // Worked out before the press, from the rows as the user sees them. An empty text stands
        // for a point 40 below the middle of the last row, in the blank space.
        const QPoint at = c.pressed.isEmpty()
                              ? QPoint(rowCentre(0).x(), rowCentre(list->ListCount() - 1).y() + 40)
                              : rowCentre(rowOfText(list, c.pressed));
        // One row below the press. Once "a" has become "zeta", the row at this point is "zeta",
        // yet the drag case expects "c" and "d": the move counts from the row pressed and not from
        // what now lies under the pointer.
        const QPoint next = at + QPoint(0, list->DefaultRowHeight());
        bwtest::mousePress(list, at.x(), at.y(), c.modifiers);
        if (c.dragOneRowDown)
            bwtest::mouseMove(list, next.x(), next.y());
        const QPoint end = c.dragOneRowDown ? next : at;
        bwtest::mouseRelease(list, end.x(), end.y(), c.modifiers);

        EXPECT_TRUE(list->HasFocus());
        EXPECT_EQ(cellClicked, c.cellClicked);
        // Joined into plain strings, which gtest prints readably when they differ.
        EXPECT_EQ(selectedTexts().join(", ").toStdString(),
                  c.selectedAfter.join(", ").toStdString());
        if (!c.cellClicked.isEmpty()) {
            const QRect shown = tree()->viewport()->rect();
            EXPECT_TRUE(shown.contains(
                tree()
                    ->visualItemRect(tree()->topLevelItem(rowOfText(list, c.cellClicked)))
                    .center()))
                << "the row pressed is in sight";
        }
    }
}

// The second press of a double click is made where the first one was: when
// the first went to its row after the focus change moved the rows, the
// second goes to that row too, not to the one that moved under the pointer.
TEST_F(ListPressTest, ADoubleClickGoesWhereItsFirstPressWentWhenTheFocusChangeMovesTheRows)
{
    struct Case {
        const char* name;
        std::function<void(Listbox*)> onLeavingField;
    };
    const std::vector<Case> cases = {
        {"nothing moves", [](Listbox*) {}},
        {"a row above it sorts to the end",
         [](Listbox* l) {
             // The rows then read b, c, d, e, f, zeta, so "d" lies where "c" was when the first
             // press was made.
             l->setCell(rowOfText(l, "a"), 0, "zeta");
             l->Sort();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->LostFocus = nullptr;
        list->DeleteAllRows();
        fill({"a", "b", "c", "d", "e", "f"});
        list->setSortedColumn(0);
        list->setListIndex(0);
        field->SetFocus();
        ASSERT_TRUE(field->HasFocus());
        field->LostFocus = [&] { c.onLeavingField(list); };
        QStringList cellClicks;
        QStringList doubleClicks;
        list->CellClick = [&](int row, int, int, int) {
            cellClicks << list->Cell(row, 0);
            return false;
        };
        list->DoubleClick = [&] { doubleClicks << list->Cell(list->ListIndex(), 0); };

        const QPoint at = rowCentre(rowOfText(list, "c"));
        // Both presses are sent to the same point, row 2 before the focus change. The first one
        // triggers the move of the rows, and the second finds them already moved.
        bwtest::mouseDoubleClick(list, at.x(), at.y());

        // CellClick is heard once, for the first press; the second is reported by DoubleClick. At
        // that time "c" is the selected row, which the handler reads through ListIndex.
        EXPECT_EQ(cellClicks, QStringList({"c"}));
        EXPECT_EQ(doubleClicks, QStringList({"c"}));
        EXPECT_EQ(selectedTexts(), QStringList({"c"}));
        // A click after it is a click of its own, where it is made.
        const QPoint onE = rowCentre(rowOfText(list, "e"));
        // "e" was looked up after the rows had moved: it is at row 3 if "a" was renamed and at row
        // 4 if not. A shift kept from the double click would make this click miss it.
        bwtest::mouseClick(list, onE.x(), onE.y());
        EXPECT_EQ(selectedTexts(), QStringList({"e"}));
    }
    // These handlers refer to variables of the loop, so they must not stay on controls that live
    // until TearDown closes the window.
    list->CellClick = nullptr;
    list->DoubleClick = nullptr;
    field->LostFocus = nullptr;
}

// The list follows its view's model and selection model; the rows the model
// drops as the view goes must not reach a list that is half destroyed. The
// view goes while the list is still whole.
TEST_F(ListboxTest, TheViewGoesWhileTheListIsStillWhole)
{
    // A second window, so that the fixture's own stays open for TearDown to close.
    auto* other = Window::Create<ListWindow>();
    other->Show();
    // Held as a QObject because metaObject is virtual and answers for the class whose destructor
    // is running. Once the Listbox part was gone, the name would be that of a base class.
    QObject* const listObject = other->list;
    other->list->AddRow("a");
    other->list->AddRow("b");
    // A selected row gives the selection model something to drop as well when the view goes.
    other->list->setListIndex(1);
    std::vector<std::string> listAsTheViewWent;
    // The view emits destroyed from its QObject destructor, so the handler runs in the middle of
    // the teardown, which is the moment to ask what the list still is.
    QObject::connect(other->list->widget(), &QObject::destroyed, [&] {
        listAsTheViewWent.emplace_back(listObject->metaObject()->className());
    });
    const QPointer<Window> guard(other);
    other->Close();
    // Delivers the pending deletion now instead of waiting for an event loop. The guard, which
    // turns null with the window, proves that the deletion really took place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard.isNull());
    EXPECT_EQ(listAsTheViewWent, std::vector<std::string>{"Listbox"});
}

TEST_F(ListboxTest, DoubleClickOnlyOnARow)
{
    struct Case {
        const char* name;
        QPoint at;
        Qt::MouseButton button;
        int doubleClicks;
        int mouseDowns;
    };
    fill({"a", "b", "c"});
    const QPoint onRow = rowCentre(1);
    // At 220 of the list's height of 230, which three rows do not reach; the assertion below makes
    // sure that no row lies there.
    const QPoint belowTheRows(onRow.x(), list->Height() - 10);
    ASSERT_EQ(tree()->itemAt(tree()->viewport()->mapFrom(tree(), belowTheRows)), nullptr);
    // A left double click raises MouseDown for its first press alone, even where no row is hit.
    // The right button has no double click, so both of its presses raise MouseDown.
    const std::vector<Case> cases = {
        {"on a row", onRow, Qt::LeftButton, 1, 1},
        {"below the last row", belowTheRows, Qt::LeftButton, 0, 1},
        {"right button on a row: two context clicks", onRow, Qt::RightButton, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int doubleClicks = 0;
        int mouseDowns = 0;
        list->DoubleClick = [&] { ++doubleClicks; };
        list->MouseDown = [&](int, int) {
            ++mouseDowns;
            return false;
        };
        bwtest::mouseDoubleClick(list, c.at.x(), c.at.y(), {}, c.button);
        EXPECT_EQ(doubleClicks, c.doubleClicks);
        EXPECT_EQ(mouseDowns, c.mouseDowns);
    }
}

// Filling and emptying a list as long as a large category, with a
// selection of several ranges: every row keeps its place and its state.
TEST_F(ListboxTest, LongListKeepsItsRowsAndSelection)
{
    const int count = 50000;
    // Row i is named by 49999 - i, padded to five digits so that text order is number order, and
    // gets the ID i. After Sort, the row added as number i is therefore found at 49999 - i.
    for (int i = 0; i < count; ++i) {
        // Added in falling order of their names, so that Sort reverses them.
        list->AddRow(QString("Row %1").arg(count - 1 - i, 5, 10, QChar('0')));
        list->setCell(list->LastIndex(), 1, QString::number(i));
    }
    ASSERT_EQ(list->ListCount(), count);
    EXPECT_EQ(list->LastIndex(), count - 1);
    EXPECT_EQ(list->ListIndex(), -1);
    list->setSelected(40000, true);
    list->setSelected(10, true);
    list->setSelected(11, true);
    list->setSelected(49999, true);
    window->changes = 0;
    // Row 40000 was selected first, but ListIndex names the lowest selected row and not the
    // earliest choice.
    EXPECT_EQ(list->ListIndex(), 10);
    EXPECT_EQ(list->SelCount(), 4);

    list->setSortedColumn(0);
    list->Sort();
    EXPECT_EQ(list->Cell(0, 0), "Row 00000");
    EXPECT_EQ(list->Cell(0, 1), QString::number(count - 1));
    // Rows 49999, 40000, 11 and 10 have moved to 49999 minus their old numbers: 0, 9999, 49988 and
    // 49989.
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 9999, 49988, 49989}));
    EXPECT_EQ(window->changes, 0) << "the same rows stay selected";

    // Row 0 is one of the selected rows, so removing it changes the selection and raises Change.
    // The other three move up by one, which makes 9998 the first.
    list->RemoveRow(0);
    EXPECT_EQ(window->changes, 1);
    EXPECT_EQ(list->ListIndex(), 9998);
    EXPECT_EQ(list->SelCount(), 3);
    // With 9998 deselected, the next selected row is 49987, which was 49988 before the removal.
    // Its neighbours show that the range still has its exact bounds.
    list->setSelected(9998, false);
    EXPECT_EQ(list->ListIndex(), 49987);
    EXPECT_TRUE(list->Selected(49988));
    EXPECT_FALSE(list->Selected(49986));
    list->DeleteAllRows();
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListboxTest, KeyDownAnsweringTrueSuppressesTypeAheadSearch)
{
    fill({"apple", "banana", "cherry"});
    list->setListIndex(0);
    list->SetFocus();
    bool take = true;
    QStringList keys;
    // The handler reads take by reference, so the test can switch its answer later without
    // installing another handler.
    list->KeyDown = [&](const QString& key) {
        keys << key;
        return take;
    };
    QTest::keyClick(list->widget(), Qt::Key_C);
    EXPECT_EQ(list->ListIndex(), 0);
    QTest::keyClick(list->widget(), Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0) << "arrow keys are taken too";
    // The handler hears a letter as its character and the down arrow as character 31.
    EXPECT_EQ(keys, (QStringList{"c", QString(QChar(31))}));
    take = false;
    // Qt joins letters typed within this interval into one search text. Waiting a little longer
    // makes the next "c" a search of its own.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClick(list->widget(), Qt::Key_C);
    EXPECT_EQ(list->ListIndex(), 2) << "a key the handler passes on reaches Qt's search";
}

TEST_F(ListboxTest, RequiresSelectionKeepsTheUserFromEmptyingTheSelection)
{
    fill({"a", "b", "c"});
    list->setRequiresSelection(true);
    click(1);
    window->changes = 0;
    // Ctrl+click on the one selected row would leave none, so it must be refused. The same click
    // near the end, with the requirement off, does clear the selection.
    click(1, Qt::ControlModifier);
    EXPECT_TRUE(list->Selected(1));
    // Five pixels above the bottom of the viewport, below the three rows. A click on blank space
    // would otherwise clear the selection.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                      QPoint(20, tree()->viewport()->height() - 5));
    EXPECT_TRUE(list->Selected(1));
    EXPECT_EQ(window->changes, 0);
    list->setListIndex(-1);
    EXPECT_EQ(list->ListIndex(), -1) << "the program may still select nothing";

    list->setRequiresSelection(false);
    click(0);
    click(0, Qt::ControlModifier);
    EXPECT_EQ(list->ListIndex(), -1);
}

TEST_F(ListboxTest, HiddenColumnStaysInvisibleAtEveryWidth)
{
    fill({"a"});
    for (int width : {120, 200, 480}) {
        list->setWidth(width);
        QApplication::processEvents();
        EXPECT_TRUE(tree()->isColumnHidden(1)) << width;
        // At 100 percent the shown column fills the viewport to the pixel, so nothing is left over
        // in which the hidden column could appear.
        EXPECT_EQ(tree()->columnWidth(0), tree()->viewport()->width()) << width;
    }
    EXPECT_EQ(list->Cell(0, 1), "1") << "hidden cells keep their text";
}

TEST_F(ListboxTest, CellBackgroundPaintRunsBeforeTheDefaultPainting)
{
    // Rows without text, so that no letter can cover the pixels sampled in the middle of a row.
    fill({"", "", ""});
    list->setListIndex(1);
    std::set<int> rowsPainted;
    // Fills the whole cell with red, measured from the cell's own corner. Returning false lets the
    // list go on with its default painting, whose highlight then covers the red on the selected
    // row.
    list->CellBackgroundPaint = [&](Graphics& g, int row, int column) {
        rowsPainted.insert(row);
        EXPECT_EQ(column, 0);
        g.setForeColor(Color::RGB(255, 0, 0));
        g.FillRect(0, 0, g.Width(), g.Height());
        return false;
    };
    // Renders the viewport at once, so the handler has run for all three rows when the next line
    // checks them.
    const QImage image = tree()->viewport()->grab().toImage();
    EXPECT_EQ(rowsPainted, (std::set<int>{0, 1, 2}));
    const QPoint plain = tree()->visualItemRect(tree()->topLevelItem(0)).center();
    const QPoint selected = tree()->visualItemRect(tree()->topLevelItem(1)).center();
    // The image is in device pixels while the row rectangles are in logical ones: at a ratio of 2,
    // a point (50, 10) is found at (100, 20).
    const qreal dpr = image.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(plain * dpr), QColor(255, 0, 0));
    EXPECT_NE(image.pixelColor(selected * dpr), QColor(255, 0, 0))
        << "the selection highlight is painted over the background";
}

TEST_F(ListboxTest, RowsHeadingsPicturesAndScrolling)
{
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QString("row %1").arg(i, 3, 10, QChar('0'));
    fill(names);
    list->setHeading(0, "Notes");
    EXPECT_EQ(list->Heading(0), "Notes");
    EXPECT_EQ(list->ListCount(), 100);
    EXPECT_EQ(list->LastIndex(), 99);

    auto picture = std::make_shared<Picture>(16, 16);
    list->setRowPicture(5, picture);
    EXPECT_EQ(list->RowPicture(5), picture);
    EXPECT_FALSE(tree()->topLevelItem(5)->icon(0).isNull());

    // Position 30 can be reached because 100 rows are far more than the list shows; a list that
    // fits its view has nothing to scroll.
    list->setScrollPosition(30);
    EXPECT_EQ(list->ScrollPosition(), 30);

    list->RemoveRow(0);
    EXPECT_EQ(list->ListCount(), 99);
    EXPECT_EQ(list->LastIndex(), 98) << "the last added row moved up by one";
    EXPECT_EQ(list->Cell(0, 0), "row 001");
    list->DeleteAllRows();
    EXPECT_EQ(list->LastIndex(), -1);
}

// Rows share one icon per picture; a picture drawn on after it was given to
// a row looks new on the rows it is given to next, and a mask is applied.
TEST_F(ListboxTest, RowIconsFollowThePictureAsItIsWhenGiven)
{
    fill({"a", "b", "c", "d", "e"});
    auto colourAt = [this](int row) {
        // Samples the middle of the icon at 16 by 16, the size of the pictures, so that scaling
        // does not blend the colour.
        return tree()->topLevelItem(row)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    auto red = std::make_shared<Picture>(16, 16);
    red->image().fill(Qt::red);
    auto blue = std::make_shared<Picture>(16, 16);
    blue->image().fill(Qt::blue);

    list->setRowPicture(0, red);
    list->setRowPicture(1, blue);
    list->setRowPicture(2, red);
    EXPECT_EQ(colourAt(0), QColor(Qt::red));
    EXPECT_EQ(colourAt(1), QColor(Qt::blue));
    EXPECT_EQ(colourAt(2), QColor(Qt::red));

    // Draws on the very Picture that rows 0 and 2 were given. Row 3 gets the same pointer next, so
    // an icon remembered by pointer alone would still be red.
    red->image().fill(Qt::green);
    list->setRowPicture(3, red);
    EXPECT_EQ(colourAt(3), QColor(Qt::green)) << "the picture as it is now";
    EXPECT_EQ(colourAt(0), QColor(Qt::red)) << "a row keeps the look it was given";

    red->Mask()->image().fill(Qt::white);
    list->setRowPicture(4, red);
    EXPECT_EQ(colourAt(4).alpha(), 0) << "a white mask makes it transparent";
    list->setRowPicture(4, nullptr);
    EXPECT_TRUE(tree()->topLevelItem(4)->icon(0).isNull());
}

// Sort compares the start of each key first: keys that share a long start,
// end early, hold a NUL or characters outside the basic plane must still
// come out in the order of their whole case-folded text, equal ones as
// they were added.
TEST_F(ListboxTest, SortOrdersByTheWholeKeyWhateverItsStart)
{
    const QStringList pieces = {"a",
                                "A",
                                "b",
                                "ab",
                                "abcdefgh",
                                "ABCDEFGH",
                                QString(QChar(0)),
                                "z",
                                QString::fromUtf8("\xC3\x9F"),
                                QString::fromUtf8("\xF0\x90\x90\xA8"),
                                " "};
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    std::mt19937 random(3);
    QStringList names;
    for (int i = 0; i < 2000; ++i) {
        QString name;
        // Zero to five pieces per name, so empty names and duplicates occur among the 2000 and put
        // the order of equal keys to the test.
        for (int p = int(random() % 6); p > 0; --p)
            name += pieces.at(int(random() % unsigned(pieces.size())));
        names << name;
    }
    // Sorts the same names by two routes: in the first pass SelCount is asked between filling and
    // sorting, in the second Sort follows directly. Both must end in the same order.
    for (bool filledFirst : {true, false}) {
        SCOPED_TRACE(filledFirst ? "rows in place before sorting" : "rows sorted as they go in");
        list->DeleteAllRows();
        fill(names);
        if (filledFirst) {
            ASSERT_EQ(list->SelCount(), 0); // puts the rows in place
        }
        list->setSortedColumn(0);
        list->Sort();
        std::vector<int> expected(size_t(names.size()));
        std::iota(expected.begin(), expected.end(), 0);
        // Builds the expected order from indexes, sorted stably by the whole folded text. Index i
        // stands for the row with the ID i + 1, as fill numbers them.
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return names[a].toCaseFolded() < names[b].toCaseFolded();
        });
        QStringList expectedIds;
        for (int i : expected)
            expectedIds << QString::number(i + 1);
        // Compares IDs and not names, because two equal rows that had changed places would look
        // right by their names.
        EXPECT_EQ(column(1), expectedIds);
    }
}

// Any mix of rows added, removed and sorted, and of selections made by the
// program and by the user, leaves ListIndex and SelCount answering what the
// rows themselves say, and raises Change exactly when the selected rows
// became other rows.
TEST_F(ListboxTest, SelectionAnswersFollowEveryKindOfChange)
{
    std::mt19937 random(5);
    int nextId = 1;
    auto addRow = [&] {
        // Just 50 different names, so lists with rows of equal text are common and sorting has
        // ties to keep in order.
        list->AddRow(QString("row %1").arg(int(random() % 50), 2, 10, QChar('0')));
        // IDs are never used twice, so one names the same row through sorting, removal and a
        // change of its text.
        list->setCell(list->LastIndex(), 1, QString::number(nextId++));
    };
    for (int i = 0; i < 30; ++i)
        addRow();
    list->setSortedColumn(0);
    // Lists the selected rows by ID, because a row number can stand for another row after a step.
    auto selectedIds = [this] {
        QStringList ids;
        for (int r = 0; r < list->ListCount(); ++r)
            if (list->Selected(r))
                ids << list->Cell(r, 1);
        return ids;
    };
    auto anyRow = [&] {
        // The check keeps the remainder from being taken by zero when the list is empty.
        return list->ListCount() ? int(random() % unsigned(list->ListCount())) : 0;
    };
    // A click lands on one of the rows in view.
    auto clickSome = [&](Qt::KeyboardModifiers modifiers) {
        // A row past 8 is taken as row 8, so a draw of 23 clicks row 8. This keeps the clicks near
        // the top of the list.
        if (list->ListCount())
            click(std::min(anyRow(), 8), modifiers);
    };
    // The steps draw from the same generator as the choice between them, so adding, removing or
    // reordering entries changes the whole run that follows from the seed.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"add a row", addRow},
        {"remove a row", [&] { list->RemoveRow(anyRow()); }},
        {"select a row too", [&] { list->setSelected(anyRow(), true); }},
        {"deselect a row", [&] { list->setSelected(anyRow(), false); }},
        {"select one row", [&] { list->setListIndex(anyRow()); }},
        {"select none", [&] { list->setListIndex(-1); }},
        {"sort", [&] { list->Sort(); }},
        {"change a row's text", [&] { list->setCell(anyRow(), 0, "row 25"); }},
        {"click", [&] { clickSome({}); }},
        {"Ctrl+click", [&] { clickSome(Qt::ControlModifier); }},
        {"Shift+click", [&] { clickSome(Qt::ShiftModifier); }},
        {"arrow down", [&] { QTest::keyClick(tree(), Qt::Key_Down); }},
        {"Shift+arrow up", [&] { QTest::keyClick(tree(), Qt::Key_Up, Qt::ShiftModifier); }},
        {"empty the list",
         [&] {
             // Empties the list in about one of four turns, which leaves the other steps longer
             // lists to work on.
             if (random() % 4 == 0)
                 list->DeleteAllRows();
         }},
    };
    for (int n = 0; n < 600; ++n) {
        const auto& [name, step] = steps[random() % steps.size()];
        SCOPED_TRACE(std::to_string(n) + ": " + name);
        // Taken anew for each step, so that the refill at the end of the loop never counts as part
        // of a step.
        const QStringList before = selectedIds();
        const int changesBefore = window->changes;
        step();
        const QStringList after = selectedIds();
        std::vector<int> rows = selectedRows();
        // selectedRows asks row by row from the top, so its first entry is the lowest selected
        // row, which is what ListIndex must answer on its own.
        ASSERT_EQ(list->ListIndex(), rows.empty() ? -1 : rows.front());
        ASSERT_EQ(list->SelCount(), int(rows.size()));
        // Sorting the list can put the selected IDs in another order without changing which rows
        // they are. Compared in sorted form, "3, 7" and "7, 3" are equal and call for no Change,
        // while a different set calls for exactly one.
        QStringList sortedBefore = before, sortedAfter = after;
        sortedBefore.sort();
        sortedAfter.sort();
        ASSERT_EQ(window->changes - changesBefore, sortedBefore == sortedAfter ? 0 : 1);
        // Tops the list up by 20 once it falls below 5 rows, so the next step has rows to act on
        // even after the list was emptied.
        if (list->ListCount() < 5)
            for (int i = 0; i < 20; ++i)
                addRow();
    }
}
