/*
 * Checks the split view by the bounds it gives its labels, CatList and NoteList, in a window
 * designed 353 high. SplitWindow builds the controls from a Design and answers the split view's
 * owner callbacks. The layout tests trigger paints without showing the window, while those on
 * SplitviewMouseTest show it, send mouse events and set the tick clock through now, so that double
 * clicks do not depend on real time. Stacked with the usual 8-pixel divider, the two lists share
 * 345 pixels, and what one loses the other gains.
 */
#include "controls/Splitview.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"
#include "framework/platform/Ticks.h"
#include "support/Mouse.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <gtest/gtest.h>

using bwtest::mouseClick;
using bwtest::mouseMove;
using bwtest::mousePress;
using bwtest::mouseRelease;

namespace {

// Opens the divider interaction to the tests.
class ProbeSplitview : public Splitview {
public:
    using Splitview::AdjustSubviewsAroundDivider;
    using Splitview::mCurrentDivider;
    using Splitview::MouseInDivider;
    using Splitview::OffsetX;
    using Splitview::OffsetY;
};

struct Design {
    int children = 2;
    bool ownerStacks = true; // the owner's Open sets Vertical to False
    bool limits = true;      // minimum 50 and collapsible, as the main window answers
    // Left empty, DividerThickness is not set and the split view uses its own 8.
    std::function<int()> thickness = nullptr;
};

// The main window's split view: the container at (8, 0), 244 by 353, locked
// to the top and bottom; CatList designed 249 high above NoteList 92 high.
class SplitWindow : public Window {
public:
    explicit SplitWindow(Design design = {}) : m_design(std::move(design)) {}

    ProbeSplitview* Splitview1 = nullptr;
    Label* CatList = nullptr;
    Label* NoteList = nullptr;
    int minQueries = 0;

protected:
    void Layout() override { setDesignSize(260, 353); }
    void CreateControls() override
    {
        Splitview1 = new ProbeSplitview;
        Splitview1->setBounds(8, 0, 244, 353);
        Splitview1->setLocks(true, true, false, true);
        // Goes in before the labels, which name it as their parent.
        addControl(Splitview1, "Splitview1");
        if (m_design.children >= 1) {
            CatList = new Label;
            // Bounds are the window's coordinates even for children of the split view, so 8 here
            // is its left edge; the same holds for the rectangles the tests compare.
            CatList->setBounds(8, 0, 244, 249);
            addControl(CatList, "CatList", Splitview1);
        }
        if (m_design.children >= 2) {
            NoteList = new Label;
            NoteList->setBounds(8, 261, 244, 92);
            addControl(NoteList, "NoteList", Splitview1);
        }
        // A control of the window that is not the split view's.
        auto* other = new Label;
        other->setBounds(255, 0, 5, 5);
        addControl(other, "stOther");

        if (m_design.ownerStacks)
            Splitview1->Open = [this] { Splitview1->setVertical(false); };
        if (m_design.limits) {
            // Counts the questions, so a test can tell a mouse move that was acted on from one
            // that was dropped.
            Splitview1->MinSizeOfSubview = [this](Control*, int& size) {
                ++minQueries;
                size = 50;
                return true;
            };
            Splitview1->CanCollapseSubview = [](Control* c) { return dynamic_cast<Label*>(c); };
        }
        if (m_design.thickness)
            Splitview1->DividerThickness = m_design.thickness;
    }

private:
    Design m_design;
};

// Runs the split view's Paint, as showing or resizing the window does.
void paint(Splitview* splitview)
{
    // grab() renders the widget at once, which runs the paint; the picture itself is dropped.
    splitview->widget()->grab();
}

QRect bounds(const Control* c)
{
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
}

// One row of the layout table: act runs between two paints, and expected and visible hold one
// entry for each child in order.
struct LayoutCase {
    const char* name;
    Design design;
    std::function<void(SplitWindow*)> act;
    std::vector<QRect> expected; // each child's bounds in window coordinates
    std::vector<bool> visible;
};

} // namespace

