/*
 * Measures time and the double-click interval in the same unit, sixtieths of a second, so the two
 * compare directly; tests can replace each separately.
 */
#include "framework/platform/Ticks.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <chrono>

namespace {
std::function<qint64()>& tickSource()
{
    static std::function<qint64()> source;
    return source;
}
// Negative means no override; 0 is a real interval.
qint64 g_doubleClickTime = -1;
} // namespace

qint64 Ticks()
{
    if (tickSource())
        return tickSource()();
    // steady_clock is CLOCK_MONOTONIC on Linux: time since boot.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    // Multiplying first keeps short times: 50 ms gives 3000 / 1000 = 3 ticks, while dividing first
    // would give 0.
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count() * 60 / 1000;
}

qint64 DoubleClickTime()
{
    if (g_doubleClickTime >= 0)
        return g_doubleClickTime;
    return qint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) * 60 / 1000;
}

void setTicksForTesting(std::function<qint64()> ticks)
{
    tickSource() = std::move(ticks);
}

void setDoubleClickTimeForTesting(qint64 ticks)
{
    g_doubleClickTime = ticks;
}
