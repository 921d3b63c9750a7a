#include "framework/platform/TerminationSignal.h"

#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

#include "support/Timeouts.h"

// SIGTERM no longer ends the process by itself: the request reaches the
// event loop, where the program can close in order.

TEST(TerminationSignal, ARequestReachesTheEventLoopInsteadOfEndingTheProcess)
{
    TerminationSignal* watcher = TerminationSignal::instance();
    ASSERT_TRUE(watcher->isInstalled());
    QSignalSpy requested(watcher, &TerminationSignal::requested);
    std::raise(SIGTERM);
    EXPECT_EQ(requested.count(), 0) << "nothing may run inside the signal handler";
    ASSERT_TRUE(requested.wait(bwtest::scaledMs(5000)));
    EXPECT_EQ(requested.count(), 1);
}

TEST(TerminationSignal, ASecondRequestEndsTheProcessAtOnce)
{
    EXPECT_EXIT(
        {
            TerminationSignal* watcher = TerminationSignal::instance();
            QSignalSpy requested(watcher, &TerminationSignal::requested);
            std::raise(SIGTERM);
            requested.wait(bwtest::scaledMs(5000));
            // The program did not end on the first request (it is stuck,
            // say): the session's second one is not answered by the program.
            std::raise(SIGTERM);
            std::fputs("@still running@", stderr);
        },
        ::testing::KilledBySignal(SIGTERM), "^[^@]*$");
}
