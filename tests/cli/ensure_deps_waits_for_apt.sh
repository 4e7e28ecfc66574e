#!/usr/bin/env bash
# scripts/ensure-deps.sh waits for another install's apt lock instead of failing at once, and
# says so; any other apt failure still fails at once. apt, dpkg and sudo are stand-ins here.
set -uo pipefail
root="$2"
shims="$(mktemp -d)"
trap 'rm -rf "$shims"' EXIT

cat >"$shims/dpkg-query" <<'SH'
#!/bin/sh
echo "unknown ok not-installed"
SH
cat >"$shims/sudo" <<'SH'
#!/bin/sh
exec "$@"
SH
# Busy twice, then it works; every call is logged with its options.
cat >"$shims/apt-get" <<SH
#!/bin/sh
echo "\$*" >>"$shims/calls"
n=\$(cat "$shims/busy" 2>/dev/null || echo 0)
if [ "\$n" -lt 2 ]; then
    echo \$((n + 1)) >"$shims/busy"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
exit 0
SH
chmod +x "$shims"/*

out="$(PATH="$shims:$PATH" CANDY_APT_RETRY_SECONDS=0 bash "$root/scripts/ensure-deps.sh" 2>&1)"
status=$?
fail() { echo "FAIL: $1"; echo "--- output:"; echo "$out"; echo "--- apt calls:"; cat "$shims/calls"; exit 1; }
[ "$status" -eq 0 ] || fail "a busy lock that frees up is no failure (exit $status)"
echo "$out" | grep -q "trying again" || fail "it says that it waits for the lock"
grep -q "DPkg::Lock::Timeout=" "$shims/calls" || fail "dpkg waits through apt's lock timeout"
[ "$(grep -c ' install ' "$shims/calls")" -eq 1 ] || fail "the install runs once the lock is free"

# Any other failure is reported at once.
cat >"$shims/apt-get" <<'SH'
#!/bin/sh
echo "E: Unable to locate package libsdl2-dev" >&2
exit 100
SH
out="$(PATH="$shims:$PATH" CANDY_APT_RETRY_SECONDS=0 timeout 20 bash "$root/scripts/ensure-deps.sh" 2>&1)"
status=$?
[ "$status" -ne 0 ] || fail "a failed install fails"
[ "$status" -ne 124 ] || fail "it does not wait on failures that are not the lock"
echo "$out" | grep -q "Unable to locate package" || fail "apt's own message is shown"
echo "1 passed, 0 failed"
