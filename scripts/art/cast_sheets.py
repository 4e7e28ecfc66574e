#!/usr/bin/env python3
"""Draws the street characters' sprite sheets and the shared emote sheet.

Each character has one sheet with the same frame names, so one sprite controller drives
them all (the SpriteRenderer's "Frames" field picks the sheet):
  walk_0 .. walk_3   a walk cycle (contact, passing, contact, passing)
  surprised_0, _1    the start and the hold of a fright
  attack_0           a lunge (only attackers ever show it; the others hold their fright)
Running this script rewrites assets/art/characters/<name>/<name>.svg + sheet.json and
assets/art/emotes/emotes.svg + sheet.json:
  python3 scripts/art/cast_sheets.py
Art faces LEFT. A frame is 200x260 px (2 x 2.6 world units at 100 px/unit); the feet stand
on y = 252, so the pivot is the bottom centre lifted by 8 px.
"""

import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FRAME_W, FRAME_H = 200, 260
GROUND = 252
CX = 100
PIVOT = [0.5, round((FRAME_H - GROUND) / FRAME_H, 4)]

OUTLINE = "#1b1030"
OW = 5
VIOLET = "#6b3fa0"
VIOLET_DARK = "#3a2456"
VIOLET_LIGHT = "#9a6fd0"
ORANGE = "#ff8a1f"
ORANGE_DARK = "#d9650a"
YELLOW = "#ffd23f"
GREEN = "#5fbf3a"
GREEN_DARK = "#3a8a24"
WHITE = "#fffaf0"
BONE = "#efe6d2"
BONE_SHADE = "#c9bca0"
STRAW = "#e8b64a"
BROWN = "#6b4a2a"
RED = "#e84a5a"
PINK = "#f59ac0"

FRAMES = ["walk_0", "walk_1", "walk_2", "walk_3", "surprised_0", "surprised_1", "attack_0"]


def f(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def path(d, fill, width=OW, extra=""):
    return (f'<path d="{d}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" '
            f'stroke-linejoin="round" stroke-linecap="round" {extra}/>')


def ellipse(x, y, rx, ry, fill, width=OW, extra=""):
    return (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" '
            f'stroke="{OUTLINE}" stroke-width="{width}" {extra}/>')


def rect(x, y, w, h, fill, r=4, width=OW, extra=""):
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{r}" fill="{fill}" '
            f'stroke="{OUTLINE}" stroke-width="{width}" {extra}/>')


def line(points, colour, width, outline=True):
    d = "M" + " L".join(f"{f(x)} {f(y)}" for x, y in points)
    out = ""
    if outline:
        out += (f'<path d="{d}" fill="none" stroke="{OUTLINE}" stroke-width="{width + 2 * OW - 2}" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')
    return out + (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
                  f'stroke-linecap="round" stroke-linejoin="round"/>')


class Pose:
    """What a frame shows: the stride phase, a vertical bob, the mood and the arms."""

    def __init__(self, name):
        self.name = name
        self.kind = name.split("_")[0]
        index = int(name.split("_")[1])
        self.phase = index if self.kind == "walk" else 0
        # Contact frames sit low, passing frames high.
        self.bob = {0: 0, 1: -4, 2: 0, 3: -4}[self.phase] if self.kind == "walk" else 0
        if self.kind == "surprised":
            self.bob = -14 if index == 0 else -6
        self.fright = self.kind == "surprised"
        self.shake = 1 if self.name == "surprised_1" else 0
        self.attack = self.kind == "attack"

    def stride(self):
        """Horizontal foot offsets (back, front) for the frame."""
        if self.fright:
            return (10, -12)
        if self.attack:
            return (22, -24)
        return [(14, -16), (3, -3), (-16, 14), (-3, 3)][self.phase]

    def lifted(self):
        """Which foot is off the ground in a passing frame (-1: none)."""
        if self.kind != "walk":
            return -1
        return {1: 0, 3: 1}.get(self.phase, -1)


def legs(p, hip_y, colour, width=10, shoe=OUTLINE, spread=6, length=None):
    out = ""
    top = hip_y
    for i, dx in enumerate(p.stride()):
        foot = (CX + dx, GROUND + p.bob * 0 - (8 if p.lifted() == i else 0))
        hip = (CX + (spread if i == 0 else -spread), top)
        knee = ((hip[0] + foot[0]) / 2 - 3, (hip[1] + foot[1]) / 2)
        out += line([hip, knee, foot], colour, width)
        out += ellipse(foot[0] - 5, foot[1] - 3, 10, 6, shoe, 3)
    return out