TEST(SplitviewTest, Layout_SharesTheLengthAmongTheChildren)
{
    const auto none = [](SplitWindow*) {};
    // Sizes that do not add up are settled from the last child backwards: 353 - 8 - 249 leaves it
    // 96. At 153 there are 145 to share, so it falls to 0 and the first child gives up the rest.
    // Side by side, two widths of 244 meet 236 available, with the same outcome: 236 and 0.
    const std::vector<LayoutCase> cases = {
        {"stacked by the owner: the last child takes the 4 missing pixels",
         {},
         none,
         {{8, 0, 244, 249}, {8, 257, 244, 96}},
         {true, true}},
        {"window 100 higher: the growth goes to the last child",
         {},
         [](SplitWindow* w) { w->setHeight(453); },
         {{8, 0, 244, 249}, {8, 257, 244, 196}},
         {true, true}},
        {"container shrunk to 153: the last child to 0, the rest from the first",
         {},
         [](SplitWindow* w) { w->setHeight(153); },
         {{8, 0, 244, 145}, {8, 153, 244, 0}},
         {true, true}},
        {"last child collapsed: the growth goes to the child before it",
         {},
         [](SplitWindow* w) {
             // The collapsed child is passed over: CatList gets 453 - 8 = 445 and NoteList sits at
             // the very end with no height.
             w->Splitview1->CollapseView(w->NoteList);
             w->setHeight(453);
         },
         {{8, 0, 244, 445}, {8, 453, 244, 0}},
         {true, false}},
        {"last child collapsed: a shrink comes from the child before it",
         {},
         [](SplitWindow* w) {
             w->Splitview1->CollapseView(w->NoteList);
             w->setHeight(300);
         },
         {{8, 0, 244, 292}, {8, 300, 244, 0}},
         {true, false}},
        {"switched to side by side: widths 244 each, 236 available",
         {},
         [](SplitWindow* w) { w->Splitview1->setVertical(true); },
         {{8, 0, 236, 353}, {252, 0, 0, 353}},
         {true, true}},
        {"setting the same orientation lays out again",
         {},
         [](SplitWindow* w) {
             w->CatList->setHeight(100);
             w->Splitview1->setVertical(false);
         },
         {{8, 0, 244, 100}, {8, 108, 244, 245}},
         {true, true}},
        {"first Paint lays out though nothing set Vertical",
         {.ownerStacks = false},
         none,
         {{8, 0, 236, 353}, {252, 0, 0, 353}},
         {true, true}},
        {"one child fills the container", {.children = 1}, none, {{8, 0, 244, 353}}, {true}},
        {"no child: nothing to place", {.children = 0}, none, {}, {}},
        {"thickness 5",
         {.thickness = [] { return 5; }},
         none,
         {{8, 0, 244, 249}, {8, 254, 244, 99}},
         {true, true}},
        {"a thickness of 0 means 8",
         {.thickness = [] { return 0; }},
         none,
         {{8, 0, 244, 249}, {8, 257, 244, 96}},
         {true, true}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = Window::Create<SplitWindow>(c.design);
        // The first paint settles the layout that act starts from; the second lays out again after
        // a change of the window's height.
        paint(w->Splitview1);
        c.act(w);
        paint(w->Splitview1);
        const auto& children = w->Splitview1->Subviews();
        ASSERT_EQ(children.size(), c.expected.size());
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(bounds(children[i]), c.expected[i]) << "child " << i;
            EXPECT_EQ(children[i]->Visible(), c.visible[i]) << "child " << i;
        }
        delete w;
    }
}

