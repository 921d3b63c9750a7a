/*
 * Reuses the base box's layout, then replaces its frame, in that order.
 */
#include "core/NotifyWindow.h"

void NotifyWindow::Layout()
{
    NotifyBoxWindow::Layout();
    setFrame(SheetFrame);
}
