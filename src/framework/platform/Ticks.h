#pragma once

#include <QtGlobal>
#include <functional>

// The class library's tick counter: sixtieths of a second on a monotonic
// clock that starts with the machine, so it never runs backwards and a time
// of 0 lies long before the program started.
qint64 Ticks();

// The user's double-click interval in ticks.
qint64 DoubleClickTime();

// Tests drive both from a clock of their own; nullptr (or a negative
// interval) restores the system's.
void setTicksForTesting(std::function<qint64()> ticks);
void setDoubleClickTimeForTesting(qint64 ticks);
