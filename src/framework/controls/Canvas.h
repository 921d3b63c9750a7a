#pragma once

#include "framework/app/Control.h"
#include "framework/graphics/Picture.h"

class CanvasWidget;

// A control that shows a backdrop picture (and, for custom controls, draws
// itself). It takes no keyboard focus.
class Canvas : public Control {
    Q_OBJECT
public:
    Canvas();

    PicturePtr Backdrop() const { return m_backdrop; }
    void setBackdrop(PicturePtr picture);

protected:
    friend class CanvasWidget;
    virtual void paintCanvas(class QPainter& painter);

private:
    PicturePtr m_backdrop;
};
