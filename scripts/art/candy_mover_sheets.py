#!/usr/bin/env python3
"""Draws the candy movers: the eaters (Hobbrin, Obsel), the mouse thief (Tizzard) and its
mouse, the courier (Mossket), the gift giver (Glimsa) with her gift candy, and the web
thrower (Skellin) with its web. The characters use the street cast's frame names and
drawing helpers (scripts/art/cast_sheets.py), so the shared sprite controller drives them:
  walk_0 .. walk_3, surprised_0, surprised_1, attack_0 (only Skellin lunges)
The props have sheets of their own:
  mouse/   run_0 .. run_2 (a quick scurry), air_0 (thrown, legs spread)
  web/     web_0, web_1 (the web flying, strands trailing behind)
  gift/    gift (the glowing star sweet)
Running this script rewrites the SVGs and sheet.json files of those folders:
  python3 scripts/art/candy_mover_sheets.py
Art faces LEFT, like the rest of the cast.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cast_sheets import (BONE, BONE_SHADE, BROWN, CX, FRAME_H, FRAME_W, FRAMES, GREEN,  # noqa: E402
                         GREEN_DARK, GROUND, ORANGE, ORANGE_DARK, OUTLINE, OW, PINK, PIVOT, RED,
                         ROOT, STRAW, VIOLET, VIOLET_DARK, VIOLET_LIGHT, WHITE, YELLOW, Pose,
                         ellipse, eyes, f, hands_up, legs, line, mouth, path, rect, sweat, write)

MOSS = "#7fae4a"
MOSS_DARK = "#4f7a2a"
GREY = "#8f8aa0"
GREY_DARK = "#5f5a70"
GREY_LIGHT = "#c9c4d8"
CREAM = "#fff1c9"
TEAL = "#6fd6c9"
TEAL_DARK = "#3a9a8e"
GOLD = "#ffe07a"
CAT = "#4a3c6a"
CAT_BELLY = "#8a7aaa"
SPIDER = "#4e2e6e"
SPIDER_LEG = "#6a4490"


# ---------------------------------------------------------------- the characters


def hungry_hobgoblin(p):
    """Hobbrin: a round green hobgoblin in a bib, all belly and mouth; he grows as he eats."""
    b = p.bob
    out = legs(p, GROUND - 36 + b, MOSS_DARK, 13, BROWN, 12)
    # The belly: a big round body with a patched vest.
    out += ellipse(CX + 2, GROUND - 82 + b, 50, 48, MOSS)
    out += path(f"M{CX + 18} {GROUND - 124 + b} Q{CX + 54} {GROUND - 96 + b} {CX + 44} {GROUND - 52 + b} "
                f"L{CX + 22} {GROUND - 40 + b} Q{CX + 30} {GROUND - 84 + b} {CX + 18} {GROUND - 124 + b} Z",
                ORANGE)
    out += rect(CX + 26, GROUND - 92 + b, 12, 12, VIOLET_LIGHT, 1, 2.5)
    # The bib, with a sweet stain.
    out += path(f"M{CX - 30} {GROUND - 122 + b} Q{CX - 10} {GROUND - 106 + b} {CX + 14} {GROUND - 122 + b} "
                f"L{CX + 8} {GROUND - 78 + b} Q{CX - 10} {GROUND - 68 + b} {CX - 26} {GROUND - 80 + b} Z", WHITE, 4)
    out += ellipse(CX - 10, GROUND - 94 + b, 6, 4, PINK, 2)
    out += hands_up(p, GROUND - 110 + b, MOSS, MOSS_DARK, 30)
    # Head: wide, two stubby horns, a mouth from ear to ear.
    hy = GROUND - 150 + b + p.shake * -3
    out += path(f"M{CX - 18} {hy - 26} L{CX - 24} {hy - 50} L{CX - 6} {hy - 30} Z", BONE, 3)
    out += path(f"M{CX + 14} {hy - 28} L{CX + 18} {hy - 52} L{CX + 26} {hy - 24} Z", BONE, 3)
    out += ellipse(CX - 2, hy, 38, 32, MOSS)
    out += ellipse(CX - 36, hy - 4, 8, 12, MOSS, 4)
    out += eyes(CX - 12, hy - 12, p, YELLOW, OUTLINE, 6, 16)
    if p.fright:
        out += ellipse(CX - 10, hy + 14, 14, 12, "#5a1030", 4)
    else:
        # The famous grin, teeth and all; wider while chewing (every other step).
        open_ = 6 + (p.phase % 2) * 4
        out += path(f"M{CX - 38} {hy + 4} Q{CX - 8} {hy + 14 + open_} {CX + 22} {hy + 4} "
                    f"Q{CX - 8} {hy + 22 + open_ * 1.6} {CX - 38} {hy + 4} Z", "#5a1030", 4)
        for i in range(5):
            x = CX - 32 + i * 11
            out += path(f"M{x} {hy + 7 + (2 if 0 < i < 4 else 0)} l5 7 l5 -7 Z", WHITE, 2)
        out += ellipse(CX - 8, hy + 18 + open_, 8, 4, RED, 2)
    out += sweat(CX + 32, hy - 34, p)
    return out


def bucket_kitty(p):
    """Obsel: a little girl in a black-cat costume holding her pumpkin bucket out in
    front, low over the street: every sweet she walks over goes in."""
    b = p.bob
    out = legs(p, GROUND - 44 + b, OUTLINE, 9, ORANGE_DARK)
    # Costume body with a tail curling up behind.
    out += path(f"M{CX + 24} {GROUND - 70 + b} Q{CX + 62} {GROUND - 74 + b} {CX + 58} {GROUND - 118 + b} "
                f"Q{CX + 54} {GROUND - 134 + b} {CX + 64} {GROUND - 138 + b}", "none", 7)
    out += path(f"M{CX - 24} {GROUND - 112 + b} Q{CX} {GROUND - 120 + b} {CX + 24} {GROUND - 112 + b} "
                f"L{CX + 30} {GROUND - 40 + b} L{CX - 30} {GROUND - 40 + b} Z", CAT)
    out += ellipse(CX, GROUND - 74 + b, 12, 18, CAT_BELLY, 3)
    # The bucket: held in both hands, low and in front.
    bx, by = CX - 42, GROUND - 52 + b + (-26 if p.fright else 0)
    out += line([(CX - 14, GROUND - 104 + b), (bx + 8, by - 16)], CAT, 9)
    out += line([(CX + 10, GROUND - 102 + b), (bx + 14, by - 14)], CAT, 9)
    out += path(f"M{bx - 26} {by - 18} Q{bx} {by - 26} {bx + 26} {by - 18} L{bx + 22} {by + 14} "
                f"Q{bx} {by + 24} {bx - 22} {by + 14} Z", ORANGE)
    out += path(f"M{bx - 24} {by - 12} Q{bx - 32} {by - 40} {bx} {by - 42} Q{bx + 32} {by - 40} {bx + 24} {by - 12}",
                "none", 3)
    out += path(f"M{bx - 14} {by - 4} l6 -8 l6 8 Z M{bx + 4} {by - 4} l6 -8 l6 8 Z", OUTLINE, 1.5)
    out += path(f"M{bx - 14} {by + 6} l5 4 l5 -4 l5 4 l5 -4 l5 4", "none", 2.5)
    out += ellipse(bx - 6, by - 22, 6, 4, PINK, 2) + ellipse(bx + 8, by - 21, 5, 4, YELLOW, 2)
    # Head in a hood with cat ears.
    hy = GROUND - 136 + b
    out += path(f"M{CX - 24} {hy - 8} L{CX - 22} {hy - 40} L{CX - 6} {hy - 22} Z", CAT)
    out += path(f"M{CX + 8} {hy - 22} L{CX + 24} {hy - 40} L{CX + 24} {hy - 6} Z", CAT)
    out += ellipse(CX, hy, 26, 24, CAT)
    out += ellipse(CX - 4, hy + 4, 18, 16, "#ffe2cc", 3)
    out += eyes(CX - 10, hy + 2, p, WHITE, OUTLINE, 4.5, 11)
    out += mouth(CX - 10, hy + 13, p, 5)
    out += ellipse(CX - 20, hy + 10, 4, 2.5, PINK, 0, 'opacity="0.8"')
    for dy in (-2, 3):
        out += line([(CX - 26, hy + 8 + dy), (CX - 38, hy + 6 + dy * 2)], WHITE, 1.5, False)
    out += sweat(CX + 20, hy - 30, p)
    return out


def mouse_wizard(p):
    """Tizzard: a stooped old wizard in a patched grey robe; mice live in his hat and
    sleeves, and he keeps a sack for what they bring him."""
    b = p.bob
    out = legs(p, GROUND - 30 + b, OUTLINE, 8, BROWN)
    # The sack on his back, where the mice deliver.
    sx, sy = CX + 36, GROUND - 86 + b
    out += path(f"M{sx - 18} {sy - 30} Q{sx + 32} {sy - 36} {sx + 28} {sy + 12} Q{sx + 6} {sy + 34} "
                f"{sx - 16} {sy + 12} Z", "#a07a4a")
    out += line([(sx - 14, sy - 28), (sx + 6, sy - 38)], BROWN, 4, False)
    # Robe: long, stooped forward, with a rope belt.
    out += path(f"M{CX - 22} {GROUND - 124 + b} Q{CX + 2} {GROUND - 134 + b} {CX + 26} {GROUND - 120 + b} "
                f"L{CX + 36} {GROUND - 26 + b} Q{CX} {GROUND - 16 + b} {CX - 36} {GROUND - 26 + b} Z", GREY)
    out += rect(CX - 18, GROUND - 70 + b, 14, 12, VIOLET_LIGHT, 1, 2.5)
    out += line([(CX - 30, GROUND - 88 + b), (CX + 30, GROUND - 86 + b)], STRAW, 4)
    # Staff in the front hand, a mouse peeking from the sleeve.
    stx = CX - 40 if not p.fright else CX - 54
    out += line([(stx, GROUND - 8), (stx + 6, GROUND - 170 + b)], BROWN, 6)
    out += ellipse(stx + 6, GROUND - 176 + b, 8, 8, TEAL, 3)
    out += line([(CX - 12, GROUND - 112 + b), (stx + 4, GROUND - 118 + b)], GREY, 11)
    out += ellipse(stx + 12, GROUND - 122 + b, 7, 6, GREY_LIGHT, 2.5)
    out += f'<circle cx="{stx + 9}" cy="{GROUND - 124 + b}" r="1.8" fill="{OUTLINE}"/>'
    out += hands_up(p, GROUND - 112 + b, GREY, "#f2d8c0", 30) if p.fright else ""
    # Head: long beard, big nose, bushy brows.
    hy = GROUND - 142 + b
    out += ellipse(CX - 4, hy, 20, 20, "#f2d8c0")
    out += path(f"M{CX - 20} {hy + 4} Q{CX - 22} {hy + 50} {CX - 2} {hy + 60} Q{CX + 16} {hy + 44} "
                f"{CX + 14} {hy + 4} Q{CX - 4} {hy + 16} {CX - 20} {hy + 4} Z", WHITE, 4)
    out += ellipse(CX - 22, hy + 2, 8, 6, "#e8b8a0", 3)
    out += eyes(CX - 10, hy - 6, p, WHITE, OUTLINE, 4, 11)
    out += line([(CX - 20, hy - 14), (CX - 4, hy - 12)], WHITE, 4)
    out += mouth(CX - 10, hy + 12, p, 5) if p.fright else ""
    # Tall crooked hat with a mouse riding on its brim (it jumps in a fright).
    tip = -14 if p.fright else 0
    out += ellipse(CX - 4, hy - 16, 34, 7, VIOLET_DARK)
    out += path(f"M{CX - 22} {hy - 18} L{CX + 14} {hy - 18} L{CX + 8} {hy - 62 + tip} L{CX + 28} {hy - 80 + tip} "
                f"L{CX - 4} {hy - 70 + tip} Z", VIOLET_DARK)
    for sx2, sy2 in ((CX - 8, hy - 38), (CX + 4, hy - 54 + tip)):
        out += f'<circle cx="{sx2}" cy="{sy2}" r="3" fill="{YELLOW}"/>'
    my = hy - 24 - (16 if p.fright else 0)
    out += ellipse(CX + 24, my, 9, 6, GREY_LIGHT, 2.5)
    out += ellipse(CX + 20, my - 6, 4, 4, PINK, 2)
    out += f'<circle cx="{CX + 17}" cy="{my - 1}" r="1.6" fill="{OUTLINE}"/>'
    out += path(f"M{CX + 32} {my} q8 2 6 10", "none", 2)
    out += sweat(CX + 22, hy - 20, p)
    return out


def moth_courier(p):
    """Mossket: a fuzzy moth in a courier's cap with a bulging mailbag of sweets; when
    startled it bolts and the bag spills."""
    b = p.bob
    # Wings on the back, beating with the stride.
    beat = [0, 8, 0, 8][p.phase] if not p.fright else 16
    out = path(f"M{CX + 10} {GROUND - 120 + b} Q{CX + 70} {GROUND - 170 + b - beat} {CX + 74} {GROUND - 110 + b} "
               f"Q{CX + 60} {GROUND - 84 + b} {CX + 14} {GROUND - 96 + b} Z", "#c8a878")
    out += path(f"M{CX + 12} {GROUND - 100 + b} Q{CX + 58} {GROUND - 84 + b + beat // 2} {CX + 48} {GROUND - 58 + b} "
                f"Q{CX + 26} {GROUND - 60 + b} {CX + 12} {GROUND - 84 + b} Z", "#b08a5a")
    out += ellipse(CX + 50, GROUND - 124 + b - beat // 2, 9, 9, ORANGE, 3)
    out += legs(p, GROUND - 50 + b, "#6a5038", 9, OUTLINE)
    # Fuzzy body with a courier's jacket.
    out += ellipse(CX, GROUND - 88 + b, 28, 40, "#8a6a48")
    out += path(f"M{CX - 26} {GROUND - 110 + b} L{CX + 26} {GROUND - 110 + b} L{CX + 24} {GROUND - 62 + b} "
                f"L{CX - 24} {GROUND - 62 + b} Z", "#3a6ab0")
    out += line([(CX, GROUND - 110 + b), (CX, GROUND - 62 + b)], OUTLINE, 2.5, False)
    # The mailbag, strap across the chest, sweets peeking out.
    out += line([(CX + 18, GROUND - 112 + b), (CX - 22, GROUND - 70 + b)], BROWN, 5, False)
    bx, by = CX - 30, GROUND - 62 + b
    out += path(f"M{bx - 22} {by - 18} L{bx + 18} {by - 18} L{bx + 20} {by + 14} L{bx - 24} {by + 14} Z", "#c07a3a")
    out += path(f"M{bx - 22} {by - 18} L{bx + 18} {by - 18} L{bx + 12} {by - 4} L{bx - 16} {by - 4} Z", "#a0602a", 3)
    out += ellipse(bx - 10, by - 22, 6, 5, PINK, 2) + ellipse(bx + 4, by - 23, 5, 5, YELLOW, 2)
    if p.fright:
        out += ellipse(bx - 18, by + 26, 5, 5, GREEN, 2) + ellipse(bx + 6, by + 34, 5, 4, PINK, 2)
    out += hands_up(p, GROUND - 106 + b, "#8a6a48", "#8a6a48", 26)
    # Head: big dark eyes, feathery antennae, a red courier's cap.
    hy = GROUND - 144 + b
    for side in (-1, 1):
        out += path(f"M{CX - 4 + side * 6} {hy - 18} Q{CX - 10 + side * 20} {hy - 48} {CX - 20 + side * 24} {hy - 56}",
                    "none", 4)
        out += ellipse(CX - 20 + side * 24, hy - 56, 6, 4, "#c8a878", 2.5)
    out += ellipse(CX - 2, hy, 24, 22, "#a88a68")
    for dx in (-14, 2):
        r = 8 if p.fright else 7
        out += ellipse(CX + dx - 4, hy, r, r + 2, OUTLINE, 2)
        out += f'<circle cx="{CX + dx - 6}" cy="{hy - 3}" r="2.2" fill="{WHITE}"/>'
    out += mouth(CX - 12, hy + 14, p, 5)
    out += path(f"M{CX - 24} {hy - 16} Q{CX} {hy - 34} {CX + 22} {hy - 14} L{CX - 34} {hy - 12} Z", RED)
    out += sweat(CX + 24, hy - 24, p)
    return out


def gift_fairy(p):
    """Glimsa: a glimmering lantern fairy with dragonfly wings; she holds a star sweet
    out in front of her and gives one away to whoever startles her first."""
    b = p.bob + [0, -2, -4, -2][p.phase]
    glow = f'<circle cx="{CX - 6}" cy="{GROUND - 110 + b}" r="70" fill="{GOLD}" opacity="0.18"/>'
    out = glow
    flap = [0, 10, 0, 10][p.phase] if not p.fright else 18
    for i, tilt in enumerate((-20, 10)):
        out += (f'<g transform="rotate({tilt - flap * (1 if i == 0 else -0.5)} {CX + 14} {GROUND - 120 + b})">'
                + ellipse(CX + 46, GROUND - 120 + b, 34, 13, "#d8f4ff", 3, 'opacity="0.85"')
                + "</g>")
    out += legs(p, GROUND - 42 + b, "#f2d0e0", 7, TEAL_DARK)
    # Petal dress.
    out += path(f"M{CX - 16} {GROUND - 110 + b} L{CX + 16} {GROUND - 110 + b} L{CX + 34} {GROUND - 40 + b} "
                f"Q{CX + 18} {GROUND - 50 + b} {CX + 10} {GROUND - 38 + b} Q{CX} {GROUND - 50 + b} {CX - 10} {GROUND - 38 + b} "
                f"Q{CX - 18} {GROUND - 50 + b} {CX - 34} {GROUND - 40 + b} Z", TEAL)
    for i in range(3):
        out += f'<circle cx="{CX - 14 + i * 14}" cy="{GROUND - 70 + b - (i % 2) * 10}" r="2.5" fill="{WHITE}"/>'
    # Arms: the star held out in front (up in a fright).
    sx, sy = (CX - 40, GROUND - 96 + b) if not p.fright else (CX - 30, GROUND - 150 + b)
    out += line([(CX - 10, GROUND - 104 + b), (sx + 8, sy + 4)], "#f2d0e0", 7)
    out += line([(CX + 10, GROUND - 104 + b), (CX + 18, GROUND - 76 + b) if not p.fright
                 else (CX + 30, GROUND - 150 + b)], "#f2d0e0", 7)
    out += star(sx, sy, 14, GOLD)
    # Head: a bun of light, pointed ears, big shining eyes.
    hy = GROUND - 134 + b
    out += ellipse(CX + 4, hy - 22, 14, 12, GOLD, 3)
    out += ellipse(CX - 2, hy, 20, 20, "#fbe4ec")
    out += path(f"M{CX + 16} {hy - 4} L{CX + 30} {hy - 14} L{CX + 18} {hy + 6} Z", "#fbe4ec", 3)
    out += path(f"M{CX - 22} {hy - 6} Q{CX - 4} {hy - 26} {CX + 18} {hy - 8} Q{CX + 4} {hy - 14} {CX - 22} {hy - 6} Z",
                GOLD, 3)
    out += eyes(CX - 8, hy + 2, p, WHITE, TEAL_DARK, 4.5, 11)
    out += mouth(CX - 8, hy + 12, p, 4)
    out += ellipse(CX - 18, hy + 9, 4, 2.5, PINK, 0, 'opacity="0.8"')
    out += sweat(CX + 20, hy - 30, p)
    return out


def star(x, y, r, fill, width=3):
    d = " ".join(("M" if i == 0 else "L") +
                 f"{f(x + (r if i % 2 == 0 else r * 0.45) * math.sin(i * math.pi / 5))} "
                 f"{f(y - (r if i % 2 == 0 else r * 0.45) * math.cos(i * math.pi / 5))}" for i in range(10))
    return path(d + " Z", fill, width)


def spider_skeleton(p):
    """Skellin: a skeleton in a spider costume, four velvet legs on its back and a spool
    of web at its belt; startled, it lunges and then flings a web."""
    b = p.bob
    # Spider legs from the back, bent, swaying with the walk.
    sway = [0, 4, 0, -4][p.phase]
    out = ""
    for i in range(4):
        base = (CX + 14, GROUND - 110 + b + i * 8)
        knee = (CX + 46 + i * 4, GROUND - 150 + b + i * 16 + sway * (1 if i % 2 else -1))
        foot = (CX + 58 + i * 6, GROUND - 96 + b + i * 22)
        if p.fright:
            knee = (knee[0] + 4, knee[1] - 14)
            foot = (foot[0] + 10, foot[1] - 30)
        out += line([base, knee, foot], SPIDER_LEG, 6)
    out += legs(p, GROUND - 56 + b, BONE, 7, OUTLINE)
    # Black spider body suit with an hourglass.
    out += ellipse(CX + 4, GROUND - 90 + b, 30, 38, SPIDER)
    out += path(f"M{CX - 4} {GROUND - 104 + b} L{CX + 12} {GROUND - 104 + b} L{CX + 4} {GROUND - 90 + b} Z "
                f"M{CX - 4} {GROUND - 76 + b} L{CX + 12} {GROUND - 76 + b} L{CX + 4} {GROUND - 90 + b} Z", RED, 2.5)
    # The spool of web at the belt.
    out += rect(CX + 18, GROUND - 72 + b, 16, 14, "#d8d0e8", 3, 3)
    out += line([(CX + 20, GROUND - 66 + b), (CX + 32, GROUND - 66 + b)], GREY, 2, False)
    # Bony arms: swinging, up in a fright, flung forward in the lunge.
    for i, side in enumerate((1, -1)):
        sx = CX + side * 14
        shoulder = GROUND - 118 + b
        if p.attack:
            end = (CX - 62 - i * 8, shoulder - 6 + i * 8)
        elif p.fright:
            end = (sx + side * 14, shoulder - 34 + p.shake * 3)
        else:
            swing = [10, 0, -10, 0][p.phase] * (1 if i == 0 else -1)
            end = (sx - swing, shoulder + 30)
        out += line([(sx, shoulder), end], BONE, 6)
        out += f'<circle cx="{f(end[0])}" cy="{f(end[1])}" r="5" fill="{BONE}" stroke="{OUTLINE}" stroke-width="3"/>'
    if p.attack:
        # Strands flying from the hands.
        for k in range(3):
            out += (f'<path d="M{CX - 66} {GROUND - 118 + b + k * 4} Q{CX - 80} {GROUND - 130 + k * 10} {CX - 96} '
                    f'{GROUND - 122 + k * 12}" fill="none" stroke="{WHITE}" stroke-width="2.5" opacity="0.9"/>')
    # Skull with a little spider-eye tiara.
    hy = GROUND - 150 + b + p.shake * -3
    out += path(f"M{CX - 22} {hy} Q{CX - 22} {hy - 24} {CX} {hy - 24} Q{CX + 22} {hy - 24} {CX + 20} {hy} "
                f"Q{CX + 18} {hy + 12} {CX + 8} {hy + 14} L{CX - 12} {hy + 16} Q{CX - 24} {hy + 10} {CX - 22} {hy} Z", BONE)
    socket = 8 if p.fright else 6
    out += ellipse(CX - 12, hy - 2, socket, socket + 1, OUTLINE, 1)
    out += ellipse(CX + 3, hy - 2, socket, socket + 1, OUTLINE, 1)
    pupil = RED if p.attack else VIOLET_LIGHT
    out += f'<circle cx="{CX - 13}" cy="{hy - 2}" r="2" fill="{pupil}"/><circle cx="{CX + 2}" cy="{hy - 2}" r="2" fill="{pupil}"/>'
    jaw = 6 if (p.fright or p.attack) else 0
    for i in range(4):
        out += line([(CX - 14 + i * 6, hy + 8), (CX - 14 + i * 6, hy + 13 + jaw)], OUTLINE, 2, False)
    out += path(f"M{CX - 18} {hy - 22} Q{CX} {hy - 34} {CX + 18} {hy - 22}", "none", 4)
    for i in range(3):
        out += f'<circle cx="{CX - 10 + i * 10}" cy="{hy - 30 + (i % 2) * -3}" r="3.5" fill="{RED}" stroke="{OUTLINE}" stroke-width="1.5"/>'
    return out


CHARACTERS = {
    "Hobbrin": (hungry_hobgoblin, False),
    "Obsel": (bucket_kitty, False),
    "Tizzard": (mouse_wizard, False),
    "Mossket": (moth_courier, False),
    "Glimsa": (gift_fairy, False),
    "Skellin": (spider_skeleton, True),
}


def sheet(draw, lunges):
    parts, frames = [], []
    for i, frame in enumerate(FRAMES):
        p = Pose(frame)
        if frame == "attack_0" and not lunges:
            p = Pose("surprised_1")
        x0 = i * FRAME_W
        shake = 3 if frame == "surprised_1" else 0
        parts.append(f'<g transform="translate({x0 + shake} 0)">'
                     f'<svg x="0" y="0" width="{FRAME_W}" height="{FRAME_H}" overflow="hidden">'
                     f'{draw(p)}</svg></g>')
        frames.append({"name": frame, "rect": [x0, 0, FRAME_W, FRAME_H], "pivot": PIVOT})
    return svg_doc(FRAME_W * len(FRAMES), FRAME_H, parts), frames


def svg_doc(width, height, parts):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n' + "\n".join(parts) + "\n</svg>\n")


# ---------------------------------------------------------------- the props

MOUSE_W, MOUSE_H = 160, 100
MOUSE_FEET = 92


def mouse(phase, thrown):
    """The thief's mouse, side on, running left: grey, pink ears and tail, a red scarf."""
    y = MOUSE_FEET
    bob = [0, -4, -2][phase] if not thrown else 0
    out = ""
    # Tail: a long curve behind.
    wave = [0, 8, -6][phase] if not thrown else -16
    out += (f'<path d="M112 {y - 26 + bob} Q140 {y - 30 + wave} 152 {y - 50 + wave}" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M112 {y - 26 + bob} Q140 {y - 30 + wave} 152 {y - 50 + wave}" fill="none" '
            f'stroke="{PINK}" stroke-width="4" stroke-linecap="round"/>')
    # Legs: a quick scurry, or splayed in the air.
    if thrown:
        feet = [(44, y - 4), (66, y + 2), (96, y + 2), (118, y - 6)]
    else:
        stride = [(-8, 8), (6, -6), (0, 0)][phase]
        feet = [(52 + stride[0], y), (64 - stride[0], y), (92 + stride[1], y), (104 - stride[1], y)]
    for fx, fy in feet:
        out += line([(fx + 4, y - 18 + bob), (fx, fy)], GREY_DARK, 5)
    # Body and scarf.
    out += ellipse(84, y - 30 + bob, 38, 22, GREY)
    out += ellipse(92, y - 36 + bob, 22, 10, GREY_LIGHT, 0, 'opacity="0.6"')
    out += path(f"M50 {y - 44 + bob} Q60 {y - 34 + bob} 58 {y - 16 + bob}", "none", 6, f'style="stroke:{RED}"')
    # Head, ear, whiskers.
    hx, hy = 42, y - 38 + bob + (-6 if thrown else 0)
    out += ellipse(hx + 20, hy - 14, 12, 13, GREY)
    out += ellipse(hx + 20, hy - 14, 6, 7, PINK, 0)
    out += path(f"M{hx + 30} {hy - 4} Q{hx + 8} {hy - 18} {hx - 14} {hy + 4} Q{hx + 8} {hy + 14} {hx + 30} {hy + 10} Z", GREY)
    out += f'<circle cx="{hx - 14}" cy="{hy + 3}" r="4" fill="{PINK}" stroke="{OUTLINE}" stroke-width="2"/>'
    eye = 4 if thrown else 3
    out += f'<circle cx="{hx + 6}" cy="{hy - 2}" r="{eye}" fill="{OUTLINE}"/><circle cx="{hx + 5}" cy="{hy - 3}" r="1.2" fill="{WHITE}"/>'
    for dy in (-2, 4):
        out += line([(hx - 10, hy + 4), (hx - 26, hy + dy)], OUTLINE, 1.5, False)
    # Speed lines while scurrying.
    if not thrown:
        for i in range(2):
            out += line([(128 + i * 6, y - 14 - i * 12), (146 + i * 6, y - 14 - i * 12)], WHITE, 2.5, False)
    return out


