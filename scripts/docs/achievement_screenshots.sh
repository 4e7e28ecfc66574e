#!/usr/bin/env bash
# Takes the pictures of the achievements in docs/ from the built game, with no display:
# the achievement screen in English and in Japanese, and the notice of an achievement
# cleared during a round. Their data comes from rounds the built-in bot plays first (fixed
# frames and seeds give the same pictures every time; when the street or the bot changes,
# the notice's moment may need a new time). Run after a build:
#   scripts/docs/achievement_screenshots.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
game="${CANDY_EXECUTABLE:-$root/build/app/candy-ambush}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Three rounds of play: some progress everywhere, three achievements cleared.
"$game" --headless --autoplay --seed 7 --rounds 3 --data-dir "$work/played" >/dev/null

printf '1.0 click Archievements Button\n1.2 key PageDown\n1.3 key PageDown\n' >"$work/cleared.txt"
printf '1.0 click Archievements Button\n' >"$work/first.txt"
"$game" --data-dir "$work/played" --title-script "$work/cleared.txt" \
    --screenshot "$root/docs/screenshot-achievements.png" --after 3 &
"$game" --data-dir "$work/played" --language ja --title-script "$work/first.txt" \
    --screenshot "$root/docs/screenshot-achievements-ja.png" --after 3 &
# In a first round the bot startles the mouse thief while his mice carry nothing, which
# clears "You Did a Good Job" about 115 s into the run.
"$game" --data-dir "$work/first-round" --autoplay --seed 7 \
    --screenshot "$root/docs/screenshot-achievement-notice.png" --after 116.5 &
wait