def eyes(x, y, p, colour=WHITE, pupil=OUTLINE, r=6, gap=13):
    """Two eyes; the left one is the nearer (the art faces left)."""
    out = ""
    for i, ex in enumerate((x - gap / 2, x + gap / 2)):
        if p.fright:
            out += ellipse(ex, y, r + 2, r + 3, colour, 3)
            out += f'<circle cx="{f(ex - 1)}" cy="{f(y)}" r="{f(r * 0.35)}" fill="{pupil}"/>'
        elif p.attack:
            out += ellipse(ex, y, r, r * 0.7, colour, 3)
            out += f'<circle cx="{f(ex - 2)}" cy="{f(y)}" r="{f(r * 0.45)}" fill="{pupil}"/>'
            out += line([(ex - r - 1, y - r - 2 + i * 2), (ex + r + 1, y - r + 2 - i * 2)],
                        OUTLINE, 3, False)
        else:
            out += ellipse(ex, y, r, r, colour, 3)
            out += f'<circle cx="{f(ex - 2)}" cy="{f(y + 1)}" r="{f(r * 0.5)}" fill="{pupil}"/>'
    return out


def mouth(x, y, p, w=8):
    if p.fright:
        return ellipse(x, y + 2, w * 0.55, w * 0.8, "#5a1030", 3)
    if p.attack:
        return path(f"M{f(x - w)} {f(y)} L{f(x + w)} {f(y)} L{f(x + w * 0.6)} {f(y + 6)} "
                    f"L{f(x - w * 0.6)} {f(y + 6)} Z", WHITE, 3)
    return (f'<path d="M{f(x - w)} {f(y)} Q{f(x)} {f(y + 6)} {f(x + w)} {f(y)}" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="3" stroke-linecap="round"/>')


def sweat(x, y, p):
    if not p.fright:
        return ""
    return (path(f"M{f(x)} {f(y)} q-5 8 0 11 q5 -3 0 -11 Z", "#9fd8ff", 2.5) +
            path(f"M{f(x + 12)} {f(y - 10)} q-4 6 0 8 q4 -2 0 -8 Z", "#9fd8ff", 2.5))


def hands_up(p, shoulder_y, colour, hand=None, length=30):
    """Arms: swinging while walking, thrown up in a fright, forward in a lunge."""
    hand = hand or colour
    out = ""
    for i, side in enumerate((1, -1)):
        sx = CX + side * 18
        if p.fright:
            end = (sx + side * 16, shoulder_y - length + p.shake * 3)
        elif p.attack:
            end = (CX - 40 - i * 6, shoulder_y + 4)
        else:
            swing = [10, 0, -10, 0][p.phase] * (1 if i == 0 else -1)
            end = (sx - swing, shoulder_y + length)
        out += line([(sx, shoulder_y), end], colour, 9)
        out += f'<circle cx="{f(end[0])}" cy="{f(end[1])}" r="6" fill="{hand}" stroke="{OUTLINE}" stroke-width="3"/>'
    return out


# ---------------------------------------------------------------- the characters


def lantern_gentleman(p):
    """Elspar: a tall gentleman in a tailcoat whose head is a glowing paper lantern."""
    b = p.bob
    out = legs(p, GROUND - 62 + b, "#2a1a40", 10)
    coat = (f"M{CX - 28} {GROUND - 130 + b} Q{CX} {GROUND - 140 + b} {CX + 28} {GROUND - 130 + b} "
            f"L{CX + 38} {GROUND - 52 + b} L{CX + 14} {GROUND - 60 + b} L{CX} {GROUND - 58 + b} "
            f"L{CX - 26} {GROUND - 60 + b} Z")
    out += path(coat, VIOLET_DARK)
    out += path(f"M{CX - 8} {GROUND - 134 + b} L{CX} {GROUND - 96 + b} L{CX + 8} {GROUND - 134 + b} Z",
                WHITE, 3)
    out += path(f"M{CX - 8} {GROUND - 134 + b} l8 6 l8 -6 l0 8 l-8 -4 l-8 4 Z", RED, 2.5)
    out += hands_up(p, GROUND - 124 + b, VIOLET_DARK, WHITE, 38)
    # The lantern head: ribs, a warm glow, a little top and tassel.
    hy = GROUND - 180 + b + (p.shake * -4)
    glow = '<circle cx="{}" cy="{}" r="44" fill="{}" opacity="0.28"/>'.format(CX - 2, hy, YELLOW)
    out += glow
    out += ellipse(CX - 2, hy, 30, 36, ORANGE)
    for dx in (-16, 0, 16):
        out += (f'<path d="M{CX - 2 + dx * 0.6} {hy - 34} Q{CX - 2 + dx * 1.3} {hy} {CX - 2 + dx * 0.6} '
                f'{hy + 34}" fill="none" stroke="{ORANGE_DARK}" stroke-width="3"/>')
    out += rect(CX - 16, hy - 44, 28, 10, OUTLINE, 2, 2)
    out += rect(CX - 16, hy + 32, 28, 8, OUTLINE, 2, 2)
    out += line([(CX - 2, hy - 44), (CX - 2, hy - 54)], OUTLINE, 3, False)
    out += eyes(CX - 12, hy - 6, p, YELLOW, OUTLINE, 5, 14)
    out += mouth(CX - 12, hy + 12, p, 7)
    out += sweat(CX + 28, hy - 30, p)
    return out