TEST(SplitviewTest, Open_AdoptsTheWindowsControlsWhoseParentItIs)
{
    auto* w = Window::Create<SplitWindow>();
    // A reference to the live list, so later checks see what AddSubview and RemoveSubview did to
    // it.
    auto& children = w->Splitview1->Subviews();
    EXPECT_EQ(children, (std::vector<Control*>{w->CatList, w->NoteList}));
    EXPECT_FALSE(w->Splitview1->Vertical());

    w->Splitview1->AddSubview(w->CatList);
    EXPECT_EQ(children.size(), 2u) << "added twice, listed once";
    Control* stranger = w->controlNamed("stOther");
    w->Splitview1->RemoveSubview(stranger);
    EXPECT_EQ(children.size(), 2u);

    w->Splitview1->CollapseView(w->NoteList);
    w->Splitview1->RemoveSubview(w->NoteList);
    EXPECT_EQ(children, std::vector<Control*>{w->CatList});
    EXPECT_FALSE(w->Splitview1->IsSubviewCollapsed(w->NoteList)) << "its mark goes with it";
    // No paint follows the collapse, so the height is 0 while the top is still 257 from the layout
    // on opening.
    EXPECT_EQ(bounds(w->NoteList), QRect(8, 257, 244, 0)) << "left where it was";
    delete w;
}

namespace {

// The divider tests run on a shown window with real mouse events and a clock
// of their own; the double-click interval is 30 ticks.
class SplitviewMouseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads now on each call, so a test moves time by changing the member. It
        // captures this, so TearDown has to remove it.
        setTicksForTesting([this] { return now; });
        setDoubleClickTimeForTesting(30);
    }
    void TearDown() override
    {
        delete w;
        setTicksForTesting(nullptr);
        setDoubleClickTimeForTesting(-1);
    }

    void open(Design design = {})
    {
        w = Window::Create<SplitWindow>(design);
        w->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
        paint(w->Splitview1);
        sv = w->Splitview1;
    }

    // A click on the divider at row y, long after any earlier one.
    void freshClick(int y)
    {
        // 1000 ticks is well past the interval of 30, so this cannot pair with an earlier click.
        now += 1000;
        mouseClick(sv, 100, y);
    }

    // A drag long after any earlier click.
    void drag(int fromY, std::initializer_list<int> toYs)
    {
        now += 1000;
        mousePress(sv, 100, fromY);
        for (int y : toYs)
            mouseMove(sv, 100, y);
        // The release comes at the last row of toYs, so the list must not be empty.
        mouseRelease(sv, 100, *(toYs.end() - 1));
    }

    // Far above 30 also so that a first release is not taken as following a click at time 0.
    qint64 now = 5'000'000; // ticks since boot: the machine has run a while
    SplitWindow* w = nullptr;
    ProbeSplitview* sv = nullptr;
};

} // namespace

TEST_F(SplitviewMouseTest, MouseInDivider_NineRowsAtAnyColumn)
{
    open();
    // The divider starts at 249 and is 8 thick, and both ends count: 249 to 257, one row more than
    // is painted. The column is ignored, as 500 lies beyond the width of 244. The answer is 1 on
    // the divider between the two children and -1 elsewhere.
    for (int y : {249, 250, 253, 256, 257})
        for (int x : {0, 120, 243, 500})
            EXPECT_EQ(sv->MouseInDivider(x, y), 1) << x << "," << y;
    for (int y : {0, 248, 258, 352})
        EXPECT_EQ(sv->MouseInDivider(100, y), -1) << y;

    sv->setVertical(true);
    EXPECT_EQ(sv->MouseInDivider(236, 7), 1);
    EXPECT_EQ(sv->MouseInDivider(244, 300), 1);
    EXPECT_EQ(sv->MouseInDivider(235, 7), -1);
}

