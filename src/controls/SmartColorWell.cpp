/*
 * Holds one selected colour, paints it as a button-like well and lets the mouse, the picker and
 * dropped text change it. Press, drag and release share a few flags: the press decides whether the
 * colour may be dragged, and a release inside the control opens the picker only if no drag began.
 * draw() rebuilds the whole image from the members, so they must be set before it is called.
 * ColorChange is raised once the new colour is stored.
 */
#include "controls/SmartColorWell.h"

#include "framework/app/Window.h"
#include "framework/input/DragItem.h"
#include "framework/input/Keyboard.h"
#include "framework/platform/ColorPicker.h"

#include <cstdlib>

namespace {
// Gives 0 to 15, or -1 for any other character, so the caller can stop there. The ranges are plain
// ASCII: 'c' gives 99 - 97 + 10 = 12.
int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}
} // namespace

SmartColorWell::SmartColorWell() = default;

void SmartColorWell::Event_Open()
{
    if (m_margin == 0)
        m_margin = Height() < 20 ? 2 : 5;
    // Tested after the zero case, so a negative margin ends as no inset instead of being replaced
    // by the default.
    if (m_margin < 0)
        m_margin = 0;
    m_pickerPromptText = QStringLiteral("Pick a color:");
    AcceptTextDrop();
    Canvas::Event_Open();
}

void SmartColorWell::Event_Paint(Graphics& g)
{
    draw();
    Canvas::Event_Paint(g);
}

// --- the colour ------------------------------------------------------------------

void SmartColorWell::raiseColorChange()
{
    if (ColorChange)
        ColorChange(m_colorSelected);
}

void SmartColorWell::setColor(const Color& color)
{
    if (color == m_colorSelected)
        return;
    m_colorSelected = color;
    // Forgets the last text: after "#FF0000" and then setColor with blue, a second "#FF0000" must
    // not be skipped as a repeat.
    lastColorAsHexString = QStringLiteral("?");
    draw();
    raiseColorChange();
}

void SmartColorWell::pickColor()
{
    Color color = m_colorSelected;
    // Keeps draw() from dimming the well while the picker is up, when the window may no longer be
    // the active one.
    pickingColor = true;
    draw();
    const bool chosen = SelectColor(color, m_pickerPromptText);
    pickingColor = false;
    // Its window may have been closed while the picker was up (through the
    // accessibility interface, which the picker does not block): the colour
    // goes nowhere then.
    if (window() && window()->isClosed())
        return;
    if (chosen) {
        m_colorSelected = color;
        // The user confirmed a colour: that is a change even when it is the
        // same one.
        lastColorAsHexString = QStringLiteral("?");
        raiseColorChange();
    }
    draw();
}

