#!/usr/bin/env bash
# --language shows one run in a language without storing it, and refuses unknown codes.
set -u
exe="$1"
fail() { echo "FAIL: $*"; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

"$exe" --help | grep -q -- "--language CODE" || fail "--help does not list --language"
"$exe" --help | grep -q -- "--windowed" || fail "--help does not list --windowed"
"$exe" --help | grep -q "en, ko, ja" || fail "--help does not name the languages"

out=$("$exe" --language fr 2>&1); code=$?
[ "$code" -eq 2 ] || fail "an unknown --language exited $code, not 2"
echo "$out" | grep -q "needs one of en, ko, ja, not 'fr'" || fail "unclear message: $out"
out=$("$exe" --language 2>&1); code=$?
[ "$code" -eq 2 ] || fail "--language without a code exited $code, not 2"

# A first start on an English system with --language ja stores the system's language (0).
XDG_DATA_HOME="$home" LANG=C LANGUAGE= LC_ALL= LC_MESSAGES= \
    "$exe" --headless --frames 90 --language ja || fail "--language ja exited $?"
prefs="$home/candy-ambush/prefs.json"
tr -d ' \n' <"$prefs" | grep -q '"Language":{"type":"int","value":0}' ||
    fail "--language was stored: $(cat "$prefs")"
echo "1 passed, 0 failed"
