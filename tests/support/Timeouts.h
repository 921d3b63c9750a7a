#pragma once

namespace bwtest {

// A build whose tests run slower (with sanitizers) sets a factor on every
// test's time limit (BW_TEST_TIMEOUT_SCALE, see tests/CMakeLists.txt). A
// wait for a state the test needs, from the window manager, another
// process or the display, is as much longer: it must outlast the slowest
// build, yet still end well before the test's own limit.
constexpr int kTimeoutScale = BW_TEST_TIMEOUT_SCALE;

constexpr int scaledMs(int ms)
{
    return ms * kTimeoutScale;
}

} // namespace bwtest
