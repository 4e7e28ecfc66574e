#!/usr/bin/env bash
# Takes the pictures of the street's twists in docs/ (a time stop, a mirrored round, a cannon
# shot) from the built game, with no display: fixed frames and seeds give the same pictures
# every time. Run after a build:  scripts/docs/twist_screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="${CANDY_EXECUTABLE:-$root/build/app/candy-ambush}"
saves="$(mktemp -d)"
trap 'rm -rf "$saves"' EXIT

shot() { # name seed seconds options...
    local name=$1 seed=$2 after=$3
    shift 3
    XDG_DATA_HOME="$saves/$name" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        "$game" --seed "$seed" --screenshot "$root/docs/screenshot-$name.png" --after "$after" "$@"
}

# The bot startles the clock-keeper: the countdown stands in the highlight font.
shot time-stop 10 46 --autoplay &
# The bot startles the mirror-walker: the street is drawn mirrored, the HUD is not.
shot mirrored 9 78 --autoplay &
# A scripted player buys a shot: the flash at the muzzle and the ball on its way.
shot cannon 5 19.65 --script "$root/scripts/docs/cannon-shot.script" &
wait
