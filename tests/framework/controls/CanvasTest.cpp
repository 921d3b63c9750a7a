/*
 * Exercises a canvas control in a shown window: its mouse events, its retained drawing,
 * repainting, cursor, text drops, outgoing drags and nested controls. The window's handlers turn
 * events into short strings in a log, so the mouse tests compare both the order and the
 * coordinates of what was raised. The drawing tests instead grab the widget as an image and look
 * at single pixels. SetUp leaves the pointer outside the canvas with an empty log, which is why
 * the first move onto the canvas logs "enter" unless a test hovers first.
 */
#include "framework/controls/Canvas.h"
#include "framework/app/Window.h"
#include "framework/controls/Label.h"
#include "framework/input/DragItem.h"
#include "framework/input/Keyboard.h"
#include "support/Mouse.h"
#include "support/QtPrinters.h"

#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using bwtest::mouseMove;
using bwtest::mousePress;
using bwtest::mouseRelease;

namespace {

// A window with a canvas at (20, 10), 100 by 60, that logs its events.
class CanvasWindow : public Window {
public:
    Canvas* canvas = nullptr;
    Label* inside = nullptr;
    QStringList log;
    // Returned by the MouseDown handler. True takes the press, so drags and the release are
    // reported; false refuses it and neither follows.
    bool takePress = true;

protected:
    void Layout() override { setDesignSize(200, 120); }
    void CreateControls() override
    {
        canvas = new Canvas;
        canvas->setBounds(20, 10, 100, 60);
        addControl(canvas, "Canvas1");
        canvas->MouseDown = [this](int x, int y) {
            // The key placeholders become empty strings when no key is held, so a plain press at
            // (5, 6) logs "down 5,6" and one with Ctrl logs "down 5,6 cmd".
            log << QString("down %1,%2%3%4")
                       .arg(x)
                       .arg(y)
                       .arg(Keyboard::CommandKey() ? " cmd" : "")
                       .arg(Keyboard::OptionKey() ? " opt" : "");
            return takePress;
        };
        canvas->MouseDrag = [this](int x, int y) {
            log << QString("drag %1,%2%3").arg(x).arg(y).arg(Keyboard::CommandKey() ? " cmd" : "");
        };
        canvas->MouseUp = [this](int x, int y) { log << QString("up %1,%2").arg(x).arg(y); };
        canvas->MouseMove = [this](int x, int y) { log << QString("move %1,%2").arg(x).arg(y); };
        canvas->MouseEnter = [this] { log << "enter"; };
        canvas->MouseExit = [this] { log << "exit"; };
    }
};

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = Window::Create<CanvasWindow>();
        window->Show();
        // A fatal failure here skips the test body, but TearDown still runs and deletes the
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->widget()));
        // Park the mouse on the window outside the canvas.
        mouseMove(window->canvas, -10, -5);
        window->log.clear();
    }
    void TearDown() override
    {
        // The drag handler is static and may refer to a test's local vector, so it is removed
        // before another test can start a drag.
        DragItem::setDragHandlerForTesting(nullptr);
        delete window;
    }

    // Grabbing renders the widget, which runs the Paint handler if one is set. The tests index the
    // result with canvas coordinates, which match pixels at a device pixel ratio of 1.
    QImage grab() { return window->canvas->widget()->grab().toImage(); }
    // What shows where nothing is drawn: the window's background.
    QRgb background() const { return window->canvas->widget()->palette().window().color().rgb(); }

    // Puts the mouse at (x, y) of the canvas with no button held and
    // forgets the events that caused.
    void hover(int x, int y)
    {
        mouseMove(window->canvas, x, y);
        window->log.clear();
    }

    CanvasWindow* window = nullptr;
};

} // namespace

TEST_F(CanvasTest, TakenPress_DragAndUpFollowInControlCoordinatesEvenOutside)
{
    Canvas* c = window->canvas;
    // Hovering at the press position first keeps "enter" and the initial "move" out of the
    // expected log.
    hover(5, 6);
    mousePress(c, 5, 6);
    mouseMove(c, 50, 30);
    mouseMove(c, 150, 80); // beyond the canvas, over the bare window
    // With the canvas at (20, 10) this is window point (5, 2), left of and above the canvas, so
    // negative coordinates must come through unclipped.
    mouseMove(c, -15, -8);
    mouseRelease(c, -15, -8);
    mouseMove(c, 10, 12);
    // The mouse leaves the canvas only when the button is let go.
    EXPECT_EQ(window->log, (QStringList{"down 5,6", "drag 50,30", "drag 150,80", "drag -15,-8",
                                        "up -15,-8", "exit", "enter", "move 10,12"}));
}