def mouse_sheet():
    names = [("run_0", 0, False), ("run_1", 1, False), ("run_2", 2, False), ("air_0", 0, True)]
    parts, frames = [], []
    pivot = [0.5, round((MOUSE_H - MOUSE_FEET) / MOUSE_H, 4)]
    for i, (name, phase, thrown) in enumerate(names):
        parts.append(f'<g transform="translate({i * MOUSE_W} 0)">'
                     f'<svg x="0" y="0" width="{MOUSE_W}" height="{MOUSE_H}" overflow="hidden">'
                     f'{mouse(phase, thrown)}</svg></g>')
        frames.append({"name": name, "rect": [i * MOUSE_W, 0, MOUSE_W, MOUSE_H], "pivot": pivot})
    return svg_doc(MOUSE_W * len(names), MOUSE_H, parts), frames


WEB_SIZE = 180


def web(turn):
    """A thrown web flying left: a round net of spokes and rings, strands trailing behind."""
    c = WEB_SIZE / 2
    r = 62
    out = ""
    for k in range(3):
        y = c - 24 + k * 24
        out += (f'<path d="M{c + 40} {y} Q{c + 66} {y + (8 if k % 2 else -8)} {c + 88} {y + (4 if k == 1 else 10 - k * 10)}" '
                f'fill="none" stroke="{WHITE}" stroke-width="3" stroke-linecap="round" opacity="0.8"/>')
    spokes = 8
    points = []
    for i in range(spokes):
        a = i * math.tau / spokes + turn
        points.append((c + r * math.cos(a), c + r * math.sin(a)))
    glow = f'<circle cx="{c}" cy="{c}" r="{r + 6}" fill="#e8e0ff" opacity="0.18"/>'
    out += glow
    for x, y in points:
        out += line([(c, c), (x, y)], "#f4f0ff", 3.5)
    for ring in (0.35, 0.65, 1.0):
        d = ""
        for i in range(spokes + 1):
            a = (i % spokes) * math.tau / spokes + turn
            x, y = c + r * ring * math.cos(a), c + r * ring * math.sin(a)
            if i == 0:
                d = f"M{f(x)} {f(y)}"
            else:
                mid = (i - 0.5) * math.tau / spokes + turn
                sag = r * ring * 0.82
                d += f" Q{f(c + sag * math.cos(mid))} {f(c + sag * math.sin(mid))} {f(x)} {f(y)}"
        out += (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>'
                f'<path d="{d}" fill="none" stroke="#f4f0ff" stroke-width="3.5" stroke-linejoin="round"/>')
    out += f'<circle cx="{c}" cy="{c}" r="6" fill="{WHITE}" stroke="{OUTLINE}" stroke-width="3"/>'
    return out


