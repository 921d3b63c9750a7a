#pragma once

#include "core/NotifyBoxWindow.h"

// The message box built as a sheet: the same design as NotifyBoxWindow,
// shown over the main window when that is on screen.
class NotifyWindow : public NotifyBoxWindow {
    Q_OBJECT
protected:
    void Layout() override;
};
