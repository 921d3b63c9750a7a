/*
 * Lays out a row or column of panes with draggable dividers between them. The order of mSubviews
 * is the order along the main axis, and divider k lies between panes k - 1 and k, so valid
 * dividers start at 1. No divider positions are stored: painting and hit testing both add up pane
 * sizes and thicknesses, and so must agree with the layout. A press stores mCurrentDivider, which
 * the drag and the release then use. Dragging, collapsing and expanding move space between two
 * neighbouring panes, while AdjustSubviews fits all of them to the container.
 */
#include "controls/Splitview.h"

#include "framework/app/Window.h"
#include "framework/platform/Ticks.h"

#include <algorithm>

namespace {
// One source shared by every Splitview. The static inside the function is built on first use, so a
// call during start-up cannot reach it before it exists.
std::function<PicturePtr()>& dotSource()
{
    static std::function<PicturePtr()> source;
    return source;
}
} // namespace

Splitview::Splitview() = default;

void Splitview::setDividerDotSource(std::function<PicturePtr()> source)
{
    dotSource() = std::move(source);
}

// --- geometry along the main axis ------------------------------------------------

int Splitview::sizeOf(const Control* child) const
{
    return mVertical ? child->Width() : child->Height();
}

void Splitview::setSizeOf(Control* child, int size)
{
    if (mVertical)
        child->setWidth(size);
    else
        child->setHeight(size);
}

// Measured from the container's own edge, as mouse positions are, whereas start() gives the raw
// Left or Top that setStart() takes. Mixing the two shifts a pane by the container's position.
int Splitview::leadingEdge(const Control* child) const
{
    return mVertical ? child->Left() - Left() : child->Top() - Top();
}

int Splitview::start(const Control* child) const
{
    return mVertical ? child->Left() : child->Top();
}

void Splitview::setStart(Control* child, int position)
{
    if (mVertical)
        child->setLeft(position);
    else
        child->setTop(position);
}

int Splitview::mainLength() const
{
    return mVertical ? Width() : Height();
}

// The pane that trades space with this one: the next, or the previous for the last. Of three
// panes, 0 gives 1, 1 gives 2 and 2 gives 1. A lone pane would give -1, so callers first check
// that there are two.
int Splitview::neighbourIndex(int index) const
{
    return index < int(mSubviews.size()) - 1 ? index + 1 : index - 1;
}

// --- children ----------------------------------------------------------------------

void Splitview::AddSubview(Control* control)
{
    if (control && std::find(mSubviews.begin(), mSubviews.end(), control) == mSubviews.end())
        mSubviews.push_back(control);
}

void Splitview::RemoveSubview(Control* control)
{
    auto it = std::find(mSubviews.begin(), mSubviews.end(), control);
    if (it == mSubviews.end())
        return;
    mSubviews.erase(it);
    // The collapsed record is keyed by the control, so it must go too, or the control would still
    // count as collapsed if added again. The remaining panes keep their bounds until the next
    // AdjustSubviews().
    mCollapsed.Remove(control);
}

void Splitview::setVertical(bool vertical)
{
    mVertical = vertical;
    AdjustSubviews();
}

int Splitview::GetDividerThickness()
{
    const int answer = DividerThickness ? DividerThickness() : 0;
    // An answer of 0 means the same as no handler, so the default of 8 applies. The handler is
    // asked on each call and should answer the same throughout one layout.
    mDividerThickness = answer == 0 ? 8 : answer;
    return mDividerThickness;
}

bool Splitview::IsSubviewCollapsed(Control* child) const
{
    return mCollapsed.HasKey(child);
}

