#pragma once

#include "framework/controls/Canvas.h"
#include "framework/graphics/Color.h"

#include <functional>

// A colour swatch drawn as a grey bevelled button with the colour in an
// inset box. A click opens the system colour picker; with Command or Option
// held at the press (or EnableColorDrag on) the colour can be dragged out of
// the box as colour text ("#" and six hexadecimal digits), and colour text
// dropped onto the well sets its colour.
class SmartColorWell : public Canvas {
    Q_OBJECT
public:
    SmartColorWell();

    // Design properties: setting them raises nothing.
    Color ColorSelected() const { return m_colorSelected; }
    void setColorSelected(const Color& color) { m_colorSelected = color; }
    QString PickerPromptText() const { return m_pickerPromptText; }
    void setPickerPromptText(const QString& text) { m_pickerPromptText = text; }
    // Inset of the colour box from the edges; 0 lets the well choose it when
    // it opens.
    int Margin() const { return m_margin; }
    void setMargin(int margin) { m_margin = margin; }
    bool AlsoDimColor() const { return m_alsoDimColor; }
    void setAlsoDimColor(bool on) { m_alsoDimColor = on; }
    bool EnableColorDrag() const { return m_enableColorDrag; }
    void setEnableColorDrag(bool on) { m_enableColorDrag = on; }

    // Raised after the colour changed through the picker, setColor or
    // setColorFromHexString. Paint, Open, MouseDown and MouseUp come from
    // Canvas; the well takes every press (MouseDown's answer is not used).
    std::function<void(const Color& color)> ColorChange;

    void setColor(const Color& color);
    Color getColor() const { return m_colorSelected; }
    void pickColor();
    QString getColorAsHexString() const;
    void setColorFromHexString(const QString& text);

protected:
    void Event_DropObject(DragItem& item) override;
    void Event_MouseUp(int x, int y) override;
    void Event_MouseDrag(int x, int y) override;
    void Event_Open() override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Paint(Graphics& g) override;

    void draw();
    Color integer2Color(qint64 v) const;
    bool withinColorBox(int x, int y) const;
    bool withinControl(int x, int y) const;

    bool mouseDownAndWithin = false;
    int mouseDownX = 0;
    int mouseDownY = 0;
    bool mouseDownWithinColorBox = false;
    bool draggedColorBox = false;
    int cShrink = 0;
    QString lastColorAsHexString;
    bool pickingColor = false;

private:
    void raiseColorChange();

    Color m_colorSelected;
    QString m_pickerPromptText;
    int m_margin = 0;
    bool m_alsoDimColor = false;
    bool m_enableColorDrag = false;
};
