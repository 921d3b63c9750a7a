#!/usr/bin/env bash
# Builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there: the offscreen suite,
# the real-display tier, then the Wayland tier. Any report ends the test that
# made it, which then fails. Not part of scripts/test.sh: it is a build of
# its own, and the tests run several times slower.
#
# Every tier runs whatever the ones before gave, each says whether it
# passed and how long it took, and the script fails when any failed.
# CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs and CTEST_PARALLEL_LEVEL
# the offscreen suite's; further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/deps.sh"
build_dir=build-sanitize
sanitizers=-fsanitize=address,undefined
# A test takes up to about twelve times as long as in a plain build
# (printing a long note), and a test of the display tiers that derives a
# database key up to twenty times (the whole stacks below): five times
# every time limit (600 s) and every wait of the tests for a state.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_TEST_TIMEOUT_SCALE=5 \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=all" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
cmake --build "$build_dir"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
asan=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1
# The stack of each allocation is recorded by the fast unwinder, which
# follows frame pointers and so stops at the first library built without
# them: the stacks of what Qt keeps to the end name only the library that
# allocated. The leak suppressions name the Qt code instead (see the file),
# which only whole stacks reach, and twelve frames hold it. Every allocation
# pays for whole stacks, and a key derivation allocates on each of its
# 256,000 rounds (OpenSSL's PBKDF2): with them it takes some thirty times as
# long. So they are recorded only where Qt keeps such memory: in every test
# of the display tiers (the xcb platform's D-Bus thread, the Wayland
# platform's bindings), and offscreen in the tests whose text needs Qt's
# font fallback, named here (a character the default font lacks).
fast=$asan
whole=$asan:fast_unwind_on_malloc=0:malloc_context_size=12
font_fallback='^FindWindowTest\.Search_RefusalsComeInOrderAndKeepTheEarlierResults$'

took() {
    local seconds=$((SECONDS - $1))
    printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
}

start=$SECONDS
offscreen=passed
# Two runs: the regular expressions come last, so that ones among the
# arguments cannot send a test to the wrong run.
ASAN_OPTIONS=$fast QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -LE xdisplay \
    --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@" -E "$font_fallback" ||
    offscreen=failed
ASAN_OPTIONS=$whole QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -LE xdisplay \
    --output-on-failure --no-tests=error "$@" -R "$font_fallback" || offscreen=failed
offscreen="$offscreen ($(took "$start"))"

start=$SECONDS
xdisplay=passed
ASAN_OPTIONS=$whole BW_BUILD_DIR="$build_dir" scripts/test-x.sh "$@" || xdisplay=failed
xdisplay="$xdisplay ($(took "$start"))"

# Without Qt's own title bar, which the tests do not use (they minimise as
# its box does): to draw it, Qt's Wayland platform loads Mesa through EGL,
# and Mesa leaks a little of its own and is unloaded before the leak check,
# which then can name none of its frames. Without the bar nothing loads it.
start=$SECONDS
wayland=passed
ASAN_OPTIONS=$whole QT_WAYLAND_DISABLE_WINDOWDECORATION=1 BW_BUILD_DIR="$build_dir" \
    scripts/test-wayland.sh "$@" || wayland=failed
wayland="$wayland ($(took "$start"))"

echo "Under the sanitizers: offscreen suite $offscreen, real-display tier $xdisplay," \
     "Wayland tier $wayland."
[[ $offscreen == passed* && $xdisplay == passed* && $wayland == passed* ]]
