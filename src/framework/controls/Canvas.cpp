#include "framework/controls/Canvas.h"

#include "framework/input/DragItem.h"
#include "framework/input/Keyboard.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas* owner) : m_owner(owner) { setMouseTracking(true); }

    // The Canvas is going away before its widget: no event may reach it.
    void detach() { m_owner = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_owner)
            m_owner->paintWidget(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_owner)
            m_owner->handlePress(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (m_owner)
            m_owner->handleDoubleClick(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_owner)
            m_owner->handleMove(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_owner)
            m_owner->handleRelease(event);
    }
    void enterEvent(QEnterEvent*) override
    {
        if (m_owner)
            m_owner->Event_MouseEnter();
    }
    void leaveEvent(QEvent*) override
    {
        if (m_owner)
            m_owner->Event_MouseExit();
    }
    void dragEnterEvent(QDragEnterEvent* event) override { offer(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { offer(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (!m_owner || !event->mimeData() || !event->mimeData()->hasText()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        m_owner->handleDrop(event->mimeData(), event->modifiers());
    }
    bool event(QEvent* event) override
    {
        // Custom controls draw themselves dimmed in an inactive window or
        // when disabled: Paint must run again when either changes. (Child
        // widgets hear of their window's activation only through these.)
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::EnabledChange:
            update();
            break;
        default:
            break;
        }
        return QWidget::event(event);
    }

private:
    void offer(QDropEvent* event)
    {
        if (m_owner && event->mimeData() && event->mimeData()->hasText())
            event->acceptProposedAction();
        else
            event->ignore();
    }

    Canvas* m_owner;
};

Canvas::Canvas() : Control(new CanvasWidget(this))
{
    widget()->setFocusPolicy(Qt::NoFocus);
    m_graphics =
        std::make_unique<Graphics>([this] { return &preparedImage(); }, [this] { imageChanged(); });
}

Canvas::~Canvas()
{
    if (auto* w = static_cast<CanvasWidget*>(widget()))
        w->detach();
}

void Canvas::setBackdrop(PicturePtr picture)
{
    m_backdrop = std::move(picture);
    widget()->update();
}

Graphics& Canvas::graphics()
{
    return *m_graphics;
}

QImage& Canvas::preparedImage()
{
    // Qt delivers a hidden widget's resize only when it is shown; the image
    // follows the control's size as it is now.
    const QSize size = widget()->size();
    if (m_image.size() != size) {
        m_image = size.isEmpty() ? QImage() : QImage(size, QImage::Format_ARGB32_Premultiplied);
        if (!m_image.isNull())
            m_image.fill(Qt::transparent);
    }
    return m_image;
}

void Canvas::imageChanged()
{
    // Drawing inside Paint is shown by the paint under way.
    if (!m_painting)
        widget()->update();
}

void Canvas::Refresh()
{
    if (!m_image.isNull())
        m_image.fill(Qt::transparent);
    widget()->update();
}

void Canvas::setMouseCursor(Cursor cursor)
{
    m_cursor = cursor;
    if (cursor.isNull())
        widget()->unsetCursor();
    else
        widget()->setCursor(cursor.shape());
}

void Canvas::AcceptTextDrop()
{
    widget()->setAcceptDrops(true);
}

void Canvas::paintWidget(QPainter& painter)
{
    preparedImage();
    if (m_backdrop)
        painter.drawImage(0, 0, m_backdrop->composed());
    QPointer<Canvas> guard(this);
    m_painting = true;
    Event_Paint(*m_graphics);
    if (!guard)
        return;
    m_painting = false;
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

void Canvas::handlePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_buttonDown = true;
    m_captured = false;
    Keyboard::EventScope keys(event->modifiers(), event->button());
    const QPoint at = event->position().toPoint();
    QPointer<Canvas> guard(this);
    const bool taken = Event_MouseDown(at.x(), at.y());
    if (!guard)
        return;
    m_captured = taken;
    event->setAccepted(taken);
}

void Canvas::handleDoubleClick(QMouseEvent* event)
{
    // Depending on the platform the second press of a double click comes as
    // a press followed by a double click, or as the double click alone: it
    // is one press either way.
    if (event->button() == Qt::LeftButton && m_buttonDown) {
        event->setAccepted(m_captured);
        return;
    }
    handlePress(event);
}

void Canvas::handleMove(QMouseEvent* event)
{
    Keyboard::EventScope keys(event->modifiers());
    const QPoint at = event->position().toPoint();
    if (m_captured && !(event->buttons() & Qt::LeftButton))
        m_captured = false; // the release went elsewhere (a modal window took it)
    if (!m_captured) {
        if (event->buttons() == Qt::NoButton)
            Event_MouseMove(at.x(), at.y());
        else
            event->ignore();
        return;
    }
    const quint64 dragsBefore = DragItem::dragCount();
    QPointer<Canvas> guard(this);
    Event_MouseDrag(at.x(), at.y());
    if (!guard || !m_captured || DragItem::dragCount() == dragsBefore)
        return;
    // A drag ran: the release that ended it went to the drag and will
    // never reach this control, which still waits for its MouseUp.
    m_captured = false;
    const QPoint end = widget()->mapFromGlobal(QCursor::pos());
    Event_MouseUp(end.x(), end.y());
}

void Canvas::handleRelease(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_buttonDown = false;
    if (event->button() != Qt::LeftButton || !m_captured) {
        event->ignore();
        return;
    }
    m_captured = false;
    Keyboard::EventScope keys(event->modifiers());
    const QPoint at = event->position().toPoint();
    Event_MouseUp(at.x(), at.y());
}

void Canvas::handleDrop(const QMimeData* data, Qt::KeyboardModifiers modifiers)
{
    Keyboard::EventScope keys(modifiers);
    DragItem item(data);
    Event_DropObject(item);
}

void Canvas::Event_Paint(Graphics& g)
{
    if (Paint)
        Paint(g);
}

bool Canvas::Event_MouseDown(int x, int y)
{
    return MouseDown ? MouseDown(x, y) : false;
}

void Canvas::Event_MouseDrag(int x, int y)
{
    if (MouseDrag)
        MouseDrag(x, y);
}

void Canvas::Event_MouseUp(int x, int y)
{
    if (MouseUp)
        MouseUp(x, y);
}

void Canvas::Event_MouseMove(int x, int y)
{
    if (MouseMove)
        MouseMove(x, y);
}

void Canvas::Event_MouseEnter()
{
    if (MouseEnter)
        MouseEnter();
}

void Canvas::Event_MouseExit()
{
    if (MouseExit)
        MouseExit();
}

void Canvas::Event_DropObject(DragItem& item)
{
    if (DropObject)
        DropObject(item);
}
