/*
 * Checks a clock that counts sixtieths of a second, the double-click time in the same unit, and
 * the hooks by which tests replace both.
 */
#include "framework/platform/Ticks.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QThread>
#include <gtest/gtest.h>
#include <time.h>

TEST(TicksTest, SixtiethsOfASecondSinceTheMachineStarted)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The divisor is a sixtieth of a second in nanoseconds, rounded up: half a second gives
    // 500000000 / 16666667 = 29, not 30. The tolerance of 2 covers this and the time between the
    // two readings.
    const qint64 expected = qint64(now.tv_sec) * 60 + now.tv_nsec / 16666667;
    const qint64 ticks = Ticks();
    EXPECT_NEAR(double(ticks), double(expected), 2.0);
    // The first release after start is never a double click: a time of 0 is
    // long before now.
    EXPECT_GT(ticks, DoubleClickTime());

    QThread::msleep(60);
    // 60 ms are 3.6 ticks, so at least 3 whole ones have passed.
    EXPECT_GE(Ticks() - ticks, 3);
}

TEST(TicksTest, DoubleClickTime_FollowsTheStyleHintsInTicks)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    // The hints belong to the whole application, so the interval is put back at the end.
    const int saved = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(500);
    EXPECT_EQ(DoubleClickTime(), 30);
    hints->setMouseDoubleClickInterval(250);
    EXPECT_EQ(DoubleClickTime(), 15);
    hints->setMouseDoubleClickInterval(saved);
}

TEST(TicksTest, TestsDriveBothFromTheirOwnClock)
{
    qint64 fake = 1000;
    setTicksForTesting([&fake] { return fake; });
    setDoubleClickTimeForTesting(20);
    EXPECT_EQ(Ticks(), 1000);
    fake += 7;
    EXPECT_EQ(Ticks(), 1007);
    EXPECT_EQ(DoubleClickTime(), 20);

    setTicksForTesting(nullptr);
    // A negative value, not 0, returns to the style hints.
    setDoubleClickTimeForTesting(-1);
    EXPECT_GT(Ticks(), DoubleClickTime()) << "the system clock again";
    EXPECT_EQ(DoubleClickTime(),
              qint64(QGuiApplication::styleHints()->mouseDoubleClickInterval()) * 60 / 1000);
}