void Splitview::AdjustSubviews()
{
    const int u = int(mSubviews.size()) - 1;
    if (u < 0)
        return;
    std::vector<int> sizes;
    for (Control* child : mSubviews)
        sizes.push_back(sizeOf(child));
    const int available = mainLength() - u * GetDividerThickness();
    int total = 0;
    for (int size : sizes)
        total += size;
    // A growth goes to the last child that is not collapsed; a shrink comes
    // from that child down to 0, then from the ones before it.
    if (total != available) {
        // A negative excess is a growth and is used up by the first pane tried. Shrinking 100, 50,
        // 30 to 120 starts with excess 60: the last pane drops to 0 and leaves 30, the middle one
        // drops to 20, and the loop ends with 100, 20, 0.
        int excess = total - available;
        for (int i = u; i >= 0; --i) {
            if (IsSubviewCollapsed(mSubviews[size_t(i)]))
                continue;
            int& size = sizes[size_t(i)];
            total -= std::min(size, excess);
            size -= excess;
            excess = -size;
            if (size < 0)
                size = 0;
            if (total <= available)
                break;
        }
    }
    int offset = 0;
    for (size_t i = 0; i < mSubviews.size(); ++i) {
        Control* child = mSubviews[i];
        if (mVertical)
            child->setBounds(Left() + offset, Top(), sizes[i], Height());
        else
            child->setBounds(Left(), Top() + offset, Width(), sizes[i]);
        // A pane of size 0 is still followed by a full divider, which leaves something to grab or
        // double-click to open it again.
        offset += sizes[i] + GetDividerThickness();
    }
}

// --- opening and painting -------------------------------------------------------------

void Splitview::Event_Open()
{
    // Opening puts the panes side by side whatever was set before, so a stacked layout must be
    // chosen after this. Panes already added keep their place, since AddSubview ignores
    // duplicates; the others follow in the window's control order.
    setVertical(true);
    CreateDividerImage();
    if (Window* w = window()) {
        for (int i = 0; i < w->ControlCount(); ++i) {
            Control* control = w->ControlAt(i);
            if (control->Parent() == this)
                AddSubview(control);
        }
    }
    Canvas::Event_Open();
}

void Splitview::CreateDividerImage()
{
    mDotPicture.reset();
    const PicturePtr strip = dotSource() ? dotSource()() : nullptr;
    if (!strip)
        return;
    const int s = strip->Height();
    // The strip holds two squares side by side, the image and then its mask. A strip 16 wide and 8
    // high gives an 8 by 8 dot from columns 0 to 7, masked by columns 8 to 15. One too narrow for
    // both leaves no dot, and DrawDivider then paints nothing.
    if (s <= 0 || strip->Width() < 2 * s)
        return;
    auto dot = std::make_shared<Picture>(s, s);
    dot->graphics().DrawPicture(*strip, 0, 0, s, s, 0, 0, s, s);
    dot->Mask()->graphics().DrawPicture(*strip, 0, 0, s, s, s, 0, s, s);
    mDotPicture = dot;
}

void Splitview::Event_Paint(Graphics&)
{
    // The layout comes before the drawing because the grips are placed from the pane sizes.
    if (Width() != LastWidth || Height() != LastHeight)
        AdjustSubviews();
    Graphics& g = graphics();
    // The image outlives a paint: grips drawn where the dividers were
    // before must not stay behind.
    g.ClearRect(0, 0, g.Width(), g.Height());
    int offset = 0;
    for (size_t k = 1; k < mSubviews.size(); ++k) {
        const int d = sizeOf(mSubviews[k - 1]);
        const int t = GetDividerThickness();
        if (mVertical)
            DrawDivider(g, offset + d, 0, t, Height());
        else
            DrawDivider(g, 0, offset + d, Width(), t);
        offset += d + t;
    }
    LastWidth = Width();
    LastHeight = Height();
}

void Splitview::DrawDivider(Graphics& g, int x, int y, int width, int height)
{
    if (!mDotPicture)
        return;
    const double s = mDotPicture->Height();
    g.DrawPicture(*mDotPicture, int(x + width / 2.0 - s / 2.0), int(y + height / 2.0 - s / 2.0));
}

// --- the dividers under the mouse ------------------------------------------------------

int Splitview::MouseInDivider(int x, int y)
{
    const int p = mVertical ? x : y;
    const int t = GetDividerThickness();
    int offset = 0;
    for (size_t k = 1; k < mSubviews.size(); ++k) {
        offset += sizeOf(mSubviews[k - 1]);
        // Both ends count: after a pane of 100 with thickness 8, positions 100 to 108 hit divider
        // 1.
        if (offset <= p && p <= offset + t)
            return int(k);
        offset += t;
    }
    return -1;
}

void Splitview::Event_MouseMove(int x, int y)
{
    if (MouseInDivider(x, y) != -1)
        setMouseCursor(mVertical ? System::Cursors::SplitterEastWest
                                 : System::Cursors::SplitterNorthSouth);
    else
        setMouseCursor(nullptr);
}

