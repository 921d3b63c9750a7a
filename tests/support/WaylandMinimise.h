#pragma once

class QWidget;

namespace bwtest {

// Minimises a shown top-level widget the way the minimise box of Qt's own
// title bar does on Wayland: the box sets the platform window minimised,
// and since the shell protocol has no minimised state, Qt's Wayland plugin
// at once reports the window as normal again and the widget is never told.
// Any platform will do: what it would tell the widget is held back, as the
// Wayland plugin holds it back.
void minimiseAsOnWayland(QWidget* widget);

} // namespace bwtest
