#!/usr/bin/env bash
# The program runs headless for a number of frames, and refuses bad options clearly.
set -u
exe="$1"
fail() { echo "FAIL: $*"; exit 1; }

"$exe" --headless --frames 120 || fail "--headless --frames 120 exited $?"
"$exe" --help | grep -q -- "--headless" || fail "--help does not list --headless"

out=$("$exe" --frames many 2>&1); code=$?
[ "$code" -eq 2 ] || fail "a bad --frames value exited $code, not 2"
echo "$out" | grep -q "whole number" || fail "unclear message: $out"

out=$("$exe" --headless --scene NoSuchScene 2>&1); code=$?
[ "$code" -eq 2 ] || fail "a missing scene exited $code, not 2"
echo "$out" | grep -q "NoSuchScene" || fail "unclear message: $out"
echo "$out" | grep -q "the scenes are: .*Showcase.*Stage" || fail "the scenes are not listed: $out"
# A screenshot that cannot be taken is an error, never a silent success.
shot=$(mktemp -d)/shot.png
out=$("$exe" --headless --screenshot "$shot" --after 0.5 2>&1); code=$?
[ "$code" -eq 2 ] || fail "--headless --screenshot exited $code, not 2"
echo "$out" | grep -q "SDL_VIDEODRIVER=dummy" || fail "unclear message: $out"
out=$("$exe" --frames 10 --screenshot "$shot" --after 3 2>&1); code=$?
[ "$code" -eq 2 ] || fail "--frames before --after exited $code, not 2"
echo "$out" | grep -q "ends the run before the screenshot" || fail "unclear message: $out"
[ ! -e "$shot" ] || fail "a screenshot was written anyway"
# A signal ends a long headless run soon, as a finished one ends (the loop looks for the quit
# only every few frames without a window).
data=$(mktemp -d)
"$exe" --headless --autoplay --rounds 500 --data-dir "$data" >/dev/null 2>&1 &
run=$!
sleep 1
kill -TERM "$run"
for _ in $(seq 50); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$run" 2>/dev/null; then
    kill -KILL "$run"
    fail "a headless run went on for 5 s after SIGTERM"
fi
wait "$run"; code=$?
[ "$code" -eq 0 ] || fail "a headless run ended by SIGTERM exited $code, not 0"
echo "1 passed, 0 failed"
