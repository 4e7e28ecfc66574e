#!/usr/bin/env bash
# Configures and builds into ./build (or $CANDY_BUILD_DIR). Used by ./play and ./test.
# Prints only warnings and errors, so a quiet build is a clean one.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CANDY_BUILD_DIR:-$root/build}"
build_type="${CANDY_BUILD_TYPE:-RelWithDebInfo}"
jobs="${CANDY_JOBS:-$(nproc 2>/dev/null || echo 2)}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="$build_type" >"$build-configure.log" 2>&1 ||
        { cat "$build-configure.log"; exit 1; }
fi
cmake --build "$build" --parallel "$jobs" 2>&1 |
    grep -v -E '^\[ *[0-9]+%\]|^gmake|^make|Consolidate compiler generated dependencies|^-- '
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "build failed" >&2; exit "$status"; }
