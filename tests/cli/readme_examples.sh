#!/usr/bin/env bash
# Every example of README.md runs as written: each ```sh block runs in a fresh folder that
# holds the project with this build as its build/, and a home folder of its own, and must
# succeed. The synopsis names every option of --help, and the
# Layout section names only folders that exist. The blocks are read from README.md itself,
# so this test cannot drift from the text.
set -u
exe="$1"
root="$2"
readme="$root/README.md"
fail() { echo "FAIL: $*"; exit 1; }
build="$(cd "$(dirname "$exe")/.." && pwd)"
[ -x "$build/app/candy-ambush" ] || fail "the program is not at build/app/candy-ambush of $build"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Cuts the README into its ```sh blocks, one file each.
awk -v dir="$work" '
    /^ *```sh *$/ { n++; file = sprintf("%s/example-%02d.sh", dir, n); inside = 1; next }
    /^ *```/ && inside { inside = 0; close(file); next }
    inside { sub(/^  /, ""); print > file }
' "$readme"
count=$(ls "$work"/example-*.sh 2>/dev/null | wc -l)
[ "$count" -ge 5 ] || fail "found only $count sh examples in README.md"

# A block that starts with this line runs a server: it passes when it comes up (prints
# "listening") and stops cleanly when asked to, as Ctrl+C would.
LONG_RUNNING="# Keeps running until you stop it (Ctrl+C)."

run_long() { # example folder out
    (cd "$2" && exec env HOME="$2/home" XDG_DATA_HOME="$2/home/.local/share" \
        SDL_AUDIODRIVER=dummy bash -euo pipefail "$1") >"$3" 2>&1 &
    local pid=$! waited=0
    while ! grep -q '"listening"' "$3"; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "it stopped with exit code $?"; return 1; }
        [ "$waited" -lt 1200 ] || { kill -TERM "$pid"; wait "$pid"; echo "it never came up"; return 1; }
        sleep 0.5
        waited=$((waited + 1))
    done
    # The server is the example's child (a script execs it); stopping it ends the example.
    pkill -TERM -P "$pid"
    wait "$pid"
}

failed=0
for example in "$work"/example-*.sh; do
    name="$(basename "$example" .sh)"
    folder="$work/$name.d"
    mkdir -p "$folder/home"
    # The project as a clone has it, with this build as its build/ (nothing is copied).
    for entry in "$root"/*; do
        [ "$(basename "$entry")" = build ] || ln -s "$entry" "$folder/$(basename "$entry")"
    done
    ln -s "$build" "$folder/build"
    if [ "$(head -n 1 "$example")" = "$LONG_RUNNING" ]; then
        run_long "$example" "$folder" "$folder.out" >>"$folder.out" 2>&1
    else
        (cd "$folder" && HOME="$folder/home" XDG_DATA_HOME="$folder/home/.local/share" \
            SDL_AUDIODRIVER=dummy timeout 600 bash -euo pipefail "$example") >"$folder.out" 2>&1
    fi
    if [ $? -ne 0 ]; then
        echo "FAIL: this README example did not run:"
        sed 's/^/    /' "$example"
        tail -20 "$folder.out" | sed 's/^/  | /'
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1

# The synopsis (the first block under "Program options") names every option of --help.
synopsis="$(awk '/^## Program options/ { on = 1 } on && /^```/ { if (inside) exit; inside = 1; next }
                 inside { print }' "$readme")"
[ -n "$synopsis" ] || fail "no synopsis block under Program options"
for option in $("$exe" --help | grep -o -E '^  --[a-z-]+' | sort -u); do
    echo "$synopsis" | grep -q -E -- "(\[|\| )$option( |\])" ||
        fail "the synopsis leaves out $option"
done

# The Layout section names only folders that exist.
layout="$(awk '/^## Layout/ { on = 1; next } on && /^## / { exit } on { print }' "$readme")"
# Top-level folders, and the rooms of engine/ and game/ by their own names.
while read -r entry; do
    [ -d "$root/$entry" ] || [ -d "$root/engine/$entry" ] || [ -d "$root/game/$entry" ] ||
        fail "the Layout names $entry, which does not exist"
done < <(echo "$layout" | grep -o -E '`[a-z_/]+/`' | tr -d '`')
echo "$count README examples ran; synopsis and Layout match the program"