def web_sheet():
    parts, frames = [], []
    for i, turn in enumerate((0.0, math.pi / 8)):
        parts.append(f'<g transform="translate({i * WEB_SIZE} 0)">{web(turn)}</g>')
        frames.append({"name": f"web_{i}", "rect": [i * WEB_SIZE, 0, WEB_SIZE, WEB_SIZE], "pivot": [0.5, 0.5]})
    return svg_doc(WEB_SIZE * 2, WEB_SIZE, parts), frames


def gift_sheet():
    """The gift: a golden star sweet in a twist of ribbon, shining."""
    size = 160
    c = size / 2
    out = f'<circle cx="{c}" cy="{c}" r="70" fill="{GOLD}" opacity="0.25"/>'
    out += f'<circle cx="{c}" cy="{c}" r="54" fill="{GOLD}" opacity="0.25"/>'
    for i in range(8):
        a = i * math.tau / 8
        out += line([(c + 46 * math.cos(a), c + 46 * math.sin(a)), (c + 64 * math.cos(a), c + 64 * math.sin(a))],
                    WHITE, 3, False)
    out += path(f"M{c - 46} {c - 18} L{c - 24} {c} L{c - 46} {c + 18} Z", PINK, 4)
    out += path(f"M{c + 46} {c - 18} L{c + 24} {c} L{c + 46} {c + 18} Z", PINK, 4)
    out += star(c, c + 2, 34, GOLD, 5)
    out += star(c - 2, c, 16, "#fff6c8", 0)
    out += f'<circle cx="{c - 10}" cy="{c - 12}" r="4" fill="{WHITE}"/>'
    frames = [{"name": "gift", "rect": [0, 0, size, size], "pivot": [0.5, 0.5]}]
    return svg_doc(size, size, [out]), frames


def write_sheet(folder, stem, svg, frames, pixels_per_unit):
    write(folder, stem, svg, frames)
    # write() fixes 100 px per unit; the props are drawn at their own density.
    if pixels_per_unit != 100:
        sheet_path = os.path.join(folder, "sheet.json")
        with open(sheet_path) as f_in:
            text = f_in.read()
        with open(sheet_path, "w") as f_out:
            f_out.write(text.replace('"pixelsPerUnit": 100', f'"pixelsPerUnit": {pixels_per_unit}'))


def main():
    art = os.path.join(ROOT, "assets", "art")
    for name, (draw, lunges) in CHARACTERS.items():
        svg, frames = sheet(draw, lunges)
        write(os.path.join(art, "characters", name.lower()), name.lower(), svg, frames)
    svg, frames = mouse_sheet()
    write_sheet(os.path.join(art, "mouse"), "mouse", svg, frames, 6)
    svg, frames = web_sheet()
    write_sheet(os.path.join(art, "web"), "web", svg, frames, 120)
    svg, frames = gift_sheet()
    write_sheet(os.path.join(art, "gift"), "gift", svg, frames, 200)


if __name__ == "__main__":
    main()