TEST_F(CanvasTest, RefusedPress_NoDragNoUp)
{
    window->takePress = false;
    Canvas* c = window->canvas;
    hover(5, 6);
    mousePress(c, 5, 6);
    // The pointer stays inside the canvas, so no "exit" is due. The move is not logged as "move"
    // either, because the button is still held after the refused press.
    mouseMove(c, 40, 30);
    mouseRelease(c, 40, 30);
    EXPECT_EQ(window->log, QStringList{"down 5,6"});
}

TEST_F(CanvasTest, EnterAndExit_FollowTheMouse)
{
    Canvas* c = window->canvas;
    mouseMove(c, 3, 3);
    mouseMove(c, 4, 3);
    // The canvas is 100 wide, so x = 130 lies outside: the move raises "exit" and no "move".
    mouseMove(c, 130, 3);
    EXPECT_EQ(window->log, (QStringList{"enter", "move 3,3", "move 4,3", "exit"}));
}

TEST_F(CanvasTest, ModifierKeys_AreThoseOfTheEventBeingHandled)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"none", Qt::NoModifier, "down 1,1"},
        {"Ctrl is Command", Qt::ControlModifier, "down 1,1 cmd"},
        {"Alt is Option", Qt::AltModifier, "down 1,1 opt"},
        {"both", Qt::ControlModifier | Qt::AltModifier, "down 1,1 cmd opt"},
        {"Shift is neither", Qt::ShiftModifier, "down 1,1"},
    };
    Canvas* c = window->canvas;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        window->log.clear();
        mousePress(c, 1, 1, k.keys);
        mouseRelease(c, 1, 1, k.keys);
        ASSERT_FALSE(window->log.isEmpty());
        // The first press may bring an "enter" with it, so only the "down" entries are compared.
        // value(0) gives an empty string if there are none, where indexing would be out of range.
        EXPECT_EQ(window->log.filter("down").value(0), k.expected);
    }
    // Keys pressed or let go between two events count from the event that
    // carries them.
    hover(2, 2);
    mousePress(c, 2, 2);
    mouseMove(c, 3, 3, Qt::ControlModifier);
    mouseMove(c, 4, 4);
    mouseRelease(c, 4, 4);
    EXPECT_EQ(window->log, (QStringList{"down 2,2", "drag 3,3 cmd", "drag 4,4", "up 4,4"}));
}

TEST_F(CanvasTest, DoubleClick_SecondPressIsAPress)
{
    Canvas* c = window->canvas;
    mouseMove(c, 7, 7);
    window->log.clear();
    // Straight at the widget, as Qt delivers a double click: press,
    // release, then the second press as a double-click event.
    QWidget* w = c->widget();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(7, 7));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(7, 7));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(7, 7), w->mapToGlobal(QPointF(7, 7)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(window->log, (QStringList{"down 7,7", "up 7,7", "down 7,7", "up 7,7"}));

    // Where the platform sends a press before the double-click event, the
    // pair is still one press.
    window->log.clear();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(8, 8));
    // The event still carries (7, 7) while the press before it was at (8, 8), so counting it as a
    // second press would add "down 7,7" to the log.
    QApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(window->log, (QStringList{"down 8,8", "up 8,8"}));
}

TEST_F(CanvasTest, DrawingOutsidePaint_StaysUntilRefresh)
{
    Canvas* c = window->canvas;
    int paints = 0;
    c->Paint = [&paints](Graphics& g) {
        ++paints;
        g.setForeColor(Color::RGB(0, 0, 255));
        g.FillRect(0, 0, 10, 10);
    };
    c->graphics().setForeColor(Color::RGB(255, 0, 0));
    // The red square covers 5 to 24 on both axes and the blue one from Paint covers 0 to 9. So
    // (20, 20) is red only, (2, 2) is blue only, and (7, 7) lies in both and shows which was drawn
    // last.
    c->graphics().FillRect(5, 5, 20, 20);

    QImage image = grab();
    EXPECT_GT(paints, 0);
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 0, 0)) << "drawn outside Paint";
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255)) << "drawn in Paint";
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 255)) << "Paint draws over what is there";

    c->Refresh();
    image = grab();
    EXPECT_EQ(image.pixel(20, 20), background()) << "Refresh erases";
    // Still blue because Paint runs again after the erase; only the drawing made outside Paint is
    // lost.
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0, 255));
}

