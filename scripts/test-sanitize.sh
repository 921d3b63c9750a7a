#!/usr/bin/env bash
# Builds into build-sanitize/ with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test there: the offscreen suite,
# the real-display tier, then the Wayland tier. Any report ends the test that made it, which
# then fails. Not part of scripts/test.sh: it is a build of its own, and the
# tests run several times slower.
#
# Every tier runs whatever the ones before gave, each says whether it
# passed, and the script fails when any failed. CMAKE_BUILD_PARALLEL_LEVEL
# limits the build's jobs and CTEST_PARALLEL_LEVEL the offscreen suite's;
# further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/deps.sh"
build_dir=build-sanitize
sanitizers=-fsanitize=address,undefined
# The tests run up to fourteen times slower than in a plain build, and a
# test that derives a database key six times slower again with the whole
# stacks below.
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBW_TEST_TIMEOUT_SCALE=5 \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=all" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
cmake --build "$build_dir"

# Whole stacks, which the leak suppressions need (see the file), but only
# twelve frames deep: the Qt code they name is within that, and every frame
# more makes a test that derives a database key slower still (three and a
# half times at the default thirty).
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1:fast_unwind_on_malloc=0:malloc_context_size=12
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/sanitize-leaks.supp:print_suppressions=0"
offscreen=passed
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" -LE xdisplay --output-on-failure \
    -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" "$@" || offscreen=failed
xdisplay=passed
BW_BUILD_DIR="$build_dir" scripts/test-x.sh "$@" || xdisplay=failed
wayland=passed
BW_BUILD_DIR="$build_dir" scripts/test-wayland.sh "$@" || wayland=failed
echo "Under the sanitizers: offscreen suite $offscreen, real-display tier $xdisplay," \
     "Wayland tier $wayland."
[ "$offscreen" = passed ] && [ "$xdisplay" = passed ] && [ "$wayland" = passed ]