TEST_F(SplitviewMouseTest, Cursor_SplitterOverADividerNormalElsewhere)
{
    open();
    mouseMove(sv, 100, 252);
    EXPECT_EQ(sv->MouseCursor(), System::Cursors::SplitterNorthSouth);
    EXPECT_EQ(sv->widget()->cursor().shape(), Qt::SplitVCursor);
    mouseMove(sv, 100, 300); // onto NoteList: the mouse left the split view
    EXPECT_TRUE(sv->MouseCursor().isNull());

    sv->setVertical(true);
    mouseMove(sv, 240, 100);
    EXPECT_EQ(sv->MouseCursor(), System::Cursors::SplitterEastWest);
    // Straight at the split view (CatList covers the point): on no divider.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 100),
                     sv->widget()->mapToGlobal(QPointF(100, 100)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(sv->widget(), &move);
    EXPECT_TRUE(sv->MouseCursor().isNull());
}

// Follows one press through several moves. The collapsed mark and visibility are separate:
// dragging below the minimum sets the mark and hides the list, dragging back shows it but leaves
// the mark, and expanding clears it.
TEST_F(SplitviewMouseTest, Drag_CollapseAndExpandSequence)
{
    open();
    Label* cat = w->CatList;
    Label* notes = w->NoteList;

    mousePress(sv, 100, 252);
    // The press lands 3 rows below the divider's edge, 249, and that offset is kept: the pointer
    // at 150 puts the edge at 147, and NoteList gets 353 - 147 - 8 = 198.
    EXPECT_EQ(sv->OffsetY, 3);
    mouseMove(sv, 100, 150); // over CatList now: the press keeps the mouse
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 147));
    EXPECT_EQ(bounds(notes), QRect(8, 155, 244, 198));

    mouseMove(sv, 100, 40); // edge 37, below the minimum 50
    EXPECT_TRUE(sv->IsSubviewCollapsed(cat));
    EXPECT_FALSE(cat->Visible());
    EXPECT_EQ(cat->Height(), 0);
    EXPECT_EQ(bounds(notes), QRect(8, 8, 244, 345));

    mouseMove(sv, 100, -20); // beyond the window's top
    EXPECT_FALSE(cat->Visible());
    EXPECT_EQ(bounds(notes), QRect(8, 8, 244, 345));

    mouseMove(sv, 100, 103); // edge 100
    EXPECT_TRUE(cat->Visible());
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 100));
    EXPECT_EQ(bounds(notes), QRect(8, 108, 244, 245));
    EXPECT_TRUE(sv->IsSubviewCollapsed(cat)) << "dragged open, still marked";
    mouseRelease(sv, 100, 103);
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 100)) << "a release long after start is a click";

    // The marked CatList is picked by a double click and expanded: 345
    // split into 172 and 173.
    freshClick(104);
    now += 10;
    mouseClick(sv, 100, 104);
    EXPECT_FALSE(sv->IsSubviewCollapsed(cat));
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 172));
    EXPECT_EQ(bounds(notes), QRect(8, 180, 244, 173));
}

TEST_F(SplitviewMouseTest, Drag_DownCollapsesTheLastChildAndStopsAtTheEnd)
{
    open();
    // The edge goes to 320 - 3 = 317, which leaves NoteList 353 - 317 - 8 = 28, below the minimum
    // of 50, so it collapses and CatList takes 345.
    drag(252, {320});
    EXPECT_TRUE(sv->IsSubviewCollapsed(w->NoteList));
    EXPECT_FALSE(w->NoteList->Visible());
    EXPECT_EQ(bounds(w->NoteList), QRect(8, 353, 244, 0));
    EXPECT_EQ(bounds(w->CatList), QRect(8, 0, 244, 345));

    drag(346, {500}); // the divider now sits at 345; past the end is held there
    EXPECT_EQ(bounds(w->NoteList), QRect(8, 353, 244, 0));
    EXPECT_EQ(bounds(w->CatList), QRect(8, 0, 244, 345));
}

