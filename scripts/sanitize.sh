#!/usr/bin/env bash
# Builds the whole test suite and the game with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang) into build-sanitize/ (or $CANDY_SANITIZE_BUILD_DIR),
# runs every test, then plays 20 headless bot rounds (four seeds, five rounds each).
# Leaks are checked; the only one forgiven is inside the system's D-Bus library
# (scripts/sanitizer-suppressions.txt). Any report fails the run (non-zero exit). The
# executables are built with the sanitizers; the system's libraries are not.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${CANDY_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="${CANDY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
"$root/scripts/ensure-deps.sh" || exit 1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export SDL_AUDIODRIVER=dummy

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$build-configure.log" 2>&1 ||
        { cat "$build-configure.log"; exit 1; }
fi
cmake --build "$build" --parallel "$jobs" 2>&1 |
    grep -v -E '^\[ *[0-9]+%\]|^gmake|^make|Consolidate compiler generated dependencies|^-- '
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "sanitizer build failed" >&2; exit 1; }

# Libraries SDL opens stay loaded until exit, so the leak check sees what they point to and
# can name them (see scripts/keep-libraries-loaded.c).
clang -shared -fPIC -O1 "$root/scripts/keep-libraries-loaded.c" -o "$build/keep-libraries-loaded.so" ||
    exit 1
export LD_PRELOAD="$build/keep-libraries-loaded.so${LD_PRELOAD:+:$LD_PRELOAD}"

echo "== the test suite under ASan and UBSan"
(cd "$build" && ctest --output-on-failure --parallel "$jobs" --timeout 1200) || exit 1

echo "== 20 headless bot rounds under ASan and UBSan"
saves="$(mktemp -d)"
trap 'rm -rf "$saves"' EXIT
failed=0
for seed in 1 2 3 4; do
    if ! XDG_DATA_HOME="$saves/$seed" "$build/app/candy-ambush" --headless --autoplay \
        --seed "$seed" --rounds 5 --report json >"$saves/rounds-$seed.txt" 2>"$saves/log-$seed.txt"; then
        echo "seed $seed: the rounds failed:"
        tail -40 "$saves/log-$seed.txt"
        failed=1
    elif [ "$(grep -c '^{' "$saves/rounds-$seed.txt")" -ne 5 ]; then
        echo "seed $seed: five rounds were asked for, these came:"
        cat "$saves/rounds-$seed.txt"
        failed=1
    else
        echo "seed $seed: 5 rounds, clean"
    fi
done
exit "$failed"