def bat_umbrella_lady(p):
    """Pellicor: a pale lady in a long violet gown under a bat-winged umbrella."""
    b = p.bob
    out = legs(p, GROUND - 30 + b, OUTLINE, 8)
    gown = (f"M{CX - 14} {GROUND - 120 + b} L{CX + 14} {GROUND - 120 + b} L{CX + 36} {GROUND - 22 + b} "
            f"Q{CX} {GROUND - 12 + b} {CX - 36} {GROUND - 22 + b} Z")
    out += path(gown, VIOLET)
    out += path(f"M{CX - 30} {GROUND - 40 + b} Q{CX} {GROUND - 30 + b} {CX + 30} {GROUND - 40 + b}",
                "none", 4)
    hy = GROUND - 140 + b
    out += ellipse(CX - 2, hy, 18, 21, "#f2e6f0")
    out += path(f"M{CX - 20} {hy - 6} Q{CX - 2} {hy - 34} {CX + 20} {hy - 6} Q{CX + 26} {hy + 20} "
                f"{CX + 14} {hy + 28} L{CX + 10} {hy - 4} Q{CX - 6} {hy - 14} {CX - 20} {hy - 6} Z", OUTLINE, 3)
    out += eyes(CX - 10, hy + 2, p, WHITE, RED, 4, 9)
    out += mouth(CX - 10, hy + 12, p, 5)
    # Umbrella: handle in the front hand, canopy with bat-wing scallops.
    tilt = -14 if p.fright else (6 if p.attack else 0)
    ux, uy = CX + 18, GROUND - 200 + b + (10 if p.fright else 0)
    out += f'<g transform="rotate({tilt} {ux} {GROUND - 110 + b})">'
    out += line([(ux, uy), (ux, GROUND - 100 + b)], OUTLINE, 4, False)
    canopy = (f"M{ux - 56} {uy + 16} Q{ux} {uy - 40} {ux + 56} {uy + 16} "
              f"Q{ux + 42} {uy + 4} {ux + 28} {uy + 16} Q{ux + 14} {uy + 4} {ux} {uy + 16} "
              f"Q{ux - 14} {uy + 4} {ux - 28} {uy + 16} Q{ux - 42} {uy + 4} {ux - 56} {uy + 16} Z")
    out += path(canopy, "#2a1a40")
    out += f'<circle cx="{ux - 6}" cy="{uy - 6}" r="3" fill="{RED}"/><circle cx="{ux + 6}" cy="{uy - 6}" r="3" fill="{RED}"/>'
    out += "</g>"
    out += line([(CX + 10, GROUND - 110 + b), (ux - 4, GROUND - 108 + b)], "#f2e6f0", 7)
    out += line([(CX - 10, GROUND - 110 + b),
                 (CX - 30, GROUND - 150 + b) if p.fright else (CX - 16, GROUND - 80 + b)], "#f2e6f0", 7)
    out += sweat(CX + 22, hy - 30, p)
    return out


def scarecrow(p):
    """Torvane: a patched scarecrow with a pumpkin-stitched sack head and a rake."""
    b = p.bob
    out = legs(p, GROUND - 66 + b, "#4a6fb0", 12, BROWN)
    out += path(f"M{CX - 30} {GROUND - 140 + b} L{CX + 30} {GROUND - 140 + b} L{CX + 34} {GROUND - 64 + b} "
                f"L{CX - 34} {GROUND - 64 + b} Z", GREEN_DARK)
    out += rect(CX - 14, GROUND - 112 + b, 16, 16, ORANGE, 2, 3)
    for dx in (-30, -18, 18, 30):
        out += path(f"M{CX + dx} {GROUND - 66 + b} l-4 10 l8 0 Z", STRAW, 2.5)
    # Rake: held upright while walking, swung forward in the lunge.
    if p.attack:
        out += line([(CX + 10, GROUND - 120), (CX - 88, GROUND - 150)], BROWN, 7)
        out += path(f"M{CX - 92} {GROUND - 170} L{CX - 86} {GROUND - 130}", "none", 6)
        for i in range(4):
            out += line([(CX - 92 + i * 2, GROUND - 166 + i * 10), (CX - 104 + i * 2, GROUND - 164 + i * 10)],
                        "#9aa0b0", 3)
    else:
        rx = CX + 36
        out += line([(rx, GROUND - 16 + b), (rx, GROUND - 210 + b)], BROWN, 7)
        out += rect(rx - 18, GROUND - 216 + b, 36, 8, "#9aa0b0", 2, 3)
        for i in range(5):
            out += line([(rx - 16 + i * 8, GROUND - 210 + b), (rx - 16 + i * 8, GROUND - 198 + b)],
                        "#9aa0b0", 3, False)
    out += hands_up(p, GROUND - 132 + b, GREEN_DARK, STRAW, 34)
    hy = GROUND - 166 + b
    out += ellipse(CX - 2, hy, 27, 26, "#d9b27a")
    out += line([(CX - 28, hy + 14), (CX + 24, hy + 14)], BROWN, 4, False)
    # Hat: a floppy wide brim with a patch.
    out += path(f"M{CX - 48} {hy - 14} Q{CX} {hy - 28} {CX + 44} {hy - 12} L{CX + 18} {hy - 22} "
                f"L{CX + 12} {hy - 56} L{CX - 18} {hy - 52} L{CX - 22} {hy - 22} Z", BROWN)
    out += rect(CX - 12, hy - 44, 12, 12, VIOLET_LIGHT, 1, 2.5)
    ev = eyes(CX - 12, hy - 2, p, OUTLINE, ORANGE, 5, 16) if not p.fright else eyes(CX - 12, hy - 2, p)
    out += ev
    out += (f'<path d="M{CX - 22} {hy + 8} l4 4 l4 -4 l4 4 l4 -4 l4 4" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="3"/>' if not p.fright else mouth(CX - 12, hy + 9, p))
    out += sweat(CX + 26, hy - 40, p)
    return out


