// Fitting Qt's own dialogs (file, print, page setup) to the screen, as the
// program's own windows are fitted, while they run as modal showings.

#include "framework/app/DialogFit.h"

#include "framework/app/Screen.h"
#include "framework/app/WindowInternals.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

using WindowInternals::lastFrameSeen;

DialogFit::DialogFit(QWidget* dialog) : QObject(dialog), m_dialog(dialog)
{
    dialog->installEventFilter(this);
}

bool DialogFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_dialog) {
        // By its widget's show event the dialog has its native window;
        // that window's own show event comes once Qt's dialog has placed
        // itself, before the window manager is asked to show it.
        if (event->type() == QEvent::Show && !m_handle && m_dialog->windowHandle()) {
            m_handle = m_dialog->windowHandle();
            m_handle->installEventFilter(this);
            scrollWhereTooTall(lastFrameSeen());
        }
        return false;
    }
    if (watched != m_handle)
        return false;
    if (event->type() == QEvent::Show) {
        fit(lastFrameSeen(), m_dialog->geometry());
        m_place = m_dialog->pos();
        m_fitted = false;
    } else if ((event->type() == QEvent::Expose || event->type() == QEvent::Move) &&
               !m_fitted && m_handle->isExposed() &&
               !(m_dialog->windowState() &
                 (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
        m_fitted = true;
        const QMargins frame = m_handle->frameMargins();
        lastFrameSeen() = frame;
        fit(frame, QRect(m_place, m_dialog->size()));
    }
    return false;
}

// A dialog whose least height is more than its screen has room for
// (Page Setup on a short screen at a large scale) would show its buttons
// past the screen's edge: what stands above them goes into an area that
// scrolls, so that the dialog fits with its buttons in view.
void DialogFit::scrollWhereTooTall(QMargins frame)
{
    QScreen* screen = m_dialog->screen();
    auto* layout = qobject_cast<QBoxLayout*>(m_dialog->layout());
    if (!screen || !layout)
        return;
    const int room = screen->availableGeometry().height() - frame.top() - frame.bottom();
    if (m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize()).height() <= room)
        return;
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < layout->count();) {
        QWidget* widget = layout->itemAt(i)->widget();
        if (!widget || qobject_cast<QDialogButtonBox*>(widget)) {
            ++i;
            continue;
        }
        const bool hidden = widget->isHidden();
        delete layout->takeAt(i);
        contentLayout->addWidget(widget);
        // A widget given another parent is hidden until shown again.
        widget->setVisible(!hidden);
    }
    if (contentLayout->isEmpty()) {
        delete content;
        return;
    }
    auto* scroll = new QScrollArea(m_dialog);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // As wide as what it holds, so that only its height gives way.
    scroll->setMinimumWidth(content->minimumSizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width());
    layout->insertWidget(0, scroll, 1);
}

void DialogFit::fit(QMargins frame, QRect geometry)
{
    const QSize least = m_dialog->minimumSizeHint().expandedTo(m_dialog->minimumSize());
    const bool resizeable = m_dialog->minimumSize() != m_dialog->maximumSize();
    const QRect kept = Screen::keepInside(geometry, frame, least, resizeable);
    if (kept != geometry)
        m_dialog->setGeometry(kept);
}