QString SmartColorWell::getColorAsHexString() const
{
    // Each component is padded to two digits, without which the fields would run together: 255,
    // 10, 0 gives #FF0A00.
    return QStringLiteral("#%1%2%3")
        .arg(m_colorSelected.Red(), 2, 16, QLatin1Char('0'))
        .arg(m_colorSelected.Green(), 2, 16, QLatin1Char('0'))
        .arg(m_colorSelected.Blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

void SmartColorWell::setColorFromHexString(const QString& text)
{
    if (text == lastColorAsHexString)
        return;
    lastColorAsHexString = text;
    const Color before = m_colorSelected;
    QString digits = text;
    const int hash = digits.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        digits.remove(hash, 1);
    // Read as a hexadecimal number: the digits up to the first character
    // that is not one; none reads 0.
    quint64 value = 0;
    for (const QChar ch : digits) {
        const int digit = hexDigit(ch);
        if (digit < 0)
            break;
        // Older digits shift up and the mask below keeps the last six of the run: 11223344 gives
        // 223344. Shorter text fills from the blue end, so F00 is red 0, green 15, blue 0.
        value = (value << 4) | quint64(digit);
    }
    m_colorSelected = integer2Color(qint64(value & 0xFFFFFF));
    if (m_colorSelected != before) {
        draw();
        raiseColorChange();
    }
}

Color SmartColorWell::integer2Color(qint64 v) const
{
    // Only the low 24 bits are a colour: a longer or malformed text can
    // never give a component outside 0 to 255.
    v &= 0xFFFFFF;
    // Peels off red, then green, and leaves blue: 16744512 gives 255, then 32832 / 256 = 128, then
    // 64.
    const qint64 red = v / 65536;
    const qint64 green = (v - red * 65536) / 256;
    const qint64 blue = v - red * 65536 - green * 256;
    return Color::RGB(int(red), int(green), int(blue));
}

// --- the mouse -----------------------------------------------------------------

bool SmartColorWell::withinColorBox(int x, int y) const
{
    return m_margin <= x && x <= Width() - m_margin && m_margin <= y && y <= Height() - m_margin;
}

bool SmartColorWell::withinControl(int x, int y) const
{
    return 0 <= x && x < Width() && 0 <= y && y < Height();
}

bool SmartColorWell::Event_MouseDown(int x, int y)
{
    mouseDownX = x;
    mouseDownY = y;
    draggedColorBox = false;
    mouseDownAndWithin = true;
    draw();
    // Modifier keys are read at the press only; the answer holds for the whole gesture.
    mouseDownWithinColorBox =
        withinColorBox(x, y) &&
        (m_enableColorDrag || Keyboard::CommandKey() || Keyboard::OptionKey());
    Canvas::Event_MouseDown(x, y);
    return true;
}

void SmartColorWell::Event_MouseDrag(int x, int y)
{
    if (mouseDownWithinColorBox) {
        // Three pixels of travel still count as a click; the fourth on either axis starts the
        // drag.
        if (!draggedColorBox && (std::abs(x - mouseDownX) > 3 || std::abs(y - mouseDownY) > 3)) {
            mouseDownAndWithin = false;
            draw();
            // Set before Drag() so that later mouse moves start no second drag and the release
            // does not open the picker.
            draggedColorBox = true;
            DragItem item(this, Left() + x - 6, Top() + y - 6, 12, 12);
            item.setText(getColorAsHexString());
            item.Drag();
        }
        return;
    }
    if (withinControl(x, y)) {
        if (!mouseDownAndWithin) {
            mouseDownAndWithin = true;
            draw();
        }
    } else if (mouseDownAndWithin) {
        mouseDownAndWithin = false;
        draw();
    }
}

void SmartColorWell::Event_MouseUp(int x, int y)
{
    mouseDownAndWithin = false;
    draw();
    if (!draggedColorBox && withinControl(x, y))
        pickColor();
    Canvas::Event_MouseUp(x, y);
}

void SmartColorWell::Event_DropObject(DragItem& item)
{
    if (item.TextAvailable())
        setColorFromHexString(item.Text());
}

// --- drawing -----------------------------------------------------------------------

void SmartColorWell::draw()
{
    if (Width() <= 0 || Height() <= 0)
        return;
    const int W = Width() - cShrink;
    const int H = Height() - cShrink;
    const int M = m_margin;
    const double P = mouseDownAndWithin ? 0.44 : 0.0;
    auto grey = [](double value) { return Color::HSV(0, 0, value); };

    Picture picture(Width(), Height());
    Graphics& g = picture.graphics();

    const bool active = window() && window()->IsActive();
    const bool dimmed =
        !pickingColor && (!Enabled() || !active || (Parent() && !Parent()->Enabled()));

    // Five overlapping bands, lighter downwards; whole pixels by truncation.
    const double bandGreys[] = {0.87, 0.90, 0.93, 0.96, 1.00};
    for (int band = 0; band < 5; ++band) {
        // At H = 20 the bands start at 0, 4, 8, 12 and 16 and are 8 high, so each next one covers
        // the lower half of the one before.
        g.setForeColor(grey(bandGreys[band] - P));
        g.FillRect(0, int(0.2 * band * H), W, int(0.4 * H));
    }

    g.setForeColor(grey(0.50 - P / 2));
    g.DrawRect(0, 0, W, H);
    g.setForeColor(grey(0.85 - P));
    g.DrawRect(1, 1, W - 2, H - 2);
    g.setForeColor(grey(0.99 - P));
    g.DrawLine(1, 1, W - 2, 1);
    g.setForeColor(grey(0.93 - P));
    g.DrawLine(2, 2, W - 3, 2);
    g.setForeColor(grey(0.95 - P));
    g.DrawLine(2, H - 2, W - 3, H - 2);

    Color box = m_colorSelected;
    if (mouseDownAndWithin)
        box = box.darkened(0.44);
    g.setForeColor(box);
    g.FillRect(M, M, W - 2 * M, H - 2 * M);
    const Color edge = box.darkened(0.1);
    g.setForeColor(edge);
    g.DrawRect(M + 1, M + 1, W - 2 * M - 2, H - 2 * M - 1);
    g.setForeColor(edge.darkened(0.1));
    g.DrawRect(M, M, W - 2 * M, H - 2 * M);

    if (dimmed) {
        // Grey in the mask shows the well about half transparent.
        Graphics& mask = picture.Mask()->graphics();
        mask.setForeColor(Color::RGB(128, 128, 128));
        mask.FillRect(0, 0, picture.Width(), picture.Height());
        // In an active window the dimming comes from a disabled control or parent; the colour box
        // then keeps full strength unless m_alsoDimColor is set. An inactive window dims the box
        // too.
        if (active && !m_alsoDimColor) {
            mask.setForeColor(Color::RGB(0, 0, 0));
            mask.FillRect(M, M, W - 2 * M, H - 2 * M);
        }
    }

    Graphics& own = graphics();
    // A dimmed picture is partly transparent, so the previous image must go first or it would show
    // through.
    own.ClearRect(0, 0, Width(), Height());
    own.DrawPicture(picture, 0, 0);
}
