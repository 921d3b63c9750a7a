#pragma once

#include "framework/app/Control.h"
#include "framework/graphics/Cursor.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Picture.h"

#include <QImage>
#include <memory>

class CanvasWidget;
class DragItem;
class QMouseEvent;

// A control that draws itself: the base of custom controls. It takes no
// keyboard focus.
//
// What custom controls rely on:
// - Everything drawn, in Paint or outside it (graphics()), lands on one
//   image of the control's size, in the order it was drawn; Paint runs
//   whenever the control is shown anew (also when it is enabled or disabled
//   and when its window is activated or deactivated) and draws on top of
//   what is there. Refresh erases the image and paints afresh. A resize
//   starts a blank one.
// - Only the left button counts. Mouse positions are relative to the
//   control. MouseDrag and MouseUp arrive only after a MouseDown that
//   answered true, and keep coming to this control when the mouse leaves
//   it, until the release. A double click's second press is a press like
//   any other. MouseMove (no button held) comes with tracking always on.
// - Keyboard::CommandKey() and OptionKey() inside the mouse events give the
//   keys held when that event happened.
class Canvas : public Control {
    Q_OBJECT
public:
    Canvas();
    ~Canvas() override;

    PicturePtr Backdrop() const { return m_backdrop; }
    void setBackdrop(PicturePtr picture);

    // The canvas's own drawing surface, for drawing outside Paint.
    Graphics& graphics();

    // Erases everything drawn and paints the control again.
    void Refresh() override;

    Cursor MouseCursor() const { return m_cursor; }
    void setMouseCursor(Cursor cursor);

    // From now on text dragged onto the control is offered to DropObject.
    void AcceptTextDrop();

    // Owner events.
    std::function<void(Graphics& g)> Paint;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void(int x, int y)> MouseDrag;
    std::function<void(int x, int y)> MouseUp;
    std::function<void(int x, int y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;
    std::function<void(DragItem& item)> DropObject;

protected:
    virtual void Event_Paint(Graphics& g);
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);
    virtual void Event_MouseMove(int x, int y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();
    virtual void Event_DropObject(DragItem& item);

private:
    friend class CanvasWidget;
    void paintWidget(QPainter& painter);
    QImage& preparedImage();
    void imageChanged();
    void handlePress(QMouseEvent* event);
    void handleDoubleClick(QMouseEvent* event);
    void handleMove(QMouseEvent* event);
    void handleRelease(QMouseEvent* event);
    void handleDrop(const class QMimeData* data, Qt::KeyboardModifiers modifiers);

    PicturePtr m_backdrop;
    QImage m_image;
    std::unique_ptr<Graphics> m_graphics;
    Cursor m_cursor;
    bool m_painting = false;
    bool m_buttonDown = false;
    bool m_captured = false;
};
