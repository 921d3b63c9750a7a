#pragma once

#include "framework/app/Control.h"

#include <QColor>

class QLabel;

// Static text. Always plain text: labels show descriptions and database
// messages, which are outside text and must not be read as markup.
class Label : public Control {
    Q_OBJECT
public:
    Label();

    QString Text() const;
    void setText(const QString& text);
    void setMultiline(bool multiline);
    enum Alignment { AlignLeft, AlignCenter, AlignRight };
    void setTextAlign(Alignment alignment);
    void setTextSize(double size) { applyTextSize(size); }
    void setTextFont(const QString& font) { applyTextFont(font); }
    void setBold(bool bold);
    void setTextColor(const QColor& color);
    void setSelectable(bool selectable);

    // Mouse presses, for labels that act on a click.
    std::function<bool(int x, int y)> MouseDown;

    QString snapshotText() const override { return Text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label() const;
};
