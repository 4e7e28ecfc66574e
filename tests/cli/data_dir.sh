#!/usr/bin/env bash
# --data-dir keeps a run's files in another folder; a bad service settings file is reported
# by file and field and the game still runs on its embedded services.
set -u
exe="$1"
fail() { echo "FAIL: $*"; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$exe" --help | grep -q -- "--data-dir DIR" || fail "--help does not list --data-dir"

"$exe" --headless --frames 30 --data-dir "$scratch/run" || fail "--data-dir run exited $?"
for f in prefs.json backend.sqlite3 leaderboard-player.json; do
    [ -f "$scratch/run/$f" ] || fail "$f was not kept in the --data-dir folder"
done

touch "$scratch/file"
out=$("$exe" --headless --frames 1 --data-dir "$scratch/file" 2>&1); code=$?
[ "$code" -eq 2 ] || fail "a --data-dir that is a file exited $code, not 2 (a bad command line)"
echo "$out" | grep -q "give a folder you can write to" || fail "unclear message: $out"

mkdir -p "$scratch/config/candy-ambush"
echo '{"backend": {"mode": "cloud"}}' >"$scratch/config/candy-ambush/services.json"
out=$(XDG_CONFIG_HOME="$scratch/config" "$exe" --headless --frames 30 --data-dir "$scratch/run" 2>&1)
code=$?
[ "$code" -eq 0 ] || fail "a bad service settings file stopped the game ($code): $out"
echo "$out" | grep -q "candy-ambush/services.json: backend.mode: must be \"embedded\" or \"online\"" ||
    fail "the bad settings file is not named with its field: $out"
echo "1 passed, 0 failed"
