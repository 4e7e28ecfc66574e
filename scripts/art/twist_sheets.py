#!/usr/bin/env python3
"""Draws the sheets of the characters with a twist and their props, in the style of the
street cast (scripts/art/cast_sheets.py, whose pens and poses it shares).

Characters that walk like the others keep the cast's frame names (walk_0..3,
surprised_0..1, attack_0) and the shared npc_sprite controller; the others have frames of
their own, driven by the controllers that scripts/art/twist_controllers.py writes:
  Feyrick   walk_0..3, run_0..3 (the hunt), attack_0..1 (the strike), surprised_0..1
  Brekko    idle_0..1, fire_0..1, surprised_0..1   (a wider frame: his cannon stands in front)
  Trevick   walk_p<k>_0..3 and surprised_p<k>_0..1 for each phase k = 0..3 (one pumpkin
            fewer per phase), one row per phase
  Kedama    walk_0..3, surprised_0..1, blind_0..1 (eyes hidden)
  Cadmire   rise_0..2 (out of the ground), hop_0..3, surprised_0..1
  Plumkin   look_0..3 (one plush doll each; the spawner picks one)
and the props sheet assets/art/twists/: star, cannonball, price_bubble, opening_0..1 (the
opening in the ground), clod (its flying earth), gust_0..2 (the wind ahead of Quesk).
  python3 scripts/art/twist_sheets.py
Art faces LEFT; feet stand on y = 252 of a 260 px high frame, as in the cast.
"""

import json
import math
import os

from cast_sheets import (BONE, BROWN, CX, FRAME_H, FRAME_W, GREEN, GREEN_DARK, GROUND,
                         ORANGE, ORANGE_DARK, OUTLINE, OW, PINK, PIVOT, RED, ROOT, STRAW,
                         VIOLET, VIOLET_DARK, VIOLET_LIGHT, WHITE, YELLOW, Pose, ellipse,
                         eyes, f, hands_up, legs, line, mouth, path, rect, sweat, write)

CRIMSON = "#c8283c"
CRIMSON_DARK = "#7a1424"
NIGHT = "#241a3a"
SKY_BLUE = "#4a6fd0"
TEAL = "#2f6f7a"
TEAL_DARK = "#1e4a52"
JADE = "#b6e0b0"
BRASS = "#d9a441"
CREAM = "#fff3d6"
GREY = "#9aa0b0"
FLUFF = "#f2eefc"
FLUFF_SHADE = "#c9c0e6"


def pose(name):
    """A cast pose for a frame name of the form <kind>_<index> (extra kinds walk)."""
    kind, index = name.rsplit("_", 1)
    base = kind if kind in ("walk", "surprised", "attack") else "walk"
    p = Pose(f"{base}_{index}")
    p.name = name
    p.kind = kind
    return p


def sheet(frames, draw, frame_w=FRAME_W, frame_h=FRAME_H, rows=None, pivot=PIVOT):
    """Frames laid out left to right (or row by row); returns (svg, frame list)."""
    rows = rows or [frames]
    width = frame_w * max(len(r) for r in rows)
    height = frame_h * len(rows)
    parts, out = [], []
    for row, names in enumerate(rows):
        for i, name in enumerate(names):
            x0, y0 = i * frame_w, row * frame_h
            shake = 3 if name.startswith("surprised") and name.endswith("_1") else 0
            parts.append(f'<g transform="translate({x0 + shake} {y0})"><svg x="0" y="0" '
                         f'width="{frame_w}" height="{frame_h}" overflow="hidden">'
                         f'{draw(name)}</svg></g>')
            out.append({"name": name, "rect": [x0, y0, frame_w, frame_h], "pivot": pivot})
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n' + "\n".join(parts) + "\n</svg>\n")
    return svg, out


