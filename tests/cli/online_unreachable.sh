#!/usr/bin/env bash
# The game set to online services whose server cannot be reached still plays a whole round
# headless and exits normally; the services' failure is reported in the log, not fatal.
set -u
exe="$1"
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/config/candy-ambush"
# Port 9 on the loopback address: nothing listens, so every connection is refused at once.
cat >"$scratch/config/candy-ambush/services.json" <<'JSON'
{"backend": {"mode": "online", "endpoint": "http://127.0.0.1:9"},
 "leaderboards": {"mode": "online", "endpoint": "http://127.0.0.1:9"}}
JSON
out=$(XDG_CONFIG_HOME="$scratch/config" timeout 300 "$exe" --headless --autoplay --seed 5 \
    --report json --data-dir "$scratch/run" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "the round with an unreachable server exited $code: $out"
echo "$out" | grep -q '"collectedCandyCount"' || fail "no round report: $out"
echo "$out" | grep -q "The back-end is online: http://127.0.0.1:9" || fail "the online choice is not logged: $out"
echo "1 passed, 0 failed"
