#include "framework/controls/Canvas.h"

#include <QPainter>
#include <QWidget>

class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas* owner) : m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        m_owner->paintCanvas(painter);
    }

private:
    Canvas* m_owner;
};

Canvas::Canvas() : Control(new CanvasWidget(this))
{
    widget()->setFocusPolicy(Qt::NoFocus);
}

void Canvas::setBackdrop(PicturePtr picture)
{
    m_backdrop = std::move(picture);
    Refresh();
}

void Canvas::paintCanvas(QPainter& painter)
{
    if (m_backdrop)
        painter.drawImage(0, 0, m_backdrop->composed());
}