def mummy(p):
    """Tubrik: a stumbling mummy with a torn sack that leaks sweets behind it."""
    b = p.bob
    out = legs(p, GROUND - 56 + b, BONE, 13, BONE_SHADE)
    out += path(f"M{CX - 26} {GROUND - 138 + b} Q{CX} {GROUND - 146 + b} {CX + 26} {GROUND - 138 + b} "
                f"L{CX + 28} {GROUND - 54 + b} L{CX - 28} {GROUND - 54 + b} Z", BONE)
    for i in range(6):
        y = GROUND - 130 + i * 13 + b
        out += (f'<path d="M{CX - 26} {y} L{CX + 26} {y + 6 - (i % 2) * 10}" fill="none" '
                f'stroke="{BONE_SHADE}" stroke-width="3"/>')
    # The sack on its back with a hole and a falling sweet.
    sx, sy = CX + 34, GROUND - 112 + b
    out += path(f"M{sx - 16} {sy - 26} Q{sx + 30} {sy - 30} {sx + 26} {sy + 14} Q{sx + 6} {sy + 34} "
                f"{sx - 14} {sy + 14} Z", "#b08a5a")
    out += ellipse(sx + 10, sy + 18, 6, 4, OUTLINE, 2)
    out += ellipse(sx + 12, sy + 34 + p.phase * 2, 5, 5, PINK, 2.5)
    # Arms straight out in front, the mummy way (up in a fright).
    for i in range(2):
        y = GROUND - 126 + b + i * 10
        end = (CX - 54, y) if not p.fright else (CX - 30 + i * 44, y - 46)
        out += line([(CX + (8 if i else -8), y), end], BONE, 10)
    hy = GROUND - 164 + b
    out += ellipse(CX - 2, hy, 22, 24, BONE)
    for i in range(4):
        out += (f'<path d="M{CX - 24} {hy - 14 + i * 9} L{CX + 20} {hy - 10 + i * 9}" fill="none" '
                f'stroke="{BONE_SHADE}" stroke-width="3"/>')
    out += rect(CX - 22, hy - 8, 22, 12, OUTLINE, 5, 1)
    if p.fright:
        out += f'<circle cx="{CX - 16}" cy="{hy - 2}" r="5" fill="{YELLOW}"/><circle cx="{CX - 5}" cy="{hy - 2}" r="5" fill="{YELLOW}"/>'
    else:
        out += f'<circle cx="{CX - 16}" cy="{hy - 2}" r="3.5" fill="{GREEN}"/><circle cx="{CX - 5}" cy="{hy - 2}" r="3.5" fill="{GREEN}"/>'
    out += line([(CX + 14, hy + 18), (CX + 34, hy + 30 + p.phase % 2 * 4)], BONE, 5)
    out += sweat(CX + 24, hy - 30, p)
    return out


