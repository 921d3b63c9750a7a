/*
 * Carries text or one local file between a drag's source and its target. An item made from a
 * control gets its text from setText and is run by Drag; one made from mime data is filled by its
 * constructor. The drag count and the test handler are shared by the whole process.
 */
#include "framework/input/DragItem.h"

#include "framework/app/Control.h"
#include "framework/app/Window.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {
quint64 g_dragCount = 0;
std::function<void(const DragItem&)>& testHandler()
{
    static std::function<void(const DragItem&)> handler;
    return handler;
}
} // namespace

DragItem::DragItem(Control* source, int left, int top, int width, int height)
    : m_source(source), m_bounds(left, top, width, height)
{
}

DragItem::DragItem(const QMimeData* data)
{
    if (!data)
        return;
    // A file manager offers the file's address as text as well; a file drop
    // carries the file, never that text.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            m_file = ::FolderItem(url.toLocalFile());
            return;
        }
    }
    if (data->hasUrls())
        return;
    if (data->hasText()) {
        m_text = data->text();
        m_hasText = true;
    }
}

void DragItem::setText(const QString& text)
{
    m_text = text;
    m_hasText = true;
}

quint64 DragItem::dragCount()
{
    return g_dragCount;
}

void DragItem::setDragHandlerForTesting(std::function<void(const DragItem&)> handler)
{
    testHandler() = std::move(handler);
}

void DragItem::Drag()
{
    // Counted before any return, so a drag taken by the test handler or left without a source
    // widget counts too.
    ++g_dragCount;
    if (testHandler()) {
        testHandler()(*this);
        return;
    }
    if (!m_source || !m_source->widget())
        return;
    QWidget* origin = m_source->widget();
    auto* mime = new QMimeData;
    if (m_hasText)
        mime->setText(m_text);
    // The drag is a child of origin and dies with it if the widget is destroyed during the nested
    // loop; the guarded pointer then reads null below.
    QPointer<QDrag> drag = new QDrag(origin);
    drag->setMimeData(mime);
    // The user sees the dragged area of the window move with the mouse.
    if (Window* window = m_source->window(); window && m_bounds.isValid()) {
        drag->setPixmap(window->content()->grab(m_bounds));
        // With the mouse at (130, 45) and the area starting at (100, 40), the hot spot is (30, 5).
        const QPoint mouse = window->content()->mapFromGlobal(QCursor::pos()) - m_bounds.topLeft();
        const QRect area(QPoint(0, 0), m_bounds.size());
        drag->setHotSpot(area.contains(mouse) ? mouse : area.center());
    }
    Window::runNestedLoop([&drag] { drag->exec(Qt::CopyAction); });
    if (drag)
        drag->deleteLater();
}
