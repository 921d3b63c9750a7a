/*
 * Checks the colour well inside a window: hex text in and out, the margin and prompt settled on
 * opening, change notices, presses and drags, dropped text and drawn pixels. WellWindow builds the
 * well and logs its callbacks, while the fixture swaps the colour picker and the drag for hooks
 * that record their calls. A test that uses w or well calls open() first, and show() before it
 * sends mouse events or reads pixels. The hooks capture the fixture, so TearDown takes them out
 * again before it deletes the windows.
 */
#include "controls/SmartColorWell.h"
#include "framework/app/Window.h"
#include "framework/input/DragItem.h"
#include "framework/platform/ColorPicker.h"
#include "support/Mouse.h"
#include "support/QtPrinters.h"

#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

using bwtest::mouseMove;
using bwtest::mousePress;
using bwtest::mouseRelease;

// Found by GoogleTest through the argument's namespace, so not in the
// anonymous one.
static void PrintTo(const Color& c, std::ostream* os)
{
    *os << "RGB(" << c.Red() << ", " << c.Green() << ", " << c.Blue() << ")";
}

namespace {

struct WellDesign {
    int height = 22;
    // 0 asks the well to choose: the tests expect 5 at heights 20 and 22, and 2 at 19.
    int margin = 0;
    QString prompt;
};

// A window with the well as the designs place it: 27 by 22 at (20, 10),
// black, margin 0.
class WellWindow : public Window {
public:
    explicit WellWindow(WellDesign design = {}) : m_design(std::move(design)) {}

    SmartColorWell* ColorWell = nullptr;
    std::vector<Color> changes;
    QStringList mouse;

protected:
    void Layout() override { setDesignSize(120, 60); }
    void CreateControls() override
    {
        ColorWell = new SmartColorWell;
        ColorWell->setBounds(20, 10, 27, m_design.height);
        ColorWell->setColorSelected(Color::RGB(0, 0, 0));
        ColorWell->setMargin(m_design.margin);
        ColorWell->setPickerPromptText(m_design.prompt);
        addControl(ColorWell, "ColorWell");
        ColorWell->ColorChange = [this](const Color& c) { changes.push_back(c); };
        ColorWell->MouseDown = [this](int x, int y) {
            mouse << QString("down %1,%2").arg(x).arg(y);
            return false; // the well takes the press all the same
        };
        ColorWell->MouseUp = [this](int x, int y) { mouse << QString("up %1,%2").arg(x).arg(y); };
    }

private:
    WellDesign m_design;
};

class ProbeWell : public SmartColorWell {
public:
    using SmartColorWell::lastColorAsHexString;
};

class SmartColorWellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picker hook notes the prompt and the colour it was handed, then plays the user: with
        // pickerAnswer set it writes that colour and returns true, otherwise it returns false as a
        // cancel.
        setColorPickerAnswerForTesting([this](Color& color, const QString& prompt) {
            pickerCalls << prompt;
            pickerStart = color;
            // Runs between the start and the answer, so a test can look at the well while it
            // believes the picker is open.
            if (whilePicking)
                whilePicking();
            if (pickerAnswer)
                color = *pickerAnswer;
            return bool(pickerAnswer);
        });
        DragItem::setDragHandlerForTesting([this](const DragItem& item) { drags.push_back(item); });
    }
    void TearDown() override
    {
        setColorPickerAnswerForTesting(nullptr);
        DragItem::setDragHandlerForTesting(nullptr);
        delete second;
        delete w;
    }

    void open(WellDesign design = {})
    {
        w = Window::Create<WellWindow>(design);
        well = w->ColorWell;
    }
    void show()
    {
        w->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    }

    // What the screen shows at (x, y) of the well, and beside it.
    QRgb shown(int x, int y)
    {
        // Grabs the window, not the well, so where the well is see-through the window behind it
        // counts. mapTo also accepts points outside the well: (-4, 5) becomes (16, 15) in the
        // window.
        return w->widget()->grab().toImage().pixel(
            well->widget()->mapTo(w->widget(), QPoint(x, y)));
    }
    QRgb background() { return shown(-4, 5); }

    WellWindow* w = nullptr;
    Window* second = nullptr;
    SmartColorWell* well = nullptr;
    QStringList pickerCalls;
    Color pickerStart;
    std::optional<Color> pickerAnswer; // none: the user cancels
    std::function<void()> whilePicking;
    std::vector<DragItem> drags;
};