def witch(p):
    """Kravo: a witch walking her broom like a cane, a crow riding on her hat."""
    b = p.bob
    out = legs(p, GROUND - 40 + b, "#2a1a40", 8, OUTLINE)
    out += path(f"M{CX - 20} {GROUND - 120 + b} L{CX + 20} {GROUND - 120 + b} L{CX + 40} {GROUND - 34 + b} "
                f"L{CX + 20} {GROUND - 40 + b} L{CX} {GROUND - 30 + b} L{CX - 20} {GROUND - 40 + b} "
                f"L{CX - 38} {GROUND - 34 + b} Z", "#2f7a4a")
    out += path(f"M{CX - 22} {GROUND - 118 + b} Q{CX} {GROUND - 104 + b} {CX + 22} {GROUND - 118 + b}",
                "none", 4, f'style="stroke:{ORANGE}"')
    # Broom as a cane in front.
    bx = CX - 36 if not p.fright else CX - 48
    out += line([(bx + 6, GROUND - 130 + b), (bx - 2, GROUND - 14)], BROWN, 6)
    out += path(f"M{bx - 12} {GROUND - 26} L{bx + 8} {GROUND - 26} L{bx + 14} {GROUND - 2} L{bx - 16} {GROUND - 2} Z",
                STRAW, 3)
    out += line([(CX - 14, GROUND - 110 + b), (bx + 4, GROUND - 100 + b)], "#2f7a4a", 8)
    out += f'<circle cx="{bx + 4}" cy="{GROUND - 100 + b}" r="6" fill="{GREEN}" stroke="{OUTLINE}" stroke-width="3"/>'
    hy = GROUND - 138 + b
    out += ellipse(CX - 2, hy, 19, 21, GREEN)
    out += path(f"M{CX - 18} {hy + 2} Q{CX - 34} {hy + 4} {CX - 26} {hy + 14} Q{CX - 20} {hy + 10} {CX - 14} {hy + 10} Z",
                GREEN, 3)
    out += path(f"M{CX + 4} {hy - 18} Q{CX + 26} {hy - 4} {CX + 18} {hy + 26} Q{CX + 30} {hy + 4} {CX + 22} {hy - 20} Z",
                ORANGE, 3)
    out += eyes(CX - 8, hy - 4, p, WHITE, OUTLINE, 4, 10)
    out += mouth(CX - 10, hy + 10, p, 5)
    # Hat with a crooked tip and a crow.
    tip = -10 if p.fright else 0
    out += ellipse(CX - 2, hy - 18, 40, 8, "#2a1a40")
    out += path(f"M{CX - 20} {hy - 20} L{CX + 18} {hy - 20} L{CX + 16} {hy - 58 + tip} L{CX + 30} {hy - 74 + tip} "
                f"L{CX + 2} {hy - 62 + tip} Z", "#2a1a40")
    out += rect(CX - 20, hy - 32, 38, 8, VIOLET_LIGHT, 1, 3)
    cy = hy - 80 + tip - (8 if p.fright else 0)
    out += ellipse(CX + 34, cy + 6, 11, 8, OUTLINE, 2)
    out += ellipse(CX + 26, cy, 7, 7, OUTLINE, 2)
    out += path(f"M{CX + 20} {cy} l-8 2 l8 2 Z", YELLOW, 2)
    out += f'<circle cx="{CX + 25}" cy="{cy - 2}" r="1.8" fill="{WHITE}"/>'
    if p.fright:
        out += path(f"M{CX + 34} {cy + 2} l18 -16 l-4 16 Z", OUTLINE, 2)
    out += sweat(CX + 24, hy - 10, p)
    return out


def skeleton_drummer(p):
    """Drumble: a skeleton in a marching cap beating a drum slung at its belly."""
    b = p.bob
    out = legs(p, GROUND - 60 + b, BONE, 7, OUTLINE)
    # Ribcage and spine.
    out += line([(CX, GROUND - 140 + b), (CX, GROUND - 62 + b)], BONE, 7)
    for i in range(4):
        y = GROUND - 132 + i * 11 + b
        out += (f'<path d="M{CX - 20 + i} {y + 6} Q{CX} {y - 6} {CX + 20 - i} {y + 6}" fill="none" '
                f'stroke="{OUTLINE}" stroke-width="9" stroke-linecap="round"/>'
                f'<path d="M{CX - 20 + i} {y + 6} Q{CX} {y - 6} {CX + 20 - i} {y + 6}" fill="none" '
                f'stroke="{BONE}" stroke-width="4" stroke-linecap="round"/>')
    out += ellipse(CX, GROUND - 62 + b, 16, 7, BONE, 4)
    # Drum with a strap.
    dx, dy = CX - 8, GROUND - 80 + b
    out += line([(CX + 18, GROUND - 140 + b), (dx - 10, dy - 18)], RED, 4, False)
    out += rect(dx - 26, dy - 16, 52, 34, RED, 8)
    for i in range(4):
        out += line([(dx - 22 + i * 14, dy - 14), (dx - 15 + i * 14, dy + 16)], YELLOW, 3, False)
    out += ellipse(dx, dy - 16, 26, 7, WHITE, 4)
    # Sticks: alternate with the stride, both up in a fright.
    for i in range(2):
        sx = CX + (14 if i == 0 else -14)
        up = p.fright or (p.phase + i) % 2 == 0
        hand = (sx - 8, GROUND - 126 + b) if up else (sx - 6, dy - 26)
        out += line([(sx, GROUND - 134 + b), hand], BONE, 5)
        out += line([hand, (hand[0] - 16, hand[1] - (14 if up else -12))], BROWN, 4)
        out += f'<circle cx="{f(hand[0] - 16)}" cy="{f(hand[1] - (14 if up else -12))}" r="4" fill="{WHITE}" stroke="{OUTLINE}" stroke-width="2"/>'
    hy = GROUND - 164 + b
    out += path(f"M{CX - 24} {hy} Q{CX - 24} {hy - 26} {CX} {hy - 26} Q{CX + 24} {hy - 26} {CX + 22} {hy} "
                f"Q{CX + 20} {hy + 14} {CX + 10} {hy + 16} L{CX - 14} {hy + 18} Q{CX - 26} {hy + 12} {CX - 24} {hy} Z", BONE)
    socket = 8 if p.fright else 6
    out += ellipse(CX - 14, hy - 2, socket, socket + 1, OUTLINE, 1)
    out += ellipse(CX + 2, hy - 2, socket, socket + 1, OUTLINE, 1)
    out += f'<circle cx="{CX - 15}" cy="{hy - 2}" r="2" fill="{YELLOW}"/><circle cx="{CX + 1}" cy="{hy - 2}" r="2" fill="{YELLOW}"/>'
    jaw = 6 if p.fright else 0
    out += path(f"M{CX - 18} {hy + 12 + jaw} L{CX + 8} {hy + 12 + jaw}", "none", 3)
    for i in range(4):
        out += line([(CX - 16 + i * 7, hy + 8), (CX - 16 + i * 7, hy + 14 + jaw)], OUTLINE, 2, False)
    # Marching cap with a plume.
    out += rect(CX - 20, hy - 48, 40, 24, VIOLET, 4)
    out += rect(CX - 24, hy - 28, 36, 6, YELLOW, 2, 3)
    out += path(f"M{CX + 6} {hy - 48} Q{CX + 2} {hy - 70} {CX + 20} {hy - 76} Q{CX + 14} {hy - 60} {CX + 14} {hy - 48} Z",
                ORANGE, 3)
    return out


