#pragma once

#include "framework/controls/ToolItem.h"
#include "framework/graphics/Picture.h"

// A toolbar item with a style: a push button with an icon, or a separator.
class ToolButton : public ToolItem {
    Q_OBJECT
public:
    enum Styles { ButtonPush = 0, ButtonSeparator = 1 };

    int Style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    bool isSeparator() const { return m_style == ButtonSeparator; }

    PicturePtr Icon() const { return m_icon; }
    void setIcon(PicturePtr icon);

protected:
    void refresh() override;

private:
    int m_style = ButtonPush;
    PicturePtr m_icon;
};
