#!/usr/bin/env bash
# Configures and builds into build/ (the program at build/bin/brindlewick-notes).
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/scripts/deps.sh"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