def werewolf(p):
    """Zarvin: a hurried werewolf in a striped cardigan, ears up, tail out."""
    b = p.bob
    out = path(f"M{CX + 24} {GROUND - 80 + b} Q{CX + 60} {GROUND - 96 + b} {CX + 66} {GROUND - 130 + b} "
               f"Q{CX + 50} {GROUND - 100 + b} {CX + 24} {GROUND - 96 + b} Z", "#7a6a8a")
    out += legs(p, GROUND - 60 + b, "#5a4a6a", 12, "#7a6a8a")
    out += path(f"M{CX - 30} {GROUND - 138 + b} Q{CX} {GROUND - 148 + b} {CX + 30} {GROUND - 138 + b} "
                f"L{CX + 32} {GROUND - 62 + b} L{CX - 32} {GROUND - 62 + b} Z", ORANGE)
    for i in range(3):
        out += line([(CX - 30, GROUND - 120 + i * 20 + b), (CX + 30, GROUND - 120 + i * 20 + b)],
                    ORANGE_DARK, 5, False)
    out += line([(CX, GROUND - 138 + b), (CX, GROUND - 64 + b)], OUTLINE, 3, False)
    for i in range(3):
        out += f'<circle cx="{CX - 5}" cy="{GROUND - 124 + i * 22 + b}" r="3" fill="{YELLOW}" stroke="{OUTLINE}" stroke-width="1.5"/>'
    out += hands_up(p, GROUND - 130 + b, ORANGE, "#7a6a8a", 36)
    hy = GROUND - 166 + b
    out += path(f"M{CX - 10} {hy - 18} L{CX - 2} {hy - 52} L{CX + 10} {hy - 20} Z", "#7a6a8a")
    out += path(f"M{CX + 8} {hy - 18} L{CX + 22} {hy - 50} L{CX + 26} {hy - 14} Z", "#7a6a8a")
    out += ellipse(CX + 4, hy, 26, 24, "#7a6a8a")
    out += path(f"M{CX - 10} {hy - 2} L{CX - 46} {hy + 6} Q{CX - 50} {hy + 18} {CX - 36} {hy + 20} L{CX - 4} {hy + 18} Z",
                "#9a8aaa")
    out += ellipse(CX - 46, hy + 6, 6, 5, OUTLINE, 2)
    out += eyes(CX - 8, hy - 8, p, YELLOW, OUTLINE, 5, 12)
    if p.fright:
        out += ellipse(CX - 30, hy + 18, 6, 5, "#5a1030", 3)
    else:
        out += path(f"M{CX - 36} {hy + 18} l4 6 l4 -6", WHITE, 2)
    out += sweat(CX + 34, hy - 30, p)
    return out


