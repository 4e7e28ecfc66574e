#!/usr/bin/env python3
"""Draws the leaderboard browser's pictures: the unit picture of the candy eater's size
board (a measuring stick with the eater's height mark).
  python3 scripts/art/leaderboard_art.py
writes assets/art/leaderboard/leaderboard.svg and its sheet.json.
"""

import json
import os

OUTLINE = "#1b1030"
ORANGE = "#ff8a1f"
YELLOW = "#ffd23f"
CREAM = "#fff1c9"
VIOLET = "#7b3fa0"

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
SIZE = 96


def measuring_stick():
    ticks = "".join(
        f'<line x1="34" y1="{y}" x2="{48 if i % 2 == 0 else 42}" y2="{y}" stroke="{OUTLINE}" '
        f'stroke-width="4" stroke-linecap="round"/>'
        for i, y in enumerate(range(20, 84, 10)))
    return (
        # the stick
        f'<rect x="24" y="8" width="30" height="82" rx="7" fill="{OUTLINE}"/>'
        f'<rect x="24" y="6" width="30" height="80" rx="7" fill="{YELLOW}" stroke="{OUTLINE}" '
        f'stroke-width="5"/>' + ticks +
        # the eater's height: an arrow pointing at the top mark
        f'<path d="M86 22 L66 22 M74 13 L64 22 L74 31" stroke="{OUTLINE}" stroke-width="11" '
        f'fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
        f'<path d="M86 22 L66 22 M74 13 L64 22 L74 31" stroke="{ORANGE}" stroke-width="5" '
        f'fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
        # a candy at the foot, what the eater grows by
        f'<circle cx="74" cy="72" r="13" fill="{VIOLET}" stroke="{OUTLINE}" stroke-width="4"/>'
        f'<path d="M68 66 Q74 72 80 78" stroke="{CREAM}" stroke-width="3" fill="none" '
        f'stroke-linecap="round"/>')


def main():
    out = os.path.join(ROOT, "leaderboard")
    os.makedirs(out, exist_ok=True)
    body = f'<g transform="translate(0 0)">{measuring_stick()}</g>'
    with open(os.path.join(out, "leaderboard.svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
                f'viewBox="0 0 {SIZE} {SIZE}">\n{body}\n</svg>\n')
    sheet = {"image": "leaderboard.png", "pixelsPerUnit": 100,
             "frames": [{"name": "unit_size", "rect": [0, 0, SIZE, SIZE], "pivot": [0.5, 0.5]}]}
    with open(os.path.join(out, "sheet.json"), "w") as f:
        json.dump(sheet, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