// The interval runs from the first click and includes its end: the releases at 12 and 30 ticks
// both toggle, the one at 31 starts anew. Were it restarted by the second release, the one at 31
// would toggle too.
TEST_F(SplitviewMouseTest, DoubleClick_TogglesOnTheReleaseAndAThirdReleaseAgain)
{
    open();
    Label* cat = w->CatList;
    Label* notes = w->NoteList;
    freshClick(252);
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 249)) << "one click does nothing";

    // The second click's press changes nothing; its release collapses the
    // child before the divider.
    now += 12;
    mousePress(sv, 100, 252);
    EXPECT_TRUE(cat->Visible());
    mouseRelease(sv, 100, 252);
    EXPECT_TRUE(sv->IsSubviewCollapsed(cat));
    EXPECT_FALSE(cat->Visible());
    EXPECT_EQ(cat->Height(), 0);
    EXPECT_EQ(bounds(notes), QRect(8, 8, 244, 345));
    // With CatList at 0 the divider moves to the top, so its nine rows are 0 to 8.
    EXPECT_EQ(sv->MouseInDivider(100, 0), 1);
    EXPECT_EQ(sv->MouseInDivider(100, 8), 1);
    EXPECT_EQ(sv->MouseInDivider(100, 9), -1);

    // A third release within the interval from the first click toggles
    // again.
    now += 18; // 30 ticks after the first click
    mouseClick(sv, 100, 4);
    EXPECT_FALSE(sv->IsSubviewCollapsed(cat));
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 172));
    EXPECT_EQ(bounds(notes), QRect(8, 180, 244, 173));

    now += 1; // 31 ticks: a click on its own again
    mouseClick(sv, 100, 175);
    EXPECT_EQ(bounds(cat), QRect(8, 0, 244, 172));
}

namespace {

// The divider's double click driven from a table: what the rows do before it
// needs the fixture's helpers.
class SplitviewDoubleClickTest : public SplitviewMouseTest {
public:
    using SplitviewMouseTest::drag;
    using SplitviewMouseTest::now;
    using SplitviewMouseTest::sv;
    using SplitviewMouseTest::w;

    // Two clicks on the divider wherever it stands now.
    void doubleClickDivider()
    {
        // Half-way down the 8-pixel divider; CatList starts at the top, so its height is the
        // divider's first row, 0 when collapsed.
        const int y = w->CatList->Height() + 4;
        freshClick(y);
        now += 10;
        mouseClick(sv, 100, y);
    }
};

// Where the two lists stand after a double click.
struct Lists {
    QRect cat;
    bool catVisible;
    QRect notes;
    bool notesVisible;
};

// before runs once the window is open; the number of entries in afterEachDoubleClick sets how many
// double clicks follow.
struct DoubleClickCase {
    const char* name;
    Design design;
    std::function<void(SplitviewDoubleClickTest&)> before;
    std::vector<Lists> afterEachDoubleClick;
};

} // namespace