TEST_F(CanvasTest, DrawingOutsidePaint_IsShownWithoutAsking)
{
    Canvas* c = window->canvas;
    QImage before = window->widget()->grab().toImage();
    c->graphics().setForeColor(Color::RGB(0, 200, 0));
    c->graphics().FillRect(0, 0, 100, 60);
    // Lets a repaint that the drawing has scheduled run before the window is grabbed.
    QApplication::processEvents();
    // The grab is of the whole window, so the canvas point has to be mapped to the window widget's
    // coordinates first.
    const QPoint inWindow = c->widget()->mapTo(window->widget(), QPoint(50, 30));
    const QImage after = window->widget()->grab().toImage();
    EXPECT_NE(before.pixel(inWindow), qRgb(0, 200, 0));
    EXPECT_EQ(after.pixel(inWindow), qRgb(0, 200, 0));
}

TEST_F(CanvasTest, PaintRunsAgainWhenTheWindowsActivationOrTheEnabledStateChanges)
{
    // Where the active and inactive palettes are the same (as on a bare X
    // server) Qt itself repaints nothing when the activation changes.
    QPalette same = window->widget()->palette();
    // Copies each active brush over the inactive one, so a palette difference cannot cause the
    // repaint and the canvas has to ask for it itself.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        same.setBrush(QPalette::Inactive, r, same.brush(QPalette::Active, r));
    }
    window->widget()->setPalette(same);

    Canvas* c = window->canvas;
    int paints = 0;
    c->Paint = [&paints](Graphics&) { ++paints; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsActive(); }));
    // Runs paints still pending from showing the window.
    QApplication::processEvents();

    // Showing a second window takes the activation away. It is a local, so it is destroyed before
    // TearDown deletes the first window.
    std::unique_ptr<Window> other(Window::Create<Window>());
    other->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsActive(); }));
    // Gives paints caused by the deactivation time to finish. Otherwise they could be counted
    // after the snapshot below and pass for the repaint on activation.
    QTest::qWait(20);

    int before = paints;
    window->widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsActive(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > before; }));

    // A new snapshot, so the paints from the activation do not satisfy the check for the enabled
    // state.
    before = paints;
    c->setEnabled(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints > before; }));
}

TEST_F(CanvasTest, Resize_StartsABlankImage)
{
    Canvas* c = window->canvas;
    c->graphics().setForeColor(Color::RGB(255, 0, 0));
    c->graphics().FillRect(0, 0, 100, 60);
    c->setBounds(20, 10, 120, 70);
    EXPECT_EQ(c->graphics().Width(), 120);
    EXPECT_EQ(c->graphics().Height(), 70);
    // (10, 10) was red and lies within both the old and the new size, so the old drawing is
    // dropped, not kept or stretched.
    EXPECT_EQ(grab().pixel(10, 10), background());
}

TEST_F(CanvasTest, Backdrop_LiesUnderTheDrawing)
{
    auto backdrop = std::make_shared<Picture>(100, 60);
    backdrop->graphics().setForeColor(Color::RGB(0, 0, 0));
    backdrop->graphics().FillRect(0, 0, 100, 60);
    window->canvas->setBackdrop(backdrop);
    window->canvas->graphics().setForeColor(Color::RGB(255, 255, 0));
    window->canvas->graphics().FillRect(0, 0, 5, 5);
    const QImage image = grab();
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 0));
    // Outside the 5 by 5 yellow square nothing was drawn on the canvas, so the black backdrop
    // shows through.
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 0));
}

TEST_F(CanvasTest, MouseCursor_SetAndCleared)
{
    Canvas* c = window->canvas;
    EXPECT_TRUE(c->MouseCursor().isNull());
    // Qt sets this attribute while a widget has a cursor of its own. Without it the widget uses
    // its parent's cursor, so the attribute tells "no cursor set" from "set to an arrow".
    EXPECT_FALSE(c->widget()->testAttribute(Qt::WA_SetCursor));
    c->setMouseCursor(System::Cursors::SplitterNorthSouth);
    EXPECT_EQ(c->widget()->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(c->MouseCursor(), System::Cursors::SplitterNorthSouth);
    c->setMouseCursor(System::Cursors::SplitterEastWest);
    EXPECT_EQ(c->widget()->cursor().shape(), Qt::SplitHCursor);
    c->setMouseCursor(nullptr);
    EXPECT_TRUE(c->MouseCursor().isNull());
    EXPECT_FALSE(c->widget()->testAttribute(Qt::WA_SetCursor)) << "back to the normal cursor";
}

namespace {
// Delivers a drop of data at (x, y) of the canvas the way Qt does: enter,
// then drop if the enter was accepted. Answers whether the drop was taken.
bool drop(Canvas* canvas, QMimeData* data, QPoint at = QPoint(10, 10))
{
    QWidget* w = canvas->widget();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // A refused enter ends the drag for this widget, so no drop event is sent and DropObject
    // cannot run.
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dropped);
    return dropped.isAccepted();
}
} // namespace

