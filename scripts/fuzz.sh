#!/usr/bin/env bash
# Fuzzes every reader of outside data with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (clang):
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]    SECONDS per harness (default 60); all harnesses
#                                              of fuzz/ unless some are named (prefs, wav, ...)
#
# Builds into build-fuzz/ (or $CANDY_FUZZ_BUILD_DIR). Each harness's corpus grows in
# build-fuzz/corpus/<name>/ from run to run, starting from the real files in
# fuzz/seeds/<name>/. A crash, leak, undefined behaviour, failed check or an allocation over
# the memory limit stops that harness and leaves the input in build-fuzz/findings/<name>/.
# CANDY_FUZZ_JOBS harnesses run at once (default 1; each uses one core), CANDY_JOBS compile
# jobs build them. Exits non-zero when any harness found something.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift $(( $# > 0 ? 1 : 0 ))
build="${CANDY_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${CANDY_JOBS:-$(nproc 2>/dev/null || echo 2)}"
parallel="${CANDY_FUZZ_JOBS:-1}"
"$root/scripts/ensure-deps.sh" || exit 1

flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANDY_FUZZ=ON \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >"$build-configure.log" 2>&1 ||
        { cat "$build-configure.log"; exit 1; }
fi
cmake --build "$build" --target candy_fuzzers --parallel "$jobs" 2>&1 |
    grep -v -E '^\[ *[0-9]+%\]|^gmake|^make|Consolidate compiler generated dependencies|^-- '
[ "${PIPESTATUS[0]}" -eq 0 ] || { echo "fuzz build failed" >&2; exit 1; }

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for harness in "$root"/fuzz/*_fuzz.cpp; do
        name="$(basename "$harness" _fuzz.cpp)"
        names+=("$name")
    done
fi

# The system's D-Bus library keeps a few allocations for the life of the process (SDL starts
# it); everything else that leaks is reported.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer-suppressions.txt:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
export SDL_AUDIODRIVER=dummy

run_one() {
    local name="$1"
    local exe="$build/fuzz/fuzz_$name"
    local corpus="$build/corpus/$name"
    local findings="$build/findings/$name"
    local log="$build/logs/$name.log"
    [ -x "$exe" ] || { echo "$name: no such harness (fuzz/${name}_fuzz.cpp)"; return 1; }
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    "$exe" "$corpus" "$root/fuzz/seeds/$name" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1
    local status=$?
    local runs
    runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')"
    local files
    files="$(find "$corpus" -type f | wc -l)"
    if [ "$status" -eq 0 ]; then
        printf '%-14s %12s inputs in %ss, corpus %s files, nothing found\n' "$name" "${runs:-?}" \
            "$seconds" "$files"
    else
        printf '%-14s FOUND SOMETHING after %s inputs: see %s and %s\n' "$name" "${runs:-?}" \
            "$log" "$findings"
        grep -m 3 -E 'ERROR|SUMMARY|fuzz check failed|runtime error' "$log" | sed 's/^/    /'
    fi
    return "$status"
}
export -f run_one
export build root seconds

printf '%s\n' "${names[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one "$@"' _ {}