void Splitview::Event_MouseExit()
{
    setMouseCursor(nullptr);
}

bool Splitview::Event_MouseDown(int x, int y)
{
    // A miss is stored as well, so that a following drag or release does not act on the divider of
    // an earlier press.
    mCurrentDivider = MouseInDivider(x, y);
    if (mCurrentDivider == -1)
        return false;
    const Control* prev = mSubviews[size_t(mCurrentDivider - 1)];
    // Remembers where inside the divider it was grabbed, so it does not jump to the pointer. With
    // the edge at 100 and a press at 103 the offset is 3, and a drag to 150 puts the edge at 147.
    if (mVertical)
        OffsetX = x - (prev->Left() + prev->Width() - Left());
    else
        OffsetY = y - (prev->Top() + prev->Height() - Top());
    return true;
}

void Splitview::Event_MouseDrag(int x, int y)
{
    if (x == mLastX && y == mLastY)
        return;
    mLastX = x;
    mLastY = y;
    const int k = mCurrentDivider;
    const int n = int(mSubviews.size());
    if (k < 1 || k >= n)
        return;
    const Control* prev = mSubviews[size_t(k - 1)];
    const Control* next = mSubviews[size_t(k)];
    int edge = mVertical ? x - OffsetX : y - OffsetY;
    // The edge may run from where prev has size 0 to where next has size 0. With next starting at
    // 108, 92 long, and thickness 8, the upper end is 108 + 92 - 8 = 192.
    const int lower = k == 1 ? 0 : leadingEdge(prev);
    const int upper = k == n - 1 ? mainLength() - GetDividerThickness()
                                 : leadingEdge(next) + sizeOf(next) - GetDividerThickness();
    if (edge < lower)
        edge = lower;
    if (edge > upper)
        edge = upper;
    if (mVertical)
        AdjustSubviewsAroundDivider(edge, y);
    else
        AdjustSubviewsAroundDivider(x, edge);
    Refresh();
}

void Splitview::AdjustSubviewsAroundDivider(int x, int y)
{
    const int k = mCurrentDivider;
    if (k < 1 || k >= int(mSubviews.size()))
        return;
    Control* prev = mSubviews[size_t(k - 1)];
    Control* next = mSubviews[size_t(k)];
    const int p = mVertical ? x : y;
    // The pair's length, divider included, stays constant, so the other panes need not move. Panes
    // of 100 and 92 with thickness 8 make 200; an edge at 30 gives 30 and 162. If prev has a
    // minimum of 50, that becomes 50 and 142, or 0 and 192 when it can collapse.
    const int pair = sizeOf(prev) + sizeOf(next) + GetDividerThickness();
    int prevSize = p - leadingEdge(prev);
    int nextSize = pair - prevSize - GetDividerThickness();
    // One min and one max for all four queries: a handler that answers true
    // without setting the size repeats the previous query's value.
    int min = 0;
    int max = 0;
    auto canCollapse = [this](Control* child) {
        return CanCollapseSubview && CanCollapseSubview(child);
    };
    auto hasMin = [this, &min](Control* child) {
        return MinSizeOfSubview && MinSizeOfSubview(child, min);
    };
    auto hasMax = [this, &max](Control* child) {
        return MaxSizeOfSubview && MaxSizeOfSubview(child, max);
    };
    if (hasMin(prev) && prevSize < min) {
        if (canCollapse(prev)) {
            mCollapsed.setValue(prev, true);
            prevSize = 0;
            nextSize = pair - GetDividerThickness();
        } else {
            prevSize = min;
            nextSize = pair - min - GetDividerThickness();
        }
    }
    if (hasMax(prev) && max < prevSize) {
        prevSize = max;
        nextSize = pair - max - GetDividerThickness();
    }
    // The limits are applied in turn, each resetting both sizes, so where those of prev and next
    // conflict the later check decides.
    if (hasMin(next) && nextSize < min) {
        if (canCollapse(next)) {
            mCollapsed.setValue(next, true);
            nextSize = 0;
            prevSize = pair - GetDividerThickness();
        } else {
            nextSize = min;
            prevSize = pair - min - GetDividerThickness();
        }
    }
    if (hasMax(next) && max < nextSize) {
        nextSize = max;
        prevSize = pair - max - GetDividerThickness();
    }
    prev->setVisible(prevSize > 0);
    next->setVisible(nextSize > 0);
    const int t = GetDividerThickness();
    if (mVertical) {
        prev->setWidth(prevSize);
        next->setLeft(prev->Left() + prevSize + t);
        next->setWidth(nextSize);
    } else {
        prev->setHeight(prevSize);
        next->setTop(prev->Top() + prevSize + t);
        next->setHeight(nextSize);
    }
}