TEST_F(SplitviewDoubleClickTest, DoubleClick_LeavesBothListsShownOrOnlyTheCollapsedOneHidden)
{
    // The list that opens gets half of the 345 rounded down, 172, and the other the remaining 173.
    // That is why halves and notesOpened are mirrored: the categories open in the first, the notes
    // in the second.
    const Lists catShut{{8, 0, 244, 0}, false, {8, 8, 244, 345}, true};
    const Lists halves{{8, 0, 244, 172}, true, {8, 180, 244, 173}, true};
    const Lists notesOpened{{8, 0, 244, 173}, true, {8, 181, 244, 172}, true};
    const std::vector<DoubleClickCase> cases = {
        {"twice, long apart: the categories collapse and come back",
         {},
         [](SplitviewDoubleClickTest&) {},
         {catShut, halves}},
        {"categories dragged shut: they open, then collapse again",
         {},
         [](SplitviewDoubleClickTest& f) { f.drag(252, {40}); },
         {halves, catShut}},
        {"notes dragged shut: they open, then the categories collapse and come back",
         {},
         [](SplitviewDoubleClickTest& f) { f.drag(252, {320}); },
         {notesOpened, catShut, halves}},
        {"notes dragged shut, window 100 higher: the notes open on the new length",
         {},
         [](SplitviewDoubleClickTest& f) {
             // 445 to share after the growth: the opening notes get 222, the categories 223, with
             // the notes at 223 + 8 = 231.
             f.drag(252, {320});
             f.w->setHeight(453);
             paint(f.sv);
         },
         {{{8, 0, 244, 223}, true, {8, 231, 244, 222}, true},
          {{8, 0, 244, 0}, false, {8, 8, 244, 445}, true}}},
        {"notes left no room by a lower window: they open",
         {},
         [](SplitviewDoubleClickTest& f) {
             // 245 are left once the divider is taken off, fewer than the 249 of the categories,
             // so the notes end at 0 without having been dragged or collapsed.
             f.w->setHeight(253);
             paint(f.sv);
         },
         {{{8, 0, 244, 123}, true, {8, 131, 244, 122}, true}}},
        {"both dragged shut in one drag: the hidden notes open",
         {},
         [](SplitviewDoubleClickTest& f) {
             f.now += 1000;
             mousePress(f.sv, 100, 252);
             // Edge 37 shuts the categories and marks them; edge 317 then shows them again, still
             // marked, and shuts the notes. With both marked, the one that is hidden has to be
             // chosen.
             mouseMove(f.sv, 100, 40);
             mouseMove(f.sv, 100, 320);
             mouseRelease(f.sv, 100, 320);
         },
         {notesOpened}},
        {"only the categories may collapse, notes dragged to nothing: the notes take the space",
         {.limits = false},
         [](SplitviewDoubleClickTest& f) {
             // Lets only the categories collapse. The drag to 350 runs into the end and leaves the
             // notes at 0 without a collapse, so the double click shuts the categories instead.
             f.sv->CanCollapseSubview = [&f](Control* c) { return c == f.w->CatList; };
             f.drag(252, {350});
         },
         {catShut, halves}},
    };
    for (const DoubleClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.design);
        c.before(*this);
        for (size_t i = 0; i < c.afterEachDoubleClick.size(); ++i) {
            SCOPED_TRACE("double click " + std::to_string(i + 1));
            doubleClickDivider();
            const Lists& want = c.afterEachDoubleClick[i];
            EXPECT_EQ(bounds(w->CatList), want.cat);
            EXPECT_EQ(w->CatList->Visible(), want.catVisible);
            EXPECT_EQ(bounds(w->NoteList), want.notes);
            EXPECT_EQ(w->NoteList->Visible(), want.notesVisible);
            // Whatever came before: no list hidden with room to show in,
            // none shown without room, never both hidden, and together
            // with the divider they fill the split view.
            int hidden = 0;
            for (Control* list : std::initializer_list<Control*>{w->CatList, w->NoteList}) {
                hidden += list->Visible() ? 0 : 1;
                EXPECT_EQ(list->Visible(), list->Height() > 0);
            }
            EXPECT_LE(hidden, 1);
            EXPECT_EQ(w->CatList->Height() + 8 + w->NoteList->Height(), sv->Height());
        }
        delete w;
        // TearDown deletes w, so the pointer must not keep the window already gone.
        w = nullptr;
    }
}

TEST(SplitviewClockTest, FirstReleaseAfterStartIsNeverADoubleClick)
{
    // The system's clock: Ticks counts from the machine's start, the click
    // time from 0.
    auto* w = Window::Create<SplitWindow>();
    w->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    paint(w->Splitview1);
    mouseClick(w->Splitview1, 100, 252);
    EXPECT_TRUE(w->CatList->Visible());
    EXPECT_FALSE(w->Splitview1->IsSubviewCollapsed(w->CatList));
    EXPECT_EQ(w->CatList->Height(), 249);
    delete w;
}