def star_shape(x, y, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180 / points)
        pts.append(f"{f(x + r * math.cos(a))} {f(y + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def glow(x, y, r, colour, opacity=0.3):
    return f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="{colour}" opacity="{opacity}"/>'


# ---------------------------------------------------------------- the pursuer


def feyrick(name):
    """The hunting shrine maiden: crimson hakama, white sleeves, black hair, red eyes and
    a purifying wand. She hunts leaning forward and strikes with a slash of the wand."""
    p = pose(name)
    run = p.kind == "run"
    strike = p.kind == "attack"
    b = p.bob
    out = (f'<ellipse cx="{CX}" cy="{GROUND - 110}" rx="74" ry="114" fill="{CRIMSON_DARK}" opacity="0.3"/>'
           f'<ellipse cx="{CX}" cy="{GROUND - 110}" rx="56" ry="96" fill="{CRIMSON}" opacity="0.14"/>')
    lean = -12 if run else (-6 if strike else 0)
    out += f'<g transform="rotate({lean} {CX} {GROUND})">'
    if run:
        stride = [(26, -30), (6, -8), (-28, 26), (-6, 8)][p.phase]
        p.stride = lambda: stride
    out += legs(p, GROUND - 70 + b, "#f2e6f0", 8, OUTLINE)
    # Hakama: wide pleated trousers.
    out += path(f"M{CX - 30} {GROUND - 128 + b} L{CX + 30} {GROUND - 128 + b} L{CX + 40} {GROUND - 44 + b} "
                f"L{CX + 6} {GROUND - 40 + b} L{CX} {GROUND - 60 + b} L{CX - 6} {GROUND - 40 + b} "
                f"L{CX - 40} {GROUND - 44 + b} Z", CRIMSON)
    for dx in (-18, 18):
        out += line([(CX + dx * 0.6, GROUND - 120 + b), (CX + dx, GROUND - 48 + b)], CRIMSON_DARK, 3, False)
    # Long black hair down the back, streaming while she runs.
    hy = GROUND - 170 + b
    tail = 60 if run else 30
    out += path(f"M{CX - 6} {hy - 26} Q{CX + 40} {hy - 20} {CX + 30 + tail} {hy + 40 - tail * 0.3} "
                f"Q{CX + 30} {hy + 40} {CX + 10} {hy + 30} Z", NIGHT)
    # White kosode with wide sleeves and the red collar line.
    out += path(f"M{CX - 26} {GROUND - 160 + b} Q{CX} {GROUND - 168 + b} {CX + 26} {GROUND - 160 + b} "
                f"L{CX + 30} {GROUND - 122 + b} L{CX - 30} {GROUND - 122 + b} Z", WHITE)
    out += line([(CX - 10, GROUND - 164 + b), (CX + 2, GROUND - 126 + b)], CRIMSON, 4, False)
    # The wand: a stick with zig-zag paper streamers.
    if strike:
        tip = (CX - 96, GROUND - 130 + b) if p.name.endswith("0") else (CX - 86, GROUND - 100 + b)
        hand = (CX - 40, GROUND - 128 + b)
        arc_y = GROUND - 160 if p.name.endswith("0") else GROUND - 120
        out += (f'<path d="M{CX - 20} {arc_y - 50} Q{CX - 110} {arc_y - 10} {CX - 70} {arc_y + 60}" '
                f'fill="none" stroke="{WHITE}" stroke-width="10" stroke-linecap="round" opacity="0.85"/>'
                f'<path d="M{CX - 20} {arc_y - 50} Q{CX - 110} {arc_y - 10} {CX - 70} {arc_y + 60}" '
                f'fill="none" stroke="{CRIMSON}" stroke-width="4" stroke-linecap="round"/>')
    elif p.fright:
        hand, tip = (CX + 30, GROUND - 190 + b), (CX + 44, GROUND - 240 + b)
    else:
        swing = [4, 0, -4, 0][p.phase]
        hand = (CX - 28, GROUND - 132 + b)
        tip = (CX - 44 + swing, GROUND - 222 + b) if not run else (CX - 70, GROUND - 190 + b)
    out += line([hand, tip], BROWN, 5)
    tx, ty = tip
    for i, side in enumerate((-1, 1)):
        out += path(f"M{f(tx)} {f(ty)} l{side * 10} 8 l{-side * 6} 6 l{side * 10} 8 l{-side * 6} 6 "
                    f"l{side * 8} 8", "none", 3, f'style="stroke:{WHITE}"')
    # Sleeves: the arm with the wand forward, the other back.
    out += path(f"M{CX - 14} {GROUND - 156 + b} L{f(hand[0])} {f(hand[1] - 8)} L{f(hand[0] + 10)} "
                f"{f(hand[1] + 14)} L{CX - 4} {GROUND - 128 + b} Z", WHITE, 4)
    out += f'<circle cx="{f(hand[0])}" cy="{f(hand[1])}" r="6" fill="#f2e6f0" stroke="{OUTLINE}" stroke-width="3"/>'
    back = (CX + 40, GROUND - 124 + b) if run else (CX + 24, GROUND - 112 + b)
    if p.fright:
        back = (CX - 34, GROUND - 196 + b)
    out += path(f"M{CX + 10} {GROUND - 156 + b} L{back[0]} {back[1] - 6} L{back[0] + 6} {back[1] + 14} "
                f"L{CX + 20} {GROUND - 128 + b} Z", WHITE, 4)
    # Head: pale face, heavy fringe, glowing red eyes, a red ribbon.
    out += ellipse(CX - 4, hy, 22, 24, "#f7ece8")
    out += path(f"M{CX - 28} {hy - 2} Q{CX - 30} {hy - 32} {CX - 2} {hy - 30} Q{CX + 26} {hy - 30} "
                f"{CX + 22} {hy + 4} L{CX + 14} {hy - 8} L{CX - 4} {hy - 12} L{CX - 18} {hy - 4} Z", NIGHT, 4)
    out += path(f"M{CX + 14} {hy - 28} l14 -10 l-2 14 l14 4 l-14 6 Z", CRIMSON, 3)
    if p.fright:
        out += eyes(CX - 14, hy + 2, p, WHITE, CRIMSON, 4, 10)
        out += mouth(CX - 14, hy + 14, p, 5)
        out += sweat(CX + 24, hy - 40, p)
    else:
        # A shadow under the fringe, eyes that burn in it, and a thin grin: a hunter.
        out += path(f"M{CX - 26} {hy - 6} Q{CX - 4} {hy + 10} {CX + 18} {hy - 4} L{CX + 18} {hy + 4} "
                    f"Q{CX - 4} {hy + 16} {CX - 26} {hy + 4} Z", "#5a3a50", 0, 'opacity="0.55"')
        for ex in (CX - 21, CX - 7):
            out += glow(ex, hy + 2, 12, "#ff3030", 0.55)
            out += path(f"M{ex - 7} {hy - 3} L{ex + 6} {hy + 2} L{ex - 6} {hy + 6} Z", "#ff4a3a", 2)
            out += f'<circle cx="{ex - 2}" cy="{hy + 2}" r="1.8" fill="{YELLOW}"/>'
        out += path(f"M{CX - 24} {hy + 13} Q{CX - 12} {hy + 19} {CX - 2} {hy + 11}", "none", 3)
    out += "</g>"
    return out


# ---------------------------------------------------------------- the world-effect trio


def clock_keeper(name):
    """Plenth: a gentleman whose head is a brass pocket watch; a pendulum swings in his
    coat. Startled, his hands spin."""
    p = pose(name)
    b = p.bob
    out = legs(p, GROUND - 58 + b, "#3a2a20", 10, OUTLINE)
    out += path(f"M{CX - 28} {GROUND - 134 + b} L{CX + 28} {GROUND - 134 + b} L{CX + 34} {GROUND - 54 + b} "
                f"L{CX - 34} {GROUND - 54 + b} Z", GREEN_DARK)
    # Pendulum window.
    out += rect(CX - 12, GROUND - 116 + b, 24, 46, CREAM, 8, 3)
    swing = [14, 0, -14, 0][p.phase] if not p.fright else 24
    px = CX + swing * 0.5
    out += line([(CX, GROUND - 112 + b), (px, GROUND - 82 + b)], BRASS, 3, False)
    out += ellipse(px, GROUND - 80 + b, 6, 6, BRASS, 2.5)
    out += hands_up(p, GROUND - 128 + b, GREEN_DARK, WHITE, 34)
    hy = GROUND - 172 + b
    out += glow(CX - 2, hy, 40, YELLOW, 0.18)
    out += rect(CX - 8, hy - 42, 12, 10, BRASS, 3, 3)
    out += ellipse(CX - 2, hy - 44, 7, 5, BRASS, 3)
    out += ellipse(CX - 2, hy, 30, 30, BRASS)
    out += ellipse(CX - 2, hy, 23, 23, CREAM, 3)
    for i in range(12):
        a = math.radians(i * 30)
        r0, r1 = (16, 21) if i % 3 else (13, 21)
        out += line([(CX - 2 + r0 * math.cos(a), hy + r0 * math.sin(a)),
                     (CX - 2 + r1 * math.cos(a), hy + r1 * math.sin(a))], OUTLINE, 2, False)
    spin = {"surprised_0": 130, "surprised_1": 250}.get(name, 0)
    for length, angle, width in ((15, -60 + spin, 4), (19, 30 + spin * 2, 3)):
        a = math.radians(angle)
        out += line([(CX - 2, hy), (CX - 2 + length * math.cos(a), hy + length * math.sin(a))], OUTLINE, width, False)
    out += f'<circle cx="{CX - 2}" cy="{hy}" r="3" fill="{RED}"/>'
    # Spectacles and a moustache under the face, so it reads as a head.
    out += (f'<path d="M{CX - 22} {hy + 16} q8 6 16 0 q8 6 16 0" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="4" stroke-linecap="round"/>')
    if p.fright:
        out += mouth(CX - 8, hy + 22, p, 5) + sweat(CX + 28, hy - 30, p)
    return out


def jester(name):
    """Invola: a two-tone jester holding up a hand mirror; one side of him is the other
    side's mirror image."""
    p = pose(name)
    b = p.bob
    out = legs(p, GROUND - 58 + b, VIOLET, 10, ORANGE)
    body = (f"M{CX - 26} {GROUND - 132 + b} L{CX + 26} {GROUND - 132 + b} L{CX + 32} {GROUND - 56 + b} "
            f"L{CX - 32} {GROUND - 56 + b} Z")
    out += path(body, ORANGE)
    out += path(f"M{CX} {GROUND - 132 + b} L{CX + 26} {GROUND - 132 + b} L{CX + 32} {GROUND - 56 + b} "
                f"L{CX} {GROUND - 56 + b} Z", VIOLET, 0)
    out += path(body, "none")
    for i in range(3):
        y = GROUND - 120 + i * 22 + b
        out += path(f"M{CX - 6} {y} l6 -8 l6 8 l-6 8 Z", YELLOW, 2.5)
    # Zig-zag collar.
    out += path(" ".join(("M" if i == 0 else "L") + f"{CX - 34 + i * 8.5} {GROUND - 132 + b + (10 if i % 2 else 0)}"
                         for i in range(9)), WHITE, 3)
    # The hand mirror, held up in front (thrown up in a fright).
    mx, my = (CX - 50, GROUND - 140 + b) if not p.fright else (CX - 40, GROUND - 196 + b)
    out += line([(CX - 16, GROUND - 122 + b), (mx + 6, my + 18)], ORANGE, 8)
    out += line([(mx + 4, my + 14), (mx + 10, my + 34)], BROWN, 5)
    out += ellipse(mx, my, 14, 18, "#bfe6ff", 4)
    out += path(f"M{mx - 6} {my - 8} l6 -4 M{mx - 6} {my} l12 -10", "none", 3, f'style="stroke:{WHITE}"')
    out += line([(CX + 16, GROUND - 122 + b), (CX + 30, GROUND - 90 + b) if not p.fright
                 else (CX + 34, GROUND - 170 + b)], VIOLET, 8)
    hy = GROUND - 156 + b
    out += ellipse(CX - 2, hy, 22, 23, WHITE)
    out += path(f"M{CX - 2} {hy - 23} Q{CX + 22} {hy - 20} {CX + 20} {hy} Q{CX + 20} {hy + 20} {CX - 2} {hy + 23} Z",
                "#2a1a40", 0)
    out += ellipse(CX - 2, hy, 22, 23, "none")
    out += eyes(CX - 10, hy - 3, p, YELLOW if not p.fright else WHITE, OUTLINE, 4, 12)
    out += mouth(CX - 10, hy + 11, p, 7)
    # Two-pointed hat with bells.
    out += path(f"M{CX - 22} {hy - 16} Q{CX - 50} {hy - 60} {CX - 48} {hy - 36} Q{CX - 20} {hy - 40} {CX - 2} {hy - 22} "
                f"Q{CX + 18} {hy - 44} {CX + 44} {hy - 40} Q{CX + 44} {hy - 64} {CX + 18} {hy - 16} Z", ORANGE)
    out += path(f"M{CX - 2} {hy - 22} Q{CX + 18} {hy - 44} {CX + 44} {hy - 40} Q{CX + 44} {hy - 64} {CX + 18} {hy - 16} Z",
                VIOLET, 4)
    out += ellipse(CX - 48, hy - 36, 6, 6, YELLOW, 3) + ellipse(CX + 44, hy - 40, 6, 6, YELLOW, 3)
    out += sweat(CX + 24, hy - 30, p)
    return out


def star_caller(name):
    """Wextra: a little star-gazer in a midnight robe and a tall starry hat, a star on
    her wand; a fright shakes stars out of the hat."""
    p = pose(name)
    b = p.bob
    out = legs(p, GROUND - 36 + b, NIGHT, 8, OUTLINE)
    out += path(f"M{CX - 18} {GROUND - 118 + b} L{CX + 18} {GROUND - 118 + b} L{CX + 40} {GROUND - 28 + b} "
                f"Q{CX} {GROUND - 18 + b} {CX - 40} {GROUND - 28 + b} Z", "#2a3a8a")
    for sx, sy, r in ((-16, -70, 6), (14, -54, 5), (-4, -38, 4), (22, -96, 4)):
        out += path(star_shape(CX + sx, GROUND + sy + b, r, r * 0.45), YELLOW, 1.5)
    wy = GROUND - 112 + b
    tip = (CX - 56, wy - 40) if not p.fright else (CX - 40, wy - 90)
    out += line([(CX - 12, wy), tip], BROWN, 5)
    out += glow(tip[0], tip[1], 18, YELLOW, 0.35)
    out += path(star_shape(tip[0], tip[1], 13, 6), YELLOW, 3)
    out += line([(CX - 12, wy - 4), (tip[0] + 10, tip[1] + 24)], "#2a3a8a", 8)
    out += line([(CX + 12, wy - 4), (CX + 26, wy + 28) if not p.fright else (CX + 30, wy - 50)], "#2a3a8a", 8)
    hy = GROUND - 136 + b
    out += ellipse(CX - 2, hy, 19, 20, "#f6e2d0")
    out += path(f"M{CX - 20} {hy + 6} Q{CX - 4} {hy + 40} {CX + 12} {hy + 6} Z", WHITE, 3)  # beard
    out += eyes(CX - 9, hy - 4, p, WHITE, OUTLINE, 4, 10)
    if p.fright:
        out += mouth(CX - 8, hy + 12, p, 5)
    tip_y = hy - 90 + (8 if p.fright else 0)
    out += ellipse(CX - 2, hy - 16, 36, 8, "#2a3a8a")
    out += path(f"M{CX - 22} {hy - 18} L{CX + 18} {hy - 18} L{CX + 20} {tip_y + 20} L{CX + 34} {tip_y} "
                f"L{CX + 4} {tip_y + 14} Z", "#2a3a8a")
    out += path(f"M{CX - 6} {hy - 48} a9 9 0 1 0 10 -12 a7 7 0 1 1 -10 12 Z", YELLOW, 2)
    if p.fright:
        for sx, sy in ((-40, -110), (36, -120), (-20, -150)):
            out += path(star_shape(CX + sx, GROUND + sy, 9, 4), YELLOW, 2)
    out += sweat(CX + 24, hy - 14, p)
    return out


# ---------------------------------------------------------------- the merchant

MERCHANT_W = 360
MERCHANT_CX = 180


def merchant(name):
    """Brekko: a round merchant in a striped apron and bowler hat, his little cannon on
    wheels in front of him, the fuse stick in his hand. "Fire" kicks the cannon back with
    a flash and a puff of smoke."""
    kind, index = name.rsplit("_", 1)
    index = int(index)
    fright = kind == "surprised"
    fire = kind == "fire"
    c = MERCHANT_CX + 40  # the merchant stands a little behind the middle
    breathe = -3 if (kind == "idle" and index == 1) else 0
    lift = -12 if fright and index == 0 else (-5 if fright else 0)
    b = breathe + lift
    out = ""
    # The cannon: barrel toward the left, two wheels; recoils when it fires.
    kick = 14 if fire and index == 0 else (6 if fire else 0)
    bx, by = MERCHANT_CX - 70 + kick, GROUND - 80
    out += path(f"M{bx + 50} {by - 22} L{bx - 56} {by - 14} Q{bx - 64} {by} {bx - 56} {by + 14} "
                f"L{bx + 50} {by + 22} Q{bx + 70} {by} {bx + 50} {by - 22} Z", "#4a4a5e")
    out += rect(bx - 64, by - 18, 12, 36, "#6a6a80", 4, 4)
    out += line([(bx - 30, by - 16), (bx - 30, by + 16)], YELLOW, 4, False)
    out += line([(bx + 10, by - 19), (bx + 10, by + 19)], YELLOW, 4, False)
    out += path(f"M{bx + 60} {by - 6} q14 -10 10 -24", "none", 4)  # fuse
    for wx in (bx - 10, bx + 40):
        out += ellipse(wx, GROUND - 30, 28, 28, BROWN)
        out += ellipse(wx, GROUND - 30, 8, 8, BRASS, 3)
        for i in range(6):
            a = math.radians(i * 60 + kick * 6)
            out += line([(wx + 9 * math.cos(a), GROUND - 30 + 9 * math.sin(a)),
                         (wx + 24 * math.cos(a), GROUND - 30 + 24 * math.sin(a))], OUTLINE, 3, False)
    # A candy-striped pennant on the cannon: the shop's sign.
    out += line([(bx + 30, by - 20), (bx + 30, by - 74)], BROWN, 4)
    out += path(f"M{bx + 30} {by - 74} L{bx - 10} {by - 62} L{bx + 30} {by - 50} Z", CRIMSON, 3)
    out += path(f"M{bx + 30} {by - 70} L{bx + 10} {by - 62} L{bx + 30} {by - 55} Z", WHITE, 0)
    if fire:
        mx = bx - 66
        if index == 0:
            out += glow(mx - 20, by, 40, YELLOW, 0.6)
            out += path(star_shape(mx - 22, by, 34, 14, 8, 0), ORANGE, 4)
            out += path(star_shape(mx - 22, by, 18, 8, 8, 22), YELLOW, 2)
        for i, (dx, dy, r) in enumerate(((-30, -10, 18), (-56, -24, 22), (-20, -34, 14))):
            if index == 1 or i == 0:
                out += ellipse(mx + dx, by + dy, r, r * 0.85, "#d8d4e8", 3)
    # The merchant.
    out += legs_at(c, GROUND - 50 + b, "#3a2a4a")
    out += ellipse(c, GROUND - 96 + b, 44, 50, "#6b4a8a")  # round coat
    out += path(f"M{c - 30} {GROUND - 128 + b} L{c + 20} {GROUND - 128 + b} L{c + 26} {GROUND - 58 + b} "
                f"L{c - 36} {GROUND - 58 + b} Z", WHITE, 4)  # apron
    for i in range(4):
        x = c - 26 + i * 14
        out += line([(x, GROUND - 124 + b), (x - 2, GROUND - 62 + b)], CRIMSON, 5, False)
    out += rect(c - 18, GROUND - 100 + b, 26, 16, "#f0d060", 4, 3)  # pocket of coins
    # Arm with the fuse stick (raised to the fuse when firing, up in a fright).
    if fright:
        hand = (c - 40, GROUND - 200 + b)
    elif fire:
        hand = (bx + 70, by - 34)
    else:
        hand = (c - 46, GROUND - 104 + b)
    out += line([(c - 24, GROUND - 126 + b), hand], "#6b4a8a", 12)
    out += f'<circle cx="{f(hand[0])}" cy="{f(hand[1])}" r="8" fill="#f0c8a0" stroke="{OUTLINE}" stroke-width="3"/>'
    stick_tip = (hand[0] - 6, hand[1] - 34)
    out += line([hand, stick_tip], BROWN, 5)
    out += glow(stick_tip[0], stick_tip[1], 9, ORANGE, 0.7)
    out += line([(c + 26, GROUND - 124 + b), (c + 40, GROUND - 84 + b) if not fright
                 else (c + 44, GROUND - 196 + b)], "#6b4a8a", 12)
    hy = GROUND - 162 + b
    out += ellipse(c - 2, hy, 28, 26, "#f0c8a0")
    out += ellipse(c - 26, hy + 4, 7, 6, "#e89a80", 2)  # nose
    out += path(f"M{c - 40} {hy + 12} Q{c - 30} {hy + 2} {c - 18} {hy + 10} Q{c - 10} {hy + 2} {c + 2} {hy + 12} "
                f"Q{c - 8} {hy + 22} {c - 18} {hy + 14} Q{c - 30} {hy + 22} {c - 40} {hy + 12} Z", BROWN, 3)
    p = Pose("surprised_0" if fright else "walk_0")
    out += eyes(c - 16, hy - 6, p, WHITE, OUTLINE, 5, 14)
    if fright:
        out += mouth(c - 18, hy + 18, p, 6)
        out += sweat(c + 26, hy - 44, p)
    # Bowler hat with a candy feather.
    out += ellipse(c - 2, hy - 20, 40, 8, "#2a1a40")
    out += path(f"M{c - 26} {hy - 22} Q{c - 26} {hy - 60} {c - 2} {hy - 60} Q{c + 22} {hy - 60} {c + 22} {hy - 22} Z",
                "#2a1a40")
    out += rect(c - 26, hy - 34, 48, 8, CRIMSON, 2, 3)
    out += path(f"M{c + 14} {hy - 36} Q{c + 40} {hy - 70} {c + 30} {hy - 86} Q{c + 22} {hy - 60} {c + 8} {hy - 40} Z",
                PINK, 3)
    return out


def legs_at(x, hip_y, colour):
    out = ""
    for dx in (-14, 14):
        out += line([(x + dx, hip_y), (x + dx, GROUND - 6)], colour, 14)
        out += ellipse(x + dx - 6, GROUND - 4, 13, 7, OUTLINE, 3)
    return out


# ---------------------------------------------------------------- the six others


def pumpkin(x, y, r, face, p, tilt=0, scared=False):
    out = f'<g transform="rotate({tilt} {f(x)} {f(y)})">'
    out += ellipse(x, y, r * 1.15, r, ORANGE)
    for dx in (-0.5, 0, 0.5):
        out += (f'<path d="M{f(x + dx * r)} {f(y - r + 2)} Q{f(x + dx * r * 1.5)} {f(y)} {f(x + dx * r)} {f(y + r - 2)}" '
                f'fill="none" stroke="{ORANGE_DARK}" stroke-width="3"/>')
    out += rect(x - 4, y - r - 10, 8, 12, GREEN_DARK, 2, 3)
    if face:
        ey = y - r * 0.2
        if scared:
            out += ellipse(x - r * 0.5, ey, 5, 6, YELLOW, 2.5) + ellipse(x - r * 0.05, ey, 5, 6, YELLOW, 2.5)
            out += ellipse(x - r * 0.3, y + r * 0.4, 4, 6, OUTLINE, 2)
        else:
            out += path(f"M{f(x - r * 0.7)} {f(ey + 4)} l7 -10 l7 10 Z", YELLOW, 2.5)
            out += path(f"M{f(x - r * 0.2)} {f(ey + 4)} l7 -10 l7 10 Z", YELLOW, 2.5)
            out += path(f"M{f(x - r * 0.75)} {f(y + r * 0.3)} l6 6 l6 -4 l6 4 l6 -4 l6 6 l-4 8 l-20 0 Z", YELLOW, 2.5)
    return out + "</g>"


TREVICK_PHASES = 4
TREVICK_FRAMES = ["walk_0", "walk_1", "walk_2", "walk_3", "surprised_0", "surprised_1"]


def pumpkin_stack(name):
    """Trevick: a stack of jack-o'-lanterns on a pair of legs. Each fright knocks the top
    one off (it flies in the surprised frames); the last one keeps walking, quicker."""
    base, phase = name.rsplit("_p", 1)
    phase, index = phase.split("_")
    phase = int(phase)
    p = Pose(f"{base}_{index}")
    b = p.bob
    count = TREVICK_PHASES - phase
    out = legs(p, GROUND - 44 + b, GREEN_DARK, 8, BROWN)
    sizes = [30, 25, 21, 18]
    y = GROUND - 44 + b
    for i in range(count):
        r = sizes[i]
        flying = p.fright and i == count - 1 and count > 1
        cy = y - r + 4
        wobble = [0, 3, 0, -3][p.phase] * (1 if i % 2 else -1)
        if flying:
            lift = 10 if index == "0" else 22
            out += pumpkin(CX - 44 - (0 if index == "0" else 14), cy - lift, r, True, p, -30, True)
        else:
            out += pumpkin(CX + wobble, cy, r, True, p, wobble, p.fright)
        y = cy - r + 6
    if count == 1 and p.fright:
        out += sweat(CX + 24, GROUND - 110, p)
    # Little vine arms off the bottom pumpkin.
    arm_y = GROUND - 70 + b
    for side in (-1, 1):
        end = (CX + side * 44, arm_y - (30 if p.fright else -6 + [6, 0, -6, 0][p.phase] * side))
        out += line([(CX + side * 26, arm_y), end], GREEN, 5)
        out += ellipse(end[0], end[1], 6, 4, GREEN, 2.5)
    return out


def fluff_outline(x, y, r, bumps=18, depth=6):
    pts = []
    for i in range(bumps):
        a0 = math.radians(i * 360 / bumps)
        a1 = math.radians((i + 0.5) * 360 / bumps)
        a2 = math.radians((i + 1) * 360 / bumps)
        if i == 0:
            pts.append(f"M{f(x + r * math.cos(a0))} {f(y + r * math.sin(a0))}")
        pts.append(f"Q{f(x + (r + depth) * math.cos(a1))} {f(y + (r + depth) * math.sin(a1))} "
                   f"{f(x + r * math.cos(a2))} {f(y + r * math.sin(a2))}")
    return " ".join(pts) + " Z"


def fluff_ball(name):
    """Kedama: a shy ball of fluff on two tiny feet. Face to face with the player it hides
    its eyes in its fur and trembles; startled, it bolts."""
    p = pose(name)
    blind = p.kind == "blind"
    b = p.bob
    if blind:
        b = -2 if name.endswith("1") else 0
    out = f'<ellipse cx="{CX}" cy="{GROUND - 2}" rx="30" ry="5" fill="{OUTLINE}" opacity="0.3"/>'
    stride = p.stride()
    for i, dx in enumerate(stride):
        fx = CX + dx * 0.6 + (12 if i == 0 else -12)
        out += line([(fx, GROUND - 30 + b), (fx, GROUND - 6 - (6 if p.lifted() == i else 0))], "#8a7fb0", 6)
        out += ellipse(fx - 4, GROUND - 4 - (6 if p.lifted() == i else 0), 8, 5, "#8a7fb0", 3)
    cy = GROUND - 64 + b
    shiver = (2 if name.endswith("1") else -2) if blind else 0
    out += path(fluff_outline(CX + shiver, cy, 40, 20, 7), FLUFF)
    out += path(fluff_outline(CX + 14 + shiver, cy + 10, 18, 10, 4), FLUFF_SHADE, 0)
    if blind:
        # A tuft pulled down over both eyes, and two little paws holding it.
        out += path(f"M{CX - 34} {cy - 14} Q{CX - 14} {cy + 8} {CX + 8} {cy - 14} Q{CX - 4} {cy + 16} "
                    f"{CX - 14} {cy + 14} Q{CX - 26} {cy + 16} {CX - 34} {cy - 14} Z", FLUFF, 3)
        out += ellipse(CX - 30, cy + 8, 7, 6, PINK, 2.5) + ellipse(CX + 2, cy + 8, 7, 6, PINK, 2.5)
        out += ellipse(CX - 14, cy + 22, 5, 3, "#e87aa0", 2)
        out += (f'<path d="M{CX + 34} {cy - 30} q6 4 0 8 M{CX + 40} {cy - 22} q6 4 0 8" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="2.5" stroke-linecap="round"/>')
    else:
        out += eyes(CX - 14, cy - 6, p, WHITE, "#3a2456", 8, 20)
        out += ellipse(CX - 34, cy + 10, 6, 4, PINK, 0, 'opacity="0.8"')
        out += ellipse(CX + 6, cy + 10, 6, 4, PINK, 0, 'opacity="0.8"')
        out += mouth(CX - 14, cy + 14, p, 5)
        out += sweat(CX + 30, cy - 34, p)
    return out


def horn_clown(name):
    """Pimbly: a jumpy clown in a polka-dot suit with a bicycle horn; startled, he squeezes
    it with a HONK that startles everyone near."""
    p = pose(name)
    b = p.bob
    out = legs(p, GROUND - 50 + b, "#4a8ad0", 12, RED)
    out += ellipse(CX, GROUND - 92 + b, 34, 42, YELLOW)
    for dx, dy in ((-16, -110), (12, -100), (-8, -80), (18, -74), (-20, -66)):
        out += f'<circle cx="{CX + dx}" cy="{GROUND + dy + b}" r="5" fill="{RED}"/>'
    # Ruffled collar.
    out += path(" ".join(("M" if i == 0 else "Q") + (f"{CX - 36 + i * 9} {GROUND - 128 + b + (12 if i % 2 else 0)}" if i == 0 else
                f"{CX - 36 + i * 9 - 4} {GROUND - 118 + b} {CX - 36 + i * 9} {GROUND - 128 + b}") for i in range(9)) + " Z",
                WHITE, 3)
    # The horn: a rubber bulb and a brass bell, in the front hand.
    hx, hy_ = (CX - 46, GROUND - 108 + b) if not p.fright else (CX - 40, GROUND - 150 + b)
    out += line([(CX - 20, GROUND - 116 + b), (hx + 8, hy_ + 4)], YELLOW, 9)
    squeeze = 0.7 if p.fright else 1.0
    out += ellipse(hx + 10, hy_, 10 * squeeze, 12, RED, 3)
    out += path(f"M{hx} {hy_ - 4} L{hx - 30} {hy_ - 16} L{hx - 30} {hy_ + 12} L{hx} {hy_ + 4} Z", BRASS, 3)
    if p.fright:
        for i, (dx, dy) in enumerate(((-44, -30), (-50, -6), (-42, 18))):
            out += line([(hx - 34, hy_ + dy * 0.3), (hx + dx - 12, hy_ + dy)], ORANGE, 4, False)
    out += line([(CX + 20, GROUND - 116 + b), (CX + 34, GROUND - 84 + b) if not p.fright
                 else (CX + 40, GROUND - 160 + b)], YELLOW, 9)
    hy = GROUND - 150 + b
    out += ellipse(CX + 22, hy - 8, 12, 12, ORANGE, 3) + ellipse(CX - 24, hy - 8, 12, 12, ORANGE, 3)  # hair tufts
    out += ellipse(CX - 2, hy, 24, 24, WHITE)
    out += ellipse(CX - 24, hy + 4, 8, 8, RED, 3)  # nose
    out += eyes(CX - 10, hy - 6, p, WHITE, OUTLINE, 4, 12)
    out += (f'<path d="M{CX - 18} {hy + 10} Q{CX - 6} {hy + 22} {CX + 8} {hy + 10}" fill="none" '
            f'stroke="{RED}" stroke-width="4" stroke-linecap="round"/>' if not p.fright else mouth(CX - 6, hy + 12, p, 6))
    out += path(f"M{CX - 10} {hy - 22} L{CX + 2} {hy - 56} L{CX + 14} {hy - 20} Z", "#4a8ad0", 3)
    out += ellipse(CX + 2, hy - 58, 6, 6, WHITE, 2.5)
    out += sweat(CX + 26, hy - 34, p)
    return out


def fan_tengu(name):
    """Quesk: a long-nosed tengu in a straw cape with crow wings, beating a great leaf fan
    ahead of him; the wind it raises is its own sprite (gust_*)."""
    p = pose(name)
    b = p.bob
    out = path(f"M{CX + 10} {GROUND - 140 + b} Q{CX + 70} {GROUND - 150 + b} {CX + 66} {GROUND - 70 + b} "
               f"Q{CX + 44} {GROUND - 96 + b} {CX + 20} {GROUND - 80 + b} Z", NIGHT)  # wing
    out += legs(p, GROUND - 52 + b, "#3a3a4a", 9, BROWN)
    out += path(f"M{CX - 30} {GROUND - 134 + b} L{CX + 28} {GROUND - 134 + b} L{CX + 36} {GROUND - 50 + b} "
                f"L{CX - 36} {GROUND - 50 + b} Z", STRAW)
    for i in range(5):
        x = CX - 30 + i * 15
        out += line([(x, GROUND - 128 + b), (x - 4, GROUND - 54 + b)], "#c9963a", 3, False)
    out += rect(CX - 32, GROUND - 100 + b, 64, 10, CRIMSON, 3, 3)
    # The fan: a big seven-lobed leaf, beaten forward and back.
    beat = [-20, 0, 20, 0][p.phase] if not p.fright else -50
    fx, fy = CX - 52, GROUND - 128 + b
    out += f'<g transform="rotate({beat} {CX - 24} {GROUND - 110 + b})">'
    out += line([(CX - 24, GROUND - 110 + b), (fx, fy)], BROWN, 5)
    lobes = ""
    for i in range(7):
        a = math.radians(-170 + i * 26)
        tip = (fx + 38 * math.cos(a), fy + 38 * math.sin(a))
        lobes += ellipse((fx + tip[0]) / 2, (fy + tip[1]) / 2, 19, 8, GREEN,
                         3, f'transform="rotate({f(math.degrees(a))} {f((fx + tip[0]) / 2)} {f((fy + tip[1]) / 2)})"')
    out += lobes + ellipse(fx, fy, 9, 9, GREEN_DARK, 3) + "</g>"
    out += line([(CX - 18, GROUND - 122 + b), (CX - 26, GROUND - 112 + b)], CRIMSON, 9)
    hy = GROUND - 160 + b
    out += ellipse(CX - 2, hy, 22, 24, CRIMSON)
    nose = 30 if not p.fright else 22
    out += path(f"M{CX - 14} {hy - 2} L{CX - 14 - nose} {hy + 4} L{CX - 12} {hy + 10} Z", CRIMSON, 4)
    out += path(f"M{CX - 24} {hy - 16} L{CX - 6} {hy - 10} M{CX - 2} {hy - 10} L{CX + 12} {hy - 16}", "none", 4)
    out += eyes(CX - 12, hy - 4, p, WHITE, OUTLINE, 4, 12)
    out += path(f"M{CX - 18} {hy + 14} q10 6 20 0", "none", 3) if not p.fright else mouth(CX - 6, hy + 14, p, 5)
    out += rect(CX - 10, hy - 34, 14, 12, OUTLINE, 3, 2)  # tokin cap
    out += sweat(CX + 22, hy - 30, p)
    return out


def jiangshi(name):
    """Cadmire: a hopping jiangshi in a teal official's robe and a round hat with a paper
    charm over its face, arms held straight out. It comes up out of the ground (rise_*),
    then hops with its feet together."""
    kind, index = name.rsplit("_", 1)
    index = int(index)
    fright = kind == "surprised"
    p = Pose("surprised_0" if fright else "walk_0")
    # How much of it shows above the ground while it rises.
    shown = {("rise", 0): 0.28, ("rise", 1): 0.62, ("rise", 2): 1.0}.get((kind, index), 1.0)
    hop = {0: 0, 1: -18, 2: -28, 3: -10}[index] if kind == "hop" else 0
    if fright:
        hop = -14 if index == 0 else -6
    depth = (1.0 - shown) * 200  # drawn lower, the opening hides the rest
    out = f'<g transform="translate(0 {f(depth + hop)})">'
    # Feet together, boots.
    for dx in (-10, 10):
        out += line([(CX + dx, GROUND - 56), (CX + dx, GROUND - 10)], TEAL_DARK, 12)
        out += ellipse(CX + dx - 6, GROUND - 6, 12, 7, OUTLINE, 3)
    out += path(f"M{CX - 32} {GROUND - 150} L{CX + 32} {GROUND - 150} L{CX + 36} {GROUND - 40} "
                f"L{CX - 36} {GROUND - 40} Z", TEAL)
    out += rect(CX - 16, GROUND - 124, 32, 30, "#e0b040", 3, 3)  # rank badge
    out += path(f"M{CX - 8} {GROUND - 110} q8 -10 16 0 q-8 10 -16 0 Z", CRIMSON, 2)
    out += line([(CX - 36, GROUND - 60), (CX + 36, GROUND - 60)], "#e0b040", 5, False)
    # Arms straight out in front (up and flailing in a fright).
    for i in range(2):
        y = GROUND - 140 + i * 12
        end = (CX - 76, y) if not fright else (CX - 40 + i * 60, y - 50)
        out += line([(CX + (6 if i else -10), y), end], TEAL, 14)
        out += path(f"M{end[0]} {end[1] - 6} l-12 -2 M{end[0]} {end[1]} l-14 0 M{end[0]} {end[1] + 6} l-12 2",
                    "none", 3, f'style="stroke:{JADE}"')
        out += ellipse(end[0], end[1], 7, 7, JADE, 3)
    hy = GROUND - 178
    out += ellipse(CX - 2, hy, 22, 24, JADE)
    out += eyes(CX - 10, hy - 6, p, WHITE, CRIMSON, 4, 12)
    out += path(f"M{CX - 20} {hy + 12} l4 4 l4 -4 l4 4 l4 -4", "none", 3)
    out += ellipse(CX - 2, hy - 20, 30, 8, OUTLINE, 3)
    out += path(f"M{CX - 20} {hy - 22} Q{CX - 20} {hy - 46} {CX - 2} {hy - 46} Q{CX + 16} {hy - 46} {CX + 16} {hy - 22} Z",
                NIGHT)
    out += ellipse(CX - 2, hy - 48, 6, 5, CRIMSON, 2.5)
    # The paper charm, fluttering over the face.
    flutter = -10 if fright else ([0, -4, -8, -2][index] if kind == "hop" else 0)
    out += path(f"M{CX - 14} {hy - 22} L{CX + 2} {hy - 22} L{CX + 4 + flutter * 0.3} {hy + 20 + flutter} "
                f"L{CX - 16 + flutter * 0.5} {hy + 22 + flutter} Z", YELLOW, 3)
    out += line([(CX - 8, hy - 14), (CX - 8 + flutter * 0.2, hy + 12 + flutter)], CRIMSON, 2.5, False)
    out += line([(CX - 12, hy - 6), (CX - 2, hy - 6)], CRIMSON, 2.5, False)
    out += sweat(CX + 26, hy - 40, p) if fright else ""
    out += "</g>"
    if shown < 1.0:
        # The part still under the street is hidden: a cut at the ground line.
        out = (f'<defs><clipPath id="ground_{name}"><rect x="0" y="0" width="{FRAME_W}" height="{GROUND - 2}"/>'
               f'</clipPath></defs><g clip-path="url(#ground_{name})">{out}</g>')
    return out


def plush(name):
    """Plumkin: a plush doll sitting on the sidewalk, in one of four looks."""
    look = int(name.rsplit("_", 1)[1])
    colour, shade, ear = [("#b07a4a", "#8a5a34", "bear"), ("#f5b0d0", "#d07aa8", "bunny"),
                          ("#3a3050", "#252038", "cat"), (ORANGE, ORANGE_DARK, "pumpkin")][look]
    cy = GROUND - 48
    out = f'<ellipse cx="{CX}" cy="{GROUND - 2}" rx="36" ry="5" fill="{OUTLINE}" opacity="0.3"/>'
    # Legs sticking out forward, body, stubby arms.
    out += ellipse(CX - 30, GROUND - 12, 14, 10, colour) + ellipse(CX + 8, GROUND - 10, 14, 10, colour)
    out += ellipse(CX, cy, 30, 34, colour)
    out += ellipse(CX - 4, cy + 6, 16, 18, WHITE if ear != "cat" else "#5a5070", 3)
    out += ellipse(CX - 32, cy - 4, 9, 14, colour, 4) + ellipse(CX + 30, cy - 4, 9, 14, colour, 4)
    hy = GROUND - 112
    if ear == "bear":
        out += ellipse(CX - 24, hy - 26, 11, 11, colour) + ellipse(CX + 22, hy - 26, 11, 11, colour)
    elif ear == "bunny":
        out += ellipse(CX - 14, hy - 44, 9, 26, colour) + ellipse(CX + 14, hy - 44, 9, 26, colour)
        out += ellipse(CX - 14, hy - 44, 4, 18, WHITE, 0) + ellipse(CX + 14, hy - 44, 4, 18, WHITE, 0)
    elif ear == "cat":
        out += path(f"M{CX - 28} {hy - 14} L{CX - 24} {hy - 46} L{CX - 6} {hy - 26} Z", colour)
        out += path(f"M{CX + 26} {hy - 14} L{CX + 22} {hy - 46} L{CX + 4} {hy - 26} Z", colour)
    else:
        out += rect(CX - 5, hy - 44, 10, 16, GREEN_DARK, 3, 3)
        out += path(f"M{CX + 4} {hy - 38} Q{CX + 24} {hy - 52} {CX + 30} {hy - 34} Q{CX + 16} {hy - 28} {CX + 4} {hy - 38} Z",
                    GREEN, 3)
    out += ellipse(CX, hy, 32, 28, colour)
    if ear == "pumpkin":
        for dx in (-12, 12):
            out += (f'<path d="M{CX + dx} {hy - 26} Q{CX + dx * 1.6} {hy} {CX + dx} {hy + 26}" fill="none" '
                    f'stroke="{shade}" stroke-width="3"/>')
    # Button eyes, a stitched smile, a patch and a bow.
    for ex in (CX - 14, CX + 8):
        out += ellipse(ex, hy - 2, 6, 6, OUTLINE, 2)
        out += line([(ex - 3, hy - 2), (ex + 3, hy - 2)], WHITE, 1.5, False)
    out += ellipse(CX - 4, hy + 8, 5, 4, shade, 2)
    out += path(f"M{CX - 14} {hy + 14} q10 8 20 0", "none", 3)
    out += path(f"M{CX + 14} {hy + 14} l8 -4 m-6 0 l6 4", "none", 2)
    bow = [RED, VIOLET_LIGHT, ORANGE, "#5fbfd0"][look]
    out += path(f"M{CX - 2} {cy - 28} l-16 -8 l0 16 Z", bow, 3) + path(f"M{CX - 2} {cy - 28} l16 -8 l0 16 Z", bow, 3)
    out += rect(CX + 10, cy + 10, 12, 12, shade, 2, 2)
    return out


# ---------------------------------------------------------------- props


def props():
    """The star, the cannonball, the price bubble, the opening in the ground and the
    gusts, each a frame of the props sheet: (name, width, height, pivot, svg body)."""
    items = []
    s = 100
    star = (glow(s / 2, s / 2, 46, YELLOW, 0.35) + path(star_shape(s / 2, s / 2 + 4, 40, 17), YELLOW, 5) +
            path(star_shape(s / 2, s / 2 + 4, 22, 10), "#fff6b0", 0) +
            f'<circle cx="{s / 2 - 8}" cy="{s / 2}" r="4" fill="{OUTLINE}"/>'
            f'<circle cx="{s / 2 + 8}" cy="{s / 2}" r="4" fill="{OUTLINE}"/>'
            f'<path d="M{s / 2 - 7} {s / 2 + 12} l4 -4 l3 4 l3 -4 l4 4" fill="none" stroke="{OUTLINE}" stroke-width="3"/>')
    items.append(("star", s, s, [0.5, 0.5], star))
    c = 64
    ball = (ellipse(c / 2, c / 2, 26, 26, "#3a3a4e") +
            f'<ellipse cx="{c / 2 - 8}" cy="{c / 2 - 9}" rx="8" ry="5" fill="#8a8aa8" opacity="0.9"/>' +
            path(f"M{c / 2 + 4} {c / 2 + 20} q12 -4 14 -16", "none", 3, f'style="stroke:{ORANGE}"'))
    items.append(("cannonball", c, c, [0.5, 0.5], ball))
    bw, bh = 300, 170
    bubble = (path(f"M20 10 L{bw - 20} 10 Q{bw - 6} 10 {bw - 6} 26 L{bw - 6} {bh - 56} Q{bw - 6} {bh - 40} {bw - 22} {bh - 40} "
                   f"L{bw / 2 + 22} {bh - 40} L{bw / 2} {bh - 8} L{bw / 2 - 22} {bh - 40} L22 {bh - 40} "
                   f"Q6 {bh - 40} 6 {bh - 56} L6 26 Q6 10 20 10 Z", WHITE, 6) +
              # The price: a wrapped candy (its count is the bubble's label, right of it),
              # an arrow, and the cannonball with its spark that it buys.
              ellipse(46, 66, 18, 14, RED, 4) +
              path("M28 66 L14 54 L14 78 Z M64 66 L78 54 L78 78 Z", RED, 4) +
              line([(38, 57), (52, 75)], WHITE, 3, False) +
              path("M170 66 L200 66 M190 56 L202 66 L190 76", "none", 6) +
              ellipse(244, 68, 26, 26, "#3a3a4e", 4) +
              f'<ellipse cx="236" cy="59" rx="8" ry="5" fill="#8a8aa8"/>' +
              path(star_shape(266, 44, 12, 5), ORANGE, 2.5))
    items.append(("price_bubble", bw, bh, [0.5, round(8 / bh, 4)], bubble))
    ow, oh = 240, 90
    for i in range(2):
        crumbs = "".join(ellipse(30 + j * 34 + (i * 9), oh - 24 - (j % 2) * 10 - i * 6, 9 + (j % 3) * 2, 7,
                                 "#6b4a2a", 3) for j in range(6))
        opening = (f'<ellipse cx="{ow / 2}" cy="{oh - 16}" rx="96" ry="16" fill="#120c1a"/>' +
                   path(f"M10 {oh - 8} Q{ow / 2} {oh - 40 - i * 8} {ow - 10} {oh - 8} Q{ow / 2} {oh + 4} 10 {oh - 8} Z",
                        "#4a3424", 4) +
                   path(f"M{ow / 2 - 50} {oh - 16} l-14 -10 M{ow / 2 + 40} {oh - 18} l16 -12 M{ow / 2} {oh - 24} l4 -14",
                        "none", 3) + crumbs)
        items.append((f"opening_{i}", ow, oh, [0.5, round(8 / oh, 4)], opening))
    k = 32
    clod = ellipse(k / 2, k / 2, 11, 9, "#8a6a48", 3) + ellipse(k / 2 - 3, k / 2 - 3, 4, 3, "#b08a60", 0)
    items.append(("clod", k, k, [0.5, 0.5], clod))
    gw, gh = 700, 200
    for i in range(3):
        gust = ""
        for j in range(5):
            y = 30 + j * 34 + (i * 11 + j * 7) % 20
            x0 = gw - 40 - ((i * 90 + j * 130) % 200)
            length = 260 + (j * 70) % 180
            curl = 18 + (j % 2) * 10
            d = (f"M{x0} {y} Q{x0 - length * 0.5} {y - curl} {x0 - length} {y} "
                 f"q-{curl} {curl} 0 {curl * 1.4} q{curl * 0.8} 0 {curl * 0.4} -{curl * 0.6}")
            gust += (f'<path d="{d}" fill="none" stroke="#e8f4ff" stroke-width="{7 - j % 3}" stroke-linecap="round" '
                     f'opacity="{0.75 - 0.1 * (j % 3)}"/>')
        for j in range(4):
            lx = gw - 120 - ((i * 150 + j * 160) % 520)
            ly = 40 + (j * 47 + i * 23) % 130
            gust += ellipse(lx, ly, 12, 6, GREEN if j % 2 else STRAW, 2.5,
                            f'transform="rotate({(i * 40 + j * 70) % 180} {lx} {ly})"')
        items.append((f"gust_{i}", gw, gh, [1.0, 0.1], gust))
    return items


def props_sheet():
    items = props()
    width = sum(w for _, w, _, _, _ in items)
    height = max(h for _, _, h, _, _ in items)
    parts, frames, x = [], [], 0
    for name, w, h, pivot, body in items:
        parts.append(f'<g transform="translate({x} 0)"><svg x="0" y="0" width="{w}" height="{h}" '
                     f'overflow="hidden">{body}</svg></g>')
        frames.append({"name": name, "rect": [x, 0, w, h], "pivot": pivot})
        x += w
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n' + "\n".join(parts) + "\n</svg>\n")
    return svg, frames


CAST = ["walk_0", "walk_1", "walk_2", "walk_3", "surprised_0", "surprised_1", "attack_0"]


def cast_frames(draw):
    # Characters without a lunge hold their fright in attack_0, as the cast does.
    return lambda name: draw("surprised_1" if name == "attack_0" else name)


SHEETS = {
    "feyrick": dict(draw=feyrick, frames=["walk_0", "walk_1", "walk_2", "walk_3", "run_0", "run_1",
                                          "run_2", "run_3", "attack_0", "attack_1", "surprised_0",
                                          "surprised_1"]),
    "plenth": dict(draw=cast_frames(clock_keeper), frames=CAST),
    "invola": dict(draw=cast_frames(jester), frames=CAST),
    "wextra": dict(draw=cast_frames(star_caller), frames=CAST),
    "brekko": dict(draw=merchant, frames=["idle_0", "idle_1", "fire_0", "fire_1", "surprised_0",
                                          "surprised_1"], width=MERCHANT_W),
    "trevick": dict(draw=pumpkin_stack, rows=[[f"{n.rsplit('_', 1)[0]}_p{k}_{n.rsplit('_', 1)[1]}"
                                               for n in TREVICK_FRAMES] for k in range(TREVICK_PHASES)]),
    "kedama": dict(draw=fluff_ball, frames=["walk_0", "walk_1", "walk_2", "walk_3", "surprised_0",
                                            "surprised_1", "blind_0", "blind_1"]),
    "pimbly": dict(draw=cast_frames(horn_clown), frames=CAST),
    "quesk": dict(draw=cast_frames(fan_tengu), frames=CAST),
    "cadmire": dict(draw=jiangshi, frames=["rise_0", "rise_1", "rise_2", "hop_0", "hop_1", "hop_2",
                                           "hop_3", "surprised_0", "surprised_1"]),
    "plumkin": dict(draw=plush, frames=["look_0", "look_1", "look_2", "look_3"]),
}


def main():
    art = os.path.join(ROOT, "assets", "art")
    for name, spec in SHEETS.items():
        width = spec.get("width", FRAME_W)
        pivot = [0.5, PIVOT[1]]
        rows = spec.get("rows")
        svg, frames = sheet(spec.get("frames", []), spec["draw"], width, FRAME_H, rows, pivot)
        write(os.path.join(art, "characters", name), name, svg, frames)
    svg, frames = props_sheet()
    write(os.path.join(art, "twists"), "twists", svg, frames)


if __name__ == "__main__":
    main()