def rag_bunny(p):
    """Lopsel: a stitched rag-doll bunny with one ear up and one ear flopped."""
    b = p.bob
    out = legs(p, GROUND - 46 + b, PINK, 12, "#c96a9a", 8)
    out += ellipse(CX, GROUND - 84 + b, 32, 40, "#b89ad8")
    out += path(f"M{CX - 4} {GROUND - 118 + b} L{CX - 4} {GROUND - 50 + b}", "none", 3,
                'stroke-dasharray="6 5"')
    out += rect(CX + 6, GROUND - 100 + b, 16, 14, YELLOW, 2, 3)
    out += hands_up(p, GROUND - 108 + b, "#b89ad8", PINK, 28)
    hy = GROUND - 146 + b
    ear = -10 if p.fright else 0
    out += path(f"M{CX - 10} {hy - 20} Q{CX - 22} {hy - 80 + ear} {CX - 2} {hy - 86 + ear} Q{CX + 8} {hy - 60} {CX + 6} {hy - 20} Z",
                "#b89ad8")
    out += path(f"M{CX - 6} {hy - 28} Q{CX - 12} {hy - 66 + ear} {CX - 2} {hy - 74 + ear}", "none", 4,
                f'style="stroke:{PINK}"')
    flop = 20 if not p.fright else -30
    out += path(f"M{CX + 10} {hy - 20} Q{CX + 40} {hy - 40} {CX + 54} {hy - 10 + flop} Q{CX + 40} {hy - 14} {CX + 20} {hy - 8} Z",
                "#b89ad8")
    out += ellipse(CX, hy, 28, 26, "#b89ad8")
    # Button eyes, stitched mouth.
    out += ellipse(CX - 16, hy - 4, 6 if p.fright else 5, 6 if p.fright else 5, OUTLINE, 2)
    out += ellipse(CX + 2, hy - 4, 6 if p.fright else 5, 6 if p.fright else 5, OUTLINE, 2)
    out += line([(CX - 20, hy - 4), (CX - 12, hy - 4)], WHITE, 1.5, False)
    out += line([(CX - 2, hy - 4), (CX + 6, hy - 4)], WHITE, 1.5, False)
    out += ellipse(CX - 22, hy + 8, 4, 3, PINK, 2)
    out += mouth(CX - 10, hy + 12, p, 7)
    out += line([(CX + 20, hy + 2), (CX + 26, hy + 8)], OUTLINE, 2, False)
    out += sweat(CX + 26, hy - 40, p)
    return out


def ghost(colour, shade, accessory, height):
    """The Yousei: shy little ghosts, each with a colour and a keepsake; they float."""

    def draw(p):
        b = p.bob + [0, -3, -6, -3][p.phase]
        top = GROUND - height + b
        bottom = GROUND - 14 + b
        sway = [0, 4, 0, -4][p.phase] if not p.fright else 0
        w = 34
        tail = " ".join(f"Q{CX + w - i * 17 + 8} {bottom + (10 if i % 2 == 0 else -2)} {CX + w - (i + 1) * 17} {bottom}"
                        for i in range(4))
        body = (f"M{CX - w} {bottom} Q{CX - w - 4} {top + 20} {CX + sway} {top} Q{CX + w + 4} {top + 20} "
                f"{CX + w} {bottom} {tail} Z")
        out = f'<ellipse cx="{CX}" cy="{GROUND - 2}" rx="24" ry="5" fill="{OUTLINE}" opacity="0.35"/>'
        out += path(body, colour)
        out += path(f"M{CX + 16} {top + 16} Q{CX + 28} {top + 40} {CX + 24} {bottom - 10}", "none", 5,
                    f'style="stroke:{shade}"')
        # Little arms: covering the face while shy-walking, thrown up when startled.
        ay = top + 54
        if p.fright:
            out += ellipse(CX - 36, ay - 24, 8, 6, colour, 3)
            out += ellipse(CX + 36, ay - 24, 8, 6, colour, 3)
        hy = top + 34
        if p.fright:
            out += eyes(CX - 8, hy, p, WHITE, OUTLINE, 5, 14)
            out += mouth(CX - 8, hy + 14, p, 6)
        else:
            out += f'<path d="M{CX - 20} {hy} q5 -5 10 0 M{CX - 4} {hy} q5 -5 10 0" fill="none" stroke="{OUTLINE}" stroke-width="3.5" stroke-linecap="round"/>'
            out += f'<ellipse cx="{CX - 22}" cy="{hy + 10}" rx="5" ry="3" fill="{PINK}" opacity="0.8"/>'
            out += f'<ellipse cx="{CX + 8}" cy="{hy + 10}" rx="5" ry="3" fill="{PINK}" opacity="0.8"/>'
            out += ellipse(CX - 26, ay, 8, 6, colour, 3)
        out += accessory(top, p)
        return out

    return draw


def bow(top, p):
    return (path(f"M{CX + 4} {top + 6} l-16 -10 l0 20 Z", RED, 3) +
            path(f"M{CX + 4} {top + 6} l16 -10 l0 20 Z", RED, 3) +
            ellipse(CX + 4, top + 6, 4, 4, RED, 3))


def leaf(top, p):
    return (line([(CX, top + 2), (CX + 2, top - 12)], GREEN_DARK, 3) +
            path(f"M{CX + 2} {top - 12} Q{CX + 22} {top - 24} {CX + 26} {top - 8} Q{CX + 12} {top - 2} {CX + 2} {top - 12} Z",
                 GREEN, 3))


def candle(top, p):
    flame = YELLOW if not p.fright else ORANGE
    return (rect(CX - 6, top - 16, 12, 18, WHITE, 2, 3) +
            path(f"M{CX} {top - 16} Q{CX - 7} {top - 26} {CX} {top - 36} Q{CX + 7} {top - 26} {CX} {top - 16} Z",
                 flame, 2.5))


CHARACTERS = {
    "Torvane": scarecrow,
    "Elspar": lantern_gentleman,
    "Pellicor": bat_umbrella_lady,
    "Tubrik": mummy,
    "Kravo": witch,
    "Drumble": skeleton_drummer,
    "Zarvin": werewolf,
    "Lopsel": rag_bunny,
    "Yousei0": ghost("#e8f6ff", "#b8d6ee", bow, 150),
    "Yousei1": ghost("#d8ffe0", "#a8dcb4", leaf, 140),
    "Yousei2": ghost("#f2e0ff", "#cbb0e8", candle, 160),
}