// The colour that a pixel of colour c with the mask's grey 128 shows over bg.
QRgb halfOver(QRgb c, QRgb bg)
{
    // The mask's 128 is the background's weight and 127 the colour's. For example, grey 128 over
    // 240 gives (16256 + 30720) / 255 = 184, cut down to a whole number.
    auto mix = [](int a, int b) { return (a * 127 + b * 128) / 255; };
    return qRgb(mix(qRed(c), qRed(bg)), mix(qGreen(c), qGreen(bg)), mix(qBlue(c), qBlue(bg)));
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 3)
{
    // Each channel has to be within the tolerance by itself: at 3, greys 252 and 255 still match,
    // 251 and 255 do not.
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << QColor(actual).name().toStdString() << " is not near "
                                         << QColor(expected).name().toStdString();
}

QRgb grey(int v)
{
    return qRgb(v, v, v);
}

} // namespace

TEST_F(SmartColorWellTest, ColourText_ReadAndWritten)
{
    struct Case {
        const char* name;
        QString text;
        Color color;
        QString readBack;
    };
    // The digits are read as one number whose low 24 bits are the colour. "#12Z456" stops at the Z
    // with 0x12, which lands in blue; "#1FF0A00" loses its leading 1; with no digit read the
    // number is 0, black.
    const std::vector<Case> cases = {
        {"upper case", "#FF0A00", Color::RGB(255, 10, 0), "#FF0A00"},
        {"black", "#000000", Color::RGB(0, 0, 0), "#000000"},
        {"lower-case input", "#ff0a00", Color::RGB(255, 10, 0), "#FF0A00"},
        {"leading zeros kept", "#0A0B0C", Color::RGB(10, 11, 12), "#0A0B0C"},
        {"without the hash", "12AB3C", Color::RGB(0x12, 0xAB, 0x3C), "#12AB3C"},
        {"empty", "", Color::RGB(0, 0, 0), "#000000"},
        {"not hexadecimal", "#GG0000", Color::RGB(0, 0, 0), "#000000"},
        {"read up to the first other character", "#12Z456", Color::RGB(0, 0, 0x12), "#000012"},
        {"seven digits keep the low 24 bits", "#1FF0A00", Color::RGB(255, 10, 0), "#FF0A00"},
        {"far too long", "#FFFFFFFFFFFFFFFFFF12", Color::RGB(255, 255, 0x12), "#FFFF12"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No row expects (1, 2, 3), so a text that was ignored would show.
        well->setColor(Color::RGB(1, 2, 3));
        well->setColorFromHexString(c.text);
        EXPECT_EQ(well->getColor(), c.color);
        EXPECT_EQ(well->getColorAsHexString(), c.readBack);
    }
}

TEST_F(SmartColorWellTest, Open_SettlesTheMarginAndThePrompt)
{
    struct Case {
        const char* name;
        int height;
        int margin;
        int settled;
    };
    // The margin settles when the window opens: 0 is replaced by a choice made from the height, a
    // negative one becomes 0, and a positive one is kept.
    const std::vector<Case> cases = {
        {"22 high chooses 5", 22, 0, 5},       {"20 high chooses 5", 20, 0, 5},
        {"19 high chooses 2", 19, 0, 2},       {"negative becomes 0", 22, -3, 0},
        {"a designed margin stays", 22, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settling needs a fresh opening, so each row has its own window, which the fixture's w
        // does not hold and the loop deletes. The designed prompt "Choose one" is expected to give
        // way to the well's own.
        auto* window = Window::Create<WellWindow>(WellDesign{c.height, c.margin, "Choose one"});
        EXPECT_EQ(window->ColorWell->Margin(), c.settled);
        EXPECT_EQ(window->ColorWell->PickerPromptText(), "Pick a color:");
        delete window;
    }
}

TEST_F(SmartColorWellTest, ColorChange_OnlyForAChangedColourOrAConfirmedPicker)
{
    open();
    const Color red = Color::RGB(255, 0, 0);
    const Color blue = Color::RGB(0, 0, 255);

    well->setColorFromHexString("#000000");
    EXPECT_TRUE(w->changes.empty()) << "the colour already shown";

    well->setColorFromHexString("#FF0000");
    well->setColorFromHexString("#FF0000");
    EXPECT_EQ(w->changes, std::vector<Color>{red}) << "the same text twice raises once";

    well->setColor(red);
    EXPECT_EQ(w->changes.size(), 1u) << "setColor with the colour shown";
    // setColor raises too when the colour changes, which puts the blue between the two reds.
    well->setColor(blue);
    well->setColorFromHexString("#FF0000");
    EXPECT_EQ(w->changes, (std::vector<Color>{red, blue, red}))
        << "after setColor the same text applies again";

    w->changes.clear();
    // The answer equals the colour shown, so it is the confirmation and not a change that raises.
    pickerAnswer = red;
    well->pickColor();
    EXPECT_EQ(pickerCalls, QStringList{"Pick a color:"});
    EXPECT_EQ(pickerStart, red);
    EXPECT_EQ(w->changes, std::vector<Color>{red}) << "a confirmed picker raises even unchanged";
    well->setColorFromHexString("#FF0000");
    EXPECT_EQ(w->changes.size(), 1u) << "the text names the colour shown";

    pickerAnswer = blue;
    well->pickColor();
    EXPECT_EQ(well->getColor(), blue);
    EXPECT_EQ(w->changes, (std::vector<Color>{red, blue}));

    pickerAnswer.reset();
    well->pickColor();
    EXPECT_EQ(well->getColor(), blue);
    EXPECT_EQ(w->changes.size(), 2u) << "a cancelled picker never raises";
}

TEST_F(SmartColorWellTest, Press_DragThresholdAndPicker)
{
    // No row expects both a drag and the picker: a press that became a drag does not also count as
    // a click.
    struct Case {
        const char* name;
        Qt::KeyboardModifiers keys;
        bool enableDrag;
        QPoint press, moveTo, release;
        bool dragged;
        bool picker;
    };
    // The distance counts along each axis by itself and has to exceed 3: from (13, 10) to (16, 13)
    // is 3 both ways and no drag, to (17, 10) is 4 and a drag. The press must also start in the
    // colour box, with Ctrl, Alt or EnableColorDrag. The picker needs a release inside the well
    // with no drag before it.
    const std::vector<Case> cases = {
        {"no key: never a drag", Qt::NoModifier, false, {13, 10}, {17, 10}, {17, 10}, false, true},
        {"Ctrl, 4 pixels: a drag",
         Qt::ControlModifier,
         false,
         {13, 10},
         {17, 10},
         {17, 10},
         true,
         false},
        {"Alt, 4 pixels down: a drag",
         Qt::AltModifier,
         false,
         {13, 10},
         {13, 14},
         {13, 14},
         true,
         false},
        {"EnableColorDrag, 4 pixels back",
         Qt::NoModifier,
         true,
         {13, 10},
         {9, 10},
         {9, 10},
         true,
         false},
        {"Ctrl, exactly 3 pixels: no drag",
         Qt::ControlModifier,
         false,
         {13, 10},
         {16, 13},
         {16, 13},
         false,
         true},
        {"Ctrl in the bevel outside the box",
         Qt::ControlModifier,
         false,
         {2, 2},
         {8, 2},
         {8, 2},
         false,
         true},
        {"released outside the control",
         Qt::NoModifier,
         false,
         {13, 10},
         {40, 10},
         {40, 10},
         false,
         false},
        {"dragged out, Ctrl: the drag goes on outside",
         Qt::ControlModifier,
         false,
         {13, 10},
         {40, 10},
         {40, 10},
         true,
         false},
    };
    open();
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        well->setEnableColorDrag(c.enableDrag);
        well->setColorFromHexString("#12AB3C");
        pickerCalls.clear();
        drags.clear();
        w->mouse.clear();
        mouseMove(well, c.press.x(), c.press.y());
        mousePress(well, c.press.x(), c.press.y(), c.keys);
        mouseMove(well, c.moveTo.x(), c.moveTo.y());
        mouseRelease(well, c.release.x(), c.release.y());

        ASSERT_EQ(drags.size(), c.dragged ? 1u : 0u);
        if (c.dragged) {
            EXPECT_EQ(drags[0].Text(), "#12AB3C");
            // A 12 by 12 square centred on the pointer in window coordinates, with the well at
            // (20, 10): moving to (17, 10) gives a corner at (31, 14).
            EXPECT_EQ(drags[0].bounds(),
                      QRect(20 + c.moveTo.x() - 6, 10 + c.moveTo.y() - 6, 12, 12));
        }
        EXPECT_EQ(pickerCalls.size(), c.picker ? 1 : 0);
        ASSERT_EQ(w->mouse.size(), 2) << "MouseDown and MouseUp reach the owner once each";
        EXPECT_EQ(w->mouse[0], QString("down %1,%2").arg(c.press.x()).arg(c.press.y()));
        EXPECT_TRUE(w->mouse[1].startsWith("up "));
    }
}

TEST_F(SmartColorWellTest, DroppedColourText_SetsTheColour)
{
    open();
    show();
    // Sends the enter first and requires it to be accepted, as Qt delivers a drop only to a target
    // that took the enter. The events merely point at data, which outlives them because sendEvent
    // returns after delivery.
    auto dropText = [this](const QString& text) {
        QMimeData data;
        data.setText(text);
        QWidget* target = well->widget();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    dropText("#12AB3C");
    EXPECT_EQ(well->getColor(), Color::RGB(0x12, 0xAB, 0x3C));
    EXPECT_EQ(w->changes.size(), 1u);
    // The text differs in case yet names the same colour, so it is the colours that are compared
    // and not the strings.
    dropText("#12ab3c");
    EXPECT_EQ(w->changes.size(), 1u) << "the colour shown already";
}

TEST_F(SmartColorWellTest, Drawing_NormalAndPressedLooks)
{
    open();
    show();
    well->setColor(Color::RGB(0, 128, 255));
    // The top highlight line (grey 0.99), the outer frame (grey 0.5) and the
    // colour box's inside.
    EXPECT_TRUE(near(shown(13, 1), grey(252)));
    EXPECT_TRUE(near(shown(0, 11), grey(128)));
    EXPECT_TRUE(near(shown(13, 11), qRgb(0, 128, 255)));
    EXPECT_TRUE(near(shown(13, 4), grey(230)));     // the band from 0.2 H down, grey 0.9...
    // Tolerance 1, since the highlight's 252 would pass for 255 at the default 3.
    EXPECT_TRUE(near(shown(13, 19), grey(255), 1)); // ...the last band, grey 1.0

    mousePress(well, 13, 10);
    // Pressing subtracts from the grey: 0.99 - 0.44 = 0.55, times 255 is 140, and for the frame
    // 0.5 - 0.22 = 0.28 gives 71.
    EXPECT_TRUE(near(shown(13, 1), grey(140))) << "pressed: 0.44 darker";
    EXPECT_TRUE(near(shown(0, 11), grey(71))) << "the frame 0.22 darker";
    const Color pressedBox = Color::HSV(Color::RGB(0, 128, 255).Hue(), 1.0, 1.0 - 0.44);
    EXPECT_TRUE(near(shown(13, 11), pressedBox.toQColor().rgb()));

    mouseMove(well, 40, 10);
    EXPECT_TRUE(near(shown(13, 1), grey(252))) << "outside the control: the look is off";
    mouseMove(well, 14, 10);
    EXPECT_TRUE(near(shown(13, 1), grey(140))) << "back inside: on again";
    mouseRelease(well, 40, 10);
    EXPECT_TRUE(near(shown(13, 1), grey(252)));
    EXPECT_TRUE(pickerCalls.isEmpty());
}

TEST_F(SmartColorWellTest, Drawing_DimmedLooks)
{
    open();
    show();
    const QRgb box = qRgb(0, 128, 255);
    well->setColor(Color::RGB(0, 128, 255));
    // An inactive window dims the well too, so the checks below need it active.
    ASSERT_TRUE(w->IsActive());
    const QRgb bg = background();

    well->setEnabled(false);
    EXPECT_TRUE(near(shown(0, 11), halfOver(grey(128), bg))) << "disabled: the bevel half";
    EXPECT_TRUE(near(shown(13, 11), box)) << "disabled in the active window: the box opaque";

    well->setAlsoDimColor(true);
    EXPECT_TRUE(near(shown(13, 11), halfOver(box, bg))) << "AlsoDimColor dims the box too";
    well->setAlsoDimColor(false);

    // While the picker is up the well is never dimmed.
    QRgb frameWhilePicking = 0;
    // The picture has to be taken inside the hook, as pickColor returns only after the answer. The
    // well is still disabled here, so an undimmed frame shows the picker taking precedence.
    whilePicking = [&] { frameWhilePicking = shown(0, 11); };
    well->pickColor();
    EXPECT_TRUE(near(frameWhilePicking, grey(128)));
    whilePicking = nullptr;

    well->setEnabled(true);
    EXPECT_TRUE(near(shown(0, 11), grey(128)));

    // A second window takes the activation: the whole well is dimmed.
    second = Window::Create<Window>();
    second->Show();
    // The activation changes through the event loop, so wait for it. AlsoDimColor is off again by
    // now; inactivity alone dims the box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->IsActive(); }));
    EXPECT_TRUE(near(shown(0, 11), halfOver(grey(128), bg)));
    EXPECT_TRUE(near(shown(13, 11), halfOver(box, bg))) << "inactive: the box too";
}