TEST_F(CanvasTest, TextDrop_ReachesDropObjectOnlyWhenAccepted)
{
    Canvas* c = window->canvas;
    QStringList dropped;
    // Installed before AcceptTextDrop is called, so the first refusal below is not due to a
    // missing handler.
    c->DropObject = [&dropped](DragItem& item) {
        dropped << (item.TextAvailable() ? item.Text() : QString("<no text>"));
    };
    QMimeData text;
    text.setText("#12AB3C");
    EXPECT_FALSE(drop(c, &text)) << "no drops before AcceptTextDrop";

    c->AcceptTextDrop();
    EXPECT_TRUE(drop(c, &text));
    QMimeData picture;
    picture.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_FALSE(drop(c, &picture)) << "only text is accepted";
    // A single entry for three attempts: neither the early text drop nor the picture reached the
    // handler.
    EXPECT_EQ(dropped, QStringList{"#12AB3C"});
}

TEST_F(CanvasTest, DragFromMouseDrag_RaisesTheSwallowedReleaseAsMouseUp)
{
    Canvas* c = window->canvas;
    std::vector<DragItem> drags;
    // Takes the place of the platform's drag and records a copy of each item, so Drag() returns
    // without waiting for a real drop.
    DragItem::setDragHandlerForTesting([&drags](const DragItem& item) { drags.push_back(item); });
    hover(30, 30);
    // Replaces the window's logging handler. The item's bounds are in window coordinates, hence
    // Left() and Top(); subtracting 6 centres the 12 by 12 box on the mouse. For (40, 30) that
    // gives 20 + 40 - 6 = 54 and 10 + 30 - 6 = 34.
    c->MouseDrag = [this, c](int x, int y) {
        window->log << QString("drag %1,%2").arg(x).arg(y);
        DragItem item(c, c->Left() + x - 6, c->Top() + y - 6, 12, 12);
        item.setText("dragged");
        item.Drag();
    };
    mousePress(c, 30, 30);
    mouseMove(c, 40, 30);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].Text(), "dragged");
    EXPECT_EQ(drags[0].bounds(), QRect(20 + 40 - 6, 10 + 30 - 6, 12, 12));
    EXPECT_EQ(drags[0].source(), c);
    // "down", "drag" and "up". The assertion is fatal because the lines below index the log.
    ASSERT_EQ(window->log.size(), 3);
    EXPECT_EQ(window->log[1], "drag 40,30");
    EXPECT_TRUE(window->log[2].startsWith("up ")) << "the drag's release comes as MouseUp";
    // The platform's drag ate the real release; one that still arrives is
    // not a second MouseUp.
    mouseMove(c, 45, 30);
    mouseRelease(c, 45, 30);
    EXPECT_EQ(window->log.size(), 3);
}

TEST_F(CanvasTest, NestedControls_BoundsInWindowCoordinatesAndOwnFlags)
{
    auto* child = new Label;
    // Window coordinates even though the parent is the canvas: with the canvas at (20, 10), the
    // label sits at (10, 10) within it.
    child->setBounds(30, 20, 40, 15);
    window->addControl(child, "Child", window->canvas);
    EXPECT_EQ(child->Parent(), window->canvas);
    EXPECT_EQ(child->Left(), 30);
    EXPECT_EQ(child->Top(), 20);
    EXPECT_EQ(child->widget()->mapTo(window->content(), QPoint(0, 0)), QPoint(30, 20));

    window->canvas->setEnabled(false);
    window->canvas->setVisible(false);
    EXPECT_FALSE(window->canvas->Enabled());
    EXPECT_FALSE(window->canvas->Visible());
    EXPECT_TRUE(child->Enabled()) << "its own flag, not its parent's";
    EXPECT_TRUE(child->Visible());
    child->setEnabled(false);
    window->canvas->setEnabled(true);
    // Enabling the parent again must not overwrite the flag the child was given while the parent
    // was disabled.
    EXPECT_FALSE(child->Enabled());
}
