#pragma once

#include "framework/app/Control.h"
#include "framework/graphics/Cursor.h"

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

    // Makes the label's design size its minimum: a text that does not fit
    // wraps (a word too long for any line widens it), and the label's window
    // grows by what the label lacks, its controls following their locks.
    // For message boxes, whose texts come from outside and must not be
    // clipped.
    void setGrowsWindow(bool grows);

    // Widens a one-line label whose design caption this desktop's font makes
    // wider than the design, as push buttons and check boxes do; a
    // multi-line label grows downwards until all of its lines show.
    void fitCaption();

    // The cursor while the mouse is over the label; nil is the normal one.
    Cursor MouseCursor() const { return m_cursor; }
    void setMouseCursor(Cursor cursor);

    // Mouse presses, for labels that act on a click; true keeps the press
    // from the label.
    std::function<bool(int x, int y)> MouseDown;
    // The mouse came over the label, and left it.
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

    QString snapshotText() const override { return Text(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label() const;
    void growWindow();
    bool m_growsWindow = false;
    Cursor m_cursor;
};
