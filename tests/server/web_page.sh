#!/usr/bin/env bash
# The server's read-only leaderboard page in a real browser: headless Chromium (Debian's
# chromium) loads it from a server on 127.0.0.1, the table shows the entries in rank order
# with the players' names escaped, the board and period links switch what is shown, the
# page asks for nothing from elsewhere, and a screenshot is taken.
#   web_page.sh SERVER_BINARY SOURCE_DIR [SCREENSHOT.png]
set -uo pipefail
server_binary="$1"
source_dir="$2"
screenshot="${3:-}"

browser="${CANDY_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}"
if [ -z "$browser" ]; then
    echo "SKIPPED: Chromium is not installed (install Debian's chromium; ./test does)"
    exit 0
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$server_binary" --plain-http --listen 127.0.0.1:0 --port-file "$work/port" \
    --db "sqlite:$work/server.sqlite3" --boards-from "$source_dir/assets/services/services.json" \
    --rate-limit 0 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the server did not start: $(cat "$work/server.log")"
base="http://127.0.0.1:$(cat "$work/port")"

candy_key="$(grep -o '"CollectedCandyLB_Mobile": *"[0-9a-f]*"' "$source_dir/assets/services/services.json" | grep -o '[0-9a-f]\{64\}')"
size_key="$(grep -o '"HobbrinSizeLB_Mobile": *"[0-9a-f]*"' "$source_dir/assets/services/services.json" | grep -o '[0-9a-f]\{64\}')"
upload() { # board name score identity-digit
    local identity
    identity="$(printf '%064d' "$4")"
    curl -s -o /dev/null -w '%{http_code}' -X POST "$base/v1/leaderboards/$1/entries" \
        -H 'Content-Type: application/json' \
        --data "{\"playerIdentity\":\"$identity\",\"userName\":\"$2\",\"score\":$3,\"extra\":\"\"}"
}
[ "$(upload "$candy_key" 'Pumpkin' 170 1)" = 200 ] || fail "upload refused"
[ "$(upload "$candy_key" '<b>Bat</b>' 240 2)" = 200 ] || fail "upload refused"
[ "$(upload "$candy_key" 'Ghost' 170 3)" = 200 ] || fail "upload refused"
[ "$(upload "$size_key" 'Hobbrin fan' 390 4)" = 200 ] || fail "upload refused"

flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile"
       --window-size=900,760 --hide-scrollbars)
# Chromium will not start as root without this; users never run the test as root.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)

dom() { timeout 60 "$browser" "${flags[@]}" --dump-dom "$1" 2>>"$work/browser.log"; }

page="$(dom "$base/")"
[ -n "$page" ] || fail "Chromium rendered nothing: $(tail -5 "$work/browser.log")"
rows="$(grep -o '<tr><td class="rank">[0-9]*</td><td class="name">[^<]*' <<<"$page" |
        sed 's/<tr><td class="rank">//; s/<\/td><td class="name">/ /')"
expected=$'1 &lt;b&gt;Bat&lt;/b&gt;\n2 Pumpkin\n2 Ghost'
[ "$rows" = "$expected" ] || fail "the candy board shows, in order: $rows"
grep -q '<b>Bat' <<<"$page" && fail "a player's markup reached the page unescaped"
grep -q 'class="on">Collected candies' <<<"$page" || fail "the candy board is not marked as shown"
grep -q 'class="on">All time' <<<"$page" || fail "all time is not the first period"

page="$(dom "$base/boards?board=1&period=7")"
grep -q 'class="on">Candy eater size' <<<"$page" || fail "the board link does not switch"
grep -q 'class="on">This week' <<<"$page" || fail "the period link does not switch"
grep -q '<td class="name">Hobbrin fan</td><td class="score">390' <<<"$page" ||
    fail "the eater board's entry is missing"
page="$(dom "$base/boards?board=0&period=1")"
[ "$(grep -o '<tr><td class="rank">' <<<"$page" | wc -l)" -eq 3 ] || fail "today's entries are missing"

# Nothing from elsewhere: no address in the page, and a policy that forbids loading any.
html="$(curl -s -D "$work/headers" "$base/")"
grep -Eq 'https?://|src=|<link|<script|@import' <<<"$html" && fail "the page refers to something outside"
grep -qi "^content-security-policy: default-src 'none'" "$work/headers" || fail "no content security policy"

if [ -n "$screenshot" ]; then
    timeout 60 "$browser" "${flags[@]}" --screenshot="$screenshot" "$base/" 2>>"$work/browser.log"
    [ -s "$screenshot" ] || fail "no screenshot"
fi
echo "web page checks passed"
