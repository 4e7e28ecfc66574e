#!/usr/bin/env bash
# candy-ambush-server as a program: --help, usage mistakes (exit 2 with a message), a config
# file, --create-board printing a new key, the health endpoint, JSON log lines, and a
# graceful SIGTERM: a request still arriving when the signal comes is answered, then the
# server exits 0.
#   server_cli.sh SERVER_BINARY
set -uo pipefail
server="$1"
work="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$server" --help | grep -q -- "--create-board NAME" || fail "--help does not list --create-board"

expect_usage() { # message-part args...
    local want="$1"; shift
    local out code
    out="$("$server" "$@" 2>&1)"; code=$?
    [ "$code" -eq 2 ] || fail "'$*' exited $code, not 2: $out"
    grep -q -- "$want" <<<"$out" || fail "'$*' did not say '$want': $out"
}
expect_usage "unknown option '--frobnicate'" --frobnicate
expect_usage "--listen needs HOST:PORT" --listen nowhere
expect_usage "plain HTTP is only served on a loopback address" --plain-http --listen 0.0.0.0:8080
expect_usage "HTTPS needs a certificate" --listen 127.0.0.1:8443
echo '{"listen": "127.0.0.1:1", "colour": "blue"}' >"$work/bad.json"
expect_usage "colour: unknown field" --config "$work/bad.json"

out="$("$server" --plain-http --listen 127.0.0.1:0 --db "postgresql://me:secret@127.0.0.1/x" 2>&1)"
[ $? -eq 1 ] || fail "a password in --db was not refused with exit 1"
grep -q "holds a password" <<<"$out" || fail "unclear refusal of a password in --db: $out"
grep -q "secret" <<<"$out" && fail "the password was written out: $out"

key="$("$server" --create-board Weekly --db "sqlite:$work/boards.sqlite3")" || fail "--create-board failed"
[[ "$key" =~ ^[0-9a-f]{64}$ ]] || fail "--create-board printed '$key', not a key"

cat >"$work/server.json" <<JSON
{"listen": "127.0.0.1:0", "plainHttp": true, "db": "sqlite:$work/server.sqlite3",
 "portFile": "$work/port", "rateLimit": {"requestsPerSecond": 0}}
JSON
"$server" --config "$work/server.json" 2>"$work/log" &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || fail "the server did not start: $(cat "$work/log")"
base="http://127.0.0.1:$(cat "$work/port")"
[ "$(curl -s "$base/health")" = '{"status":"ok"}' ] || fail "health is not ok"

# A login whose body arrives slowly (about 3 s) is under way when SIGTERM comes.
{ printf '{"titleId":"CandyAmbush","customId":"slow","createAccount":true'
  head -c 300000 /dev/zero | tr '\0' ' '; printf '}'; } >"$work/slow.json"
curl -s -o "$work/slow.out" -w '%{http_code}' --limit-rate 100k -H 'Content-Type: application/json' \
    --data-binary @"$work/slow.json" "$base/v1/backend/login" >"$work/slow.code" &
client=$!
sleep 1
kill -TERM "$pid"
wait "$client"
wait "$pid"; code=$?
pid=""
[ "$code" -eq 0 ] || fail "SIGTERM ended the server with $code"
[ "$(cat "$work/slow.code")" = 200 ] || fail "the request under way got $(cat "$work/slow.code"): $(cat "$work/slow.out")"
grep -q '"sessionTicket"' "$work/slow.out" || fail "the request under way got no login"
grep -q '"event":"stopping"' "$work/log" || fail "no stopping line in the log"
grep -q '"event":"stopped"' "$work/log" || fail "no stopped line in the log"
while read -r line; do
    [[ "$line" == \{*\"time\":* ]] || fail "a log line is not JSON: $line"
done <"$work/log"
grep -q "slow" "$work/log" && fail "the custom id reached the log"
echo "1 passed, 0 failed"