def sheet(name, draw):
    parts, frames = [], []
    for i, frame in enumerate(FRAMES):
        p = Pose(frame)
        if frame == "attack_0" and name != "Torvane":
            p = Pose("surprised_1")
        x0 = i * FRAME_W
        shake = 3 if frame == "surprised_1" else 0
        parts.append(f'<g transform="translate({x0 + shake} 0)">'
                     f'<svg x="0" y="0" width="{FRAME_W}" height="{FRAME_H}" overflow="hidden">'
                     f'{draw(p)}</svg></g>')
        frames.append({"name": frame, "rect": [x0, 0, FRAME_W, FRAME_H], "pivot": PIVOT})
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{FRAME_W * len(FRAMES)}" '
           f'height="{FRAME_H}" viewBox="0 0 {FRAME_W * len(FRAMES)} {FRAME_H}">\n'
           + "\n".join(parts) + "\n</svg>\n")
    return svg, frames


def emote_sheet():
    size = 100
    c = size / 2
    icons = {
        "exclamation": (ellipse(c, c, 30, 36, YELLOW, 5) +
                        path(f"M{c - 6} {c - 26} L{c + 6} {c - 26} L{c + 3} {c + 8} L{c - 3} {c + 8} Z", OUTLINE, 2) +
                        f'<circle cx="{c}" cy="{c + 20}" r="6" fill="{OUTLINE}"/>'),
        "question": (ellipse(c, c, 30, 36, "#9fd8ff", 5) +
                     f'<path d="M{c - 12} {c - 12} Q{c - 12} {c - 28} {c} {c - 28} Q{c + 14} {c - 28} {c + 14} {c - 14} '
                     f'Q{c + 14} {c - 4} {c} {c + 2} L{c} {c + 8}" fill="none" stroke="{OUTLINE}" stroke-width="8" '
                     f'stroke-linecap="round"/>'
                     f'<circle cx="{c}" cy="{c + 22}" r="6" fill="{OUTLINE}"/>'),
        "surprised": (path(" ".join(
            ("M" if i == 0 else "L") + f"{f(c + (44 if i % 2 == 0 else 24) * math.cos(i * math.pi / 8))} "
            f"{f(c + (44 if i % 2 == 0 else 24) * math.sin(i * math.pi / 8))}" for i in range(16)) + " Z", ORANGE, 5) +
            path(f"M{c - 14} {c - 18} L{c - 8} {c + 6}", "none", 7) +
            path(f"M{c + 10} {c - 18} L{c + 4} {c + 6}", "none", 7) +
            f'<circle cx="{c - 9}" cy="{c + 16}" r="4" fill="{OUTLINE}"/><circle cx="{c + 3}" cy="{c + 16}" r="4" fill="{OUTLINE}"/>'),
        "silent": (path(f"M{c - 40} {c - 20} Q{c - 40} {c - 34} {c - 26} {c - 34} L{c + 26} {c - 34} "
                        f"Q{c + 40} {c - 34} {c + 40} {c - 20} L{c + 40} {c + 10} Q{c + 40} {c + 24} {c + 26} {c + 24} "
                        f"L{c - 4} {c + 24} L{c - 18} {c + 40} L{c - 16} {c + 24} L{c - 26} {c + 24} "
                        f"Q{c - 40} {c + 24} {c - 40} {c + 10} Z", WHITE, 5) +
                   "".join(f'<circle cx="{c + dx}" cy="{c - 4}" r="6" fill="{OUTLINE}"/>' for dx in (-20, 0, 20))),
    }
    parts, frames = [], []
    for i, (name, body) in enumerate(icons.items()):
        parts.append(f'<g transform="translate({i * size} 0)">{body}</g>')
        frames.append({"name": name, "rect": [i * size, 0, size, size], "pivot": [0.5, 0.5]})
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size * len(icons)}" height="{size}" '
           f'viewBox="0 0 {size * len(icons)} {size}">\n' + "\n".join(parts) + "\n</svg>\n")
    return svg, frames


def write(folder, stem, svg, frames):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"{stem}.svg"), "w") as out:
        out.write(svg)
    lines = [f'    {json.dumps(fr)}' for fr in frames]
    with open(os.path.join(folder, "sheet.json"), "w") as out:
        out.write('{\n  "image": "' + stem + '.png",\n  "pixelsPerUnit": 100,\n  "frames": [\n'
                  + ",\n".join(lines) + "\n  ]\n}\n")


def main():
    art = os.path.join(ROOT, "assets", "art")
    for name, draw in CHARACTERS.items():
        svg, frames = sheet(name, draw)
        write(os.path.join(art, "characters", name.lower()), name.lower(), svg, frames)
    svg, frames = emote_sheet()
    write(os.path.join(art, "emotes"), "emotes", svg, frames)


if __name__ == "__main__":
    main()