// --- double clicks, collapse and expand ------------------------------------------------

bool Splitview::IsDoubleClick()
{
    // The click time is not renewed by a double click: every release within
    // the interval from the first click of the pair counts as one.
    if (Ticks() - mClickTime <= DoubleClickTime())
        return true;
    mClickTime = Ticks();
    return false;
}

void Splitview::Event_MouseUp(int, int)
{
    if (!IsDoubleClick())
        return;
    const int k = mCurrentDivider;
    if (k < 1 || k >= int(mSubviews.size()))
        return;
    auto canCollapse = [this](Control* child) {
        return CanCollapseSubview && CanCollapseSubview(child);
    };
    // A neighbour that is shut (dragged past its minimum, or left no room
    // by the container) is opened first: collapsing the other one would
    // hand its space to a list nobody sees, and leave no list shown.
    for (Control* child : {mSubviews[size_t(k - 1)], mSubviews[size_t(k)]}) {
        if ((!child->Visible() || sizeOf(child) <= 0) && canCollapse(child)) {
            ExpandView(child);
            Refresh();
            return;
        }
    }
    // The pane before the divider is preferred; the one after it is used only when the first may
    // not collapse.
    Control* v = mSubviews[size_t(k - 1)];
    if (!canCollapse(v)) {
        v = mSubviews[size_t(k)];
        if (!canCollapse(v))
            return;
    }
    if (IsSubviewCollapsed(v))
        ExpandView(v);
    else
        CollapseView(v);
    // The divider moved: its grip must move with it.
    Refresh();
}

void Splitview::CollapseView(Control* child)
{
    auto it = std::find(mSubviews.begin(), mSubviews.end(), child);
    if (it == mSubviews.end() || mSubviews.size() < 2)
        return;
    const int i = int(it - mSubviews.begin());
    const int j = neighbourIndex(i);
    Control* neighbour = mSubviews[size_t(j)];
    mCollapsed.setValue(child, true);
    child->setVisible(false);
    setSizeOf(neighbour, sizeOf(child) + sizeOf(neighbour));
    setSizeOf(child, 0);
    // The neighbour takes the whole space: a neighbour dragged shut before
    // shows again, as it would when dragged open.
    if (sizeOf(neighbour) > 0)
        neighbour->setVisible(true);
    // A neighbour after the child must move back to close the gap. One before it just grows, and
    // the hidden child keeps its old start until ExpandView places it.
    if (j > i)
        setStart(neighbour, start(child) + GetDividerThickness());
}

void Splitview::ExpandView(Control* child)
{
    auto it = std::find(mSubviews.begin(), mSubviews.end(), child);
    if (it == mSubviews.end() || mSubviews.size() < 2)
        return;
    const int i = int(it - mSubviews.begin());
    const int j = neighbourIndex(i);
    Control* neighbour = mSubviews[size_t(j)];
    mCollapsed.Remove(child);
    child->setVisible(true);
    // Unlike in a drag, the pair here leaves the divider out. With 0 and 200 and no answer from
    // ExpandingView, each gets 100; an answer of 500 is cut to 200.
    const int pair = sizeOf(child) + sizeOf(neighbour);
    int newSize = ExpandingView ? ExpandingView(child) : 0;
    if (newSize == 0)
        newSize = pair / 2;
    // An answer beyond the pair would leave the neighbour a negative size.
    newSize = std::clamp(newSize, 0, pair);
    setSizeOf(child, newSize);
    setSizeOf(neighbour, pair - newSize);
    const int t = GetDividerThickness();
    // Whichever of the two comes second is moved, using the sizes just set, so this has to follow
    // both setSizeOf calls.
    if (j > i)
        setStart(neighbour, start(child) + newSize + t);
    else
        setStart(child, start(neighbour) + sizeOf(neighbour) + t);
}