TEST_F(SplitviewMouseTest, DragToTheSamePosition_DoesNothing)
{
    open();
    drag(252, {150});
    const int queries = w->minQueries;
    EXPECT_GT(queries, 0);
    // A new press whose first drag event falls on the last handled
    // position: nothing happens, the owner is not asked.
    mousePress(sv, 100, 151);
    // The new offset is 151 - 147 = 4, so this row would mean an edge of 146; it is ignored
    // because 150 is also where the previous drag ended. The remembered position thus outlasts the
    // release.
    mouseMove(sv, 100, 150);
    EXPECT_EQ(w->minQueries, queries);
    mouseMove(sv, 100, 160);
    EXPECT_GT(w->minQueries, queries);
    EXPECT_EQ(w->CatList->Height(), 156) << "the offset of the new press (4) counts";
    mouseRelease(sv, 100, 160);
}

TEST_F(SplitviewMouseTest, WithoutLimits_AChildGoesTo0UnmarkedAndComesBack)
{
    open({.limits = false});
    mousePress(sv, 100, 252);
    // 2 - 3 would put the edge at -1, and it is held at 0. With no owner to allow a collapse, the
    // list is hidden but not marked.
    mouseMove(sv, 100, 2);
    EXPECT_FALSE(w->CatList->Visible());
    EXPECT_EQ(w->CatList->Height(), 0);
    EXPECT_FALSE(sv->IsSubviewCollapsed(w->CatList));
    mouseMove(sv, 100, 30);
    EXPECT_TRUE(w->CatList->Visible());
    EXPECT_EQ(w->CatList->Height(), 27);
    mouseRelease(sv, 100, 30);
}

TEST_F(SplitviewMouseTest, MaximumSize_HoldsTheFirstChild)
{
    open();
    sv->MaxSizeOfSubview = [this](Control* c, int& size) {
        if (c != w->CatList)
            return false;
        size = 100;
        return true;
    };
    // The edge asked for is 297; CatList is held at 100 and NoteList gets 353 - 100 - 8 = 245.
    drag(252, {300});
    EXPECT_EQ(bounds(w->CatList), QRect(8, 0, 244, 100));
    EXPECT_EQ(bounds(w->NoteList), QRect(8, 108, 244, 245));
}

TEST_F(SplitviewMouseTest, SideBySide_DragMovesTheVerticalDivider)
{
    open();
    sv->setVertical(true); // CatList 236 wide, NoteList 0 at the right
    mousePress(sv, 238, 100);
    EXPECT_EQ(sv->OffsetX, 2);
    // 122 less the offset 2 makes CatList 120 wide; NoteList starts at 8 + 120 + 8 = 136 and has
    // 244 - 128 = 116.
    mouseMove(sv, 122, 100);
    mouseRelease(sv, 122, 100);
    EXPECT_EQ(bounds(w->CatList), QRect(8, 0, 120, 353));
    EXPECT_EQ(bounds(w->NoteList), QRect(136, 0, 116, 353));
}

TEST_F(SplitviewMouseTest, ExpandingViewAnswer_IsClampedToThePair)
{
    open();
    struct Case {
        const char* name;
        int answer;
        int catHeight;
    };
    // The pair shares 345, so 1000 is cut to 345 and -20 raised to 0. An answer of 0 counts as
    // none and gives half, 172.
    for (const Case& c : std::vector<Case>{{"within", 100, 100},
                                           {"beyond the pair", 1000, 345},
                                           {"negative", -20, 0},
                                           {"none: half", 0, 172}}) {
        SCOPED_TRACE(c.name);
        sv->ExpandingView = [&c](Control*) { return c.answer; };
        // Collapsing first gives each row something to expand, whatever the one before it left.
        sv->CollapseView(w->CatList);
        sv->ExpandView(w->CatList);
        EXPECT_EQ(bounds(w->CatList), QRect(8, 0, 244, c.catHeight));
        EXPECT_EQ(bounds(w->NoteList), QRect(8, c.catHeight + 8, 244, 345 - c.catHeight));
        EXPECT_GE(w->NoteList->Height(), 0);
    }
}

