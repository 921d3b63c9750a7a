#pragma once

#include "framework/files/FolderItem.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>

class Control;
class QMimeData;

// What the user drags out of a control or drops onto one. The program
// drags text only; what it takes in is text or the first file of a drag.
class DragItem {
public:
    // An item to drag out of source, covering the given area in its window's
    // coordinates.
    DragItem(Control* source, int left, int top, int width, int height);
    // An item dropped onto a control.
    explicit DragItem(const QMimeData* data);

    bool TextAvailable() const { return m_hasText; }
    QString Text() const { return m_text; }
    void setText(const QString& text);

    // The first local file of the drag; nil when it carries none.
    bool FolderItemAvailable() const { return !m_file.isNull(); }
    ::FolderItem FolderItem() const { return m_file; }

    Control* source() const { return m_source; }
    QRect bounds() const { return m_bounds; }

    // Runs the drag until the user drops or abandons it. The release that
    // ends it never reaches the control the drag started from (Qt keeps it);
    // a Canvas raises its MouseUp itself.
    void Drag();

    // How many drags have run in this process, so that a control can tell
    // whether one ran inside its handler.
    static quint64 dragCount();

    // Tests take the drag in place of the platform's drag loop, which would
    // wait for a real mouse; nullptr restores the platform.
    static void setDragHandlerForTesting(std::function<void(const DragItem&)> handler);

private:
    QPointer<Control> m_source;
    QRect m_bounds;
    QString m_text;
    bool m_hasText = false;
    ::FolderItem m_file;
};
