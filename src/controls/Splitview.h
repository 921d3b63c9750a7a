#pragma once

#include "framework/controls/Canvas.h"
#include "framework/controls/ControlDictionary.h"

#include <functional>
#include <vector>

// A container that lays its children out side by side (Vertical) or stacked,
// with a divider of a fixed thickness between neighbours. The user drags a
// divider to share its neighbours' space anew, within the limits the owner
// gives, and double-clicks it to collapse or expand a neighbour.
//
// The children are the window's controls whose Parent is the split view,
// adopted in creation order when it opens. Their bounds, like the split
// view's, are in window coordinates; mouse positions are relative to the
// split view. The split view lies under its children, so its own mouse
// events come from the divider strips between them.
class Splitview : public Canvas {
    Q_OBJECT
public:
    Splitview();

    // Owner events. Without a handler: thickness 0 (meaning 8), no collapse,
    // no minimum, no maximum, expanding to half.
    std::function<int()> DividerThickness;
    std::function<bool(Control* child)> CanCollapseSubview;
    std::function<bool(Control* child, int& size)> MinSizeOfSubview;
    std::function<bool(Control* child, int& size)> MaxSizeOfSubview;
    std::function<int(Control* child)> ExpandingView;

    // The child list itself: changes made through it change the split view.
    std::vector<Control*>& Subviews() { return mSubviews; }
    void AddSubview(Control* control);
    void RemoveSubview(Control* control);

    bool Vertical() const { return mVertical; }
    // Lays the children out at once, also when the value does not change.
    void setVertical(bool vertical);

    void AdjustSubviews();
    bool IsSubviewCollapsed(Control* child) const;
    void CollapseView(Control* child);
    void ExpandView(Control* child);

    // Where the grip picture comes from: a strip of two squares, the grip on
    // the left and its mask on the right. Without one (or when it gives no
    // picture) the dividers show no grip and work all the same.
    static void setDividerDotSource(std::function<PicturePtr()> source);

protected:
    void Event_Open() override;
    void Event_Paint(Graphics& g) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_MouseMove(int x, int y) override;
    void Event_MouseExit() override;
    void Event_MouseUp(int x, int y) override;
    // Taken here and kept from the owner.
    void Event_GotFocus() override {}
    void Event_LostFocus() override {}
    void Event_EnableMenuItems() override {}
    bool Event_KeyDown(const QString&) override { return false; }
    void Event_DropObject(DragItem&) override {}
    void Event_MouseEnter() override {}

    void DrawDivider(Graphics& g, int x, int y, int width, int height);
    int GetDividerThickness();
    int MouseInDivider(int x, int y);
    void AdjustSubviewsAroundDivider(int x, int y);
    bool IsDoubleClick();
    void CreateDividerImage();

    std::vector<Control*> mSubviews;
    ControlDictionary mCollapsed;
    bool mVertical = false;
    int mDividerThickness = 0;
    int mCurrentDivider = 0;
    int OffsetX = 0;
    int OffsetY = 0;
    int LastWidth = 0;
    int LastHeight = 0;
    qint64 mClickTime = 0;
    PicturePtr mDotPicture;
    int mLastX = 0;
    int mLastY = 0;

private:
    // Along the main axis (x side by side, y stacked): a child's size, its
    // leading edge relative to the split view, and its start in window
    // coordinates.
    int sizeOf(const Control* child) const;
    void setSizeOf(Control* child, int size);
    int leadingEdge(const Control* child) const;
    int start(const Control* child) const;
    void setStart(Control* child, int position);
    int mainLength() const;
    int neighbourIndex(int index) const;
};