namespace {

// A strip like the bundle's divider dot: a 4 by 4 grip (red, white corners)
// and its mask (the corners transparent).
PicturePtr dotStrip()
{
    // Black in the mask lets the grip through and white hides it. The grip's own corners are
    // white, so they would be painted white if the mask were ignored.
    auto strip = std::make_shared<Picture>(8, 4);
    Graphics& g = strip->graphics();
    g.setForeColor(Color::RGB(255, 0, 0));
    g.FillRect(0, 0, 4, 4);
    g.setForeColor(Color::RGB(0, 0, 0));
    g.FillRect(4, 0, 4, 4);
    g.setForeColor(Color::RGB(255, 255, 255));
    for (int x : {0, 3, 4, 7})
        for (int y : {0, 3})
            g.FillRect(x, y, 1, 1);
    return strip;
}

class SplitviewGripTest : public SplitviewMouseTest {
protected:
    void SetUp() override
    {
        SplitviewMouseTest::SetUp();
        // The source is static, not tied to one split view, so TearDown clears it; otherwise the
        // grip would turn up in tests that expect none.
        Splitview::setDividerDotSource(dotStrip);
    }
    void TearDown() override
    {
        Splitview::setDividerDotSource(nullptr);
        SplitviewMouseTest::TearDown();
    }
    // Pixels are counted from the split view's own corner, not the window's, so x has no 8 added
    // here.
    QImage grab() { return sv->widget()->grab().toImage(); }
    QRgb background() const { return sv->widget()->palette().window().color().rgb(); }
};

const QRgb kRed = qRgb(255, 0, 0);

} // namespace

TEST_F(SplitviewGripTest, Paint_CentresTheGripInEachDivider)
{
    open();
    // Rows 249 to 256: the 4-pixel grip at (120, 251), through its mask.
    QImage image = grab();
    // Centred: (244 - 4) / 2 = 120 across and 249 + (8 - 4) / 2 = 251 down, which puts (121, 251)
    // on the grip's top edge beside a masked corner.
    EXPECT_EQ(image.pixel(121, 251), kRed);
    EXPECT_EQ(image.pixel(122, 254), kRed);
    EXPECT_EQ(image.pixel(120, 252), kRed);
    EXPECT_EQ(image.pixel(120, 251), background()) << "masked corner";
    EXPECT_EQ(image.pixel(119, 252), background());
    EXPECT_EQ(image.pixel(124, 252), background());

    // The grip follows a dragged divider; none stays behind.
    drag(252, {150}); // edge 147: rows 147 to 154
    QApplication::processEvents();
    image = grab();
    EXPECT_EQ(image.pixel(121, 149), kRed);
    EXPECT_EQ(image.pixel(121, 252), background());

    sv->setVertical(true); // columns 236 to 243, the grip at (238, 174)
    image = grab();
    EXPECT_EQ(image.pixel(239, 175), kRed);
    EXPECT_EQ(image.pixel(239, 173), background());
    EXPECT_EQ(image.pixel(121, 149), background()) << "the stacked grip is gone";
}

TEST_F(SplitviewMouseTest, WithoutTheDotPicture_NoGripAndTheDividerStillWorks)
{
    open();
    const QImage image = sv->widget()->grab().toImage();
    const QRgb background = sv->widget()->palette().window().color().rgb();
    // The eight painted rows across the full width, where one stray pixel of a grip would fail.
    for (int y = 249; y <= 256; ++y)
        for (int x = 0; x < 244; ++x)
            ASSERT_EQ(image.pixel(x, y), background) << x << "," << y;
    drag(252, {150});
    EXPECT_EQ(w->CatList->Height(), 147);
}
