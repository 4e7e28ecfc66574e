#!/usr/bin/env python3
"""Draws the achievement pictures and the medal of the achievement screen, one sprite sheet:
  python3 scripts/art/archievement_art.py
writes assets/art/archievements/archievements.svg + sheet.json. Each picture is a 160x160
badge named after its achievement ("ShyKedama"); "Unknown" stands in for a missing one and
"medal" is the cleared medal (96x120).
The pictures share the street's pens: dark outlines, flat pumpkin, violet and cream.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "art", "archievements")
CELL = 160
COLUMNS = 6

OUTLINE = "#1b1030"
ORANGE = "#ff8a1f"
ORANGE_DARK = "#d9650a"
YELLOW = "#ffd23f"
VIOLET = "#6b3fa0"
VIOLET_DARK = "#3a2456"
VIOLET_DEEP = "#241638"
VIOLET_LIGHT = "#9a6fd0"
CREAM = "#fff1c9"
WHITE = "#fffaf0"
GREEN = "#5fbf3a"
GREEN_DARK = "#3a8a24"
RED = "#e84a5a"
PINK = "#f59ac0"
TEAL = "#3fa0a0"
GREY = "#9a94a8"
BROWN = "#8a5a34"
BONE = "#efe6d2"
SKY = "#2e3f7a"


def p(d, fill, width=5, extra=""):
    return (f'<path d="{d}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" '
            f'stroke-linejoin="round" stroke-linecap="round" {extra}/>')


def c(x, y, r, fill, width=5, extra=""):
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="{fill}" stroke="{OUTLINE}" stroke-width="{width}" {extra}/>'


def e(x, y, rx, ry, fill, width=5, extra=""):
    return (f'<ellipse cx="{x}" cy="{y}" rx="{rx}" ry="{ry}" fill="{fill}" stroke="{OUTLINE}" '
            f'stroke-width="{width}" {extra}/>')


def line(d, colour=OUTLINE, width=5):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def g(body, x=0, y=0, scale=1.0, rotate=0):
    return f'<g transform="translate({x} {y}) rotate({rotate}) scale({scale})">{body}</g>'


def badge(face=VIOLET_DARK, glow=None):
    """The round-cornered plate every picture sits on."""
    body = (f'<rect x="6" y="10" width="148" height="146" rx="30" fill="{OUTLINE}"/>'
            f'<rect x="6" y="6" width="148" height="146" rx="30" fill="{face}" stroke="{OUTLINE}" '
            f'stroke-width="5"/>'
            f'<rect x="14" y="14" width="132" height="130" rx="24" fill="none" stroke="{ORANGE}" '
            f'stroke-width="3" opacity="0.55"/>')
    if glow:
        body += f'<circle cx="80" cy="74" r="52" fill="{glow}" opacity="0.35"/>'
    return body


def candy(x, y, colour=ORANGE, scale=1.0, rotate=0):
    """A wrapped sweet, 40 wide at scale 1."""
    return g(p("M-20 0 L-11 -9 L-11 9 Z M20 0 L11 -9 L11 9 Z", YELLOW, 3)
             + e(0, 0, 12, 10, colour, 3)
             + line("M-4 -8 Q2 0 -4 8", "#ffe0a0", 3), x, y, scale, rotate)


def star(x, y, r, fill=YELLOW, width=3):
    pts = []
    import math
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = -math.pi / 2 + i * math.pi / 5
        pts.append(f"{x + rr * math.cos(a):.1f} {y + rr * math.sin(a):.1f}")
    return p("M" + " L".join(pts) + " Z", fill, width)


def rank_stars(count):
    """One to four little stars under a ranked picture."""
    gap = 22
    start = 80 - gap * (count - 1) / 2
    return "".join(star(start + i * gap, 136, 9) for i in range(count))


def karakasa(accessory="", canopy=VIOLET, tongue=RED):
    """The umbrella ghost: a closed paper umbrella with one eye, a long tongue and one leg."""
    body = (p("M80 22 L122 100 Q80 112 38 100 Z", canopy)
            + line("M80 24 L66 102 M80 24 L94 102", OUTLINE, 3)
            + p("M80 22 L80 12", "none", 4)
            + e(80, 64, 13, 15, WHITE, 4) + c(80, 67, 6, OUTLINE, 0)
            + p("M76 90 Q80 108 88 104 Q92 96 86 90 Z", tongue, 3)
            + p("M80 106 L80 122", "none", 6)
            + p("M70 122 H90 V128 H70 Z", BROWN, 3))
    return body + accessory


def ranked(count, accessory, canopy):
    pile = candy(44, 118, PINK, 0.8, -15) + candy(116, 120, ORANGE, 0.8, 15)
    return badge(glow=YELLOW if count == 4 else None) + pile + karakasa(accessory, canopy) \
        + rank_stars(count)


def yousei_class():
    wings = (p("M42 70 Q14 40 22 84 Q30 96 44 84 Z", "#bfe8ff", 3)
             + p("M118 70 Q146 40 138 84 Q130 96 116 84 Z", "#bfe8ff", 3))
    return ranked(1, wings, "#8fd0a0")


def karakasa_class():
    return ranked(2, "", VIOLET)


def oni_class():
    horns = (p("M62 52 L56 30 L70 46 Z", YELLOW, 3) + p("M98 52 L104 30 L90 46 Z", YELLOW, 3)
             + p("M126 60 L136 104 L128 106 L120 62 Z", BROWN, 3))
    return ranked(3, horns, RED)


def idol_class():
    extra = (star(80, 14, 12) + p("M118 86 L134 70", "none", 5) + c(136, 66, 7, GREY, 3)
             + p("M58 44 Q50 36 46 46 Q50 52 58 48 Z", PINK, 3)
             + p("M58 44 Q66 36 70 46 Q66 52 58 48 Z", PINK, 3))
    return ranked(4, extra, "#f07ab0")


def full_nanoka():
    bucket = (p("M42 78 Q40 132 80 134 Q120 132 118 78 Z", ORANGE)
              + line("M60 80 Q56 110 62 130 M100 80 Q104 110 98 130", ORANGE_DARK, 4)
              + p("M54 96 L64 88 L70 98 Z M106 96 L96 88 L90 98 Z", OUTLINE, 2)
              + p("M64 114 Q80 124 96 114 L90 118 L80 114 L70 118 Z", OUTLINE, 2)
              + line("M44 80 Q80 28 116 80", OUTLINE, 4))
    pile = (candy(60, 74, PINK, 0.9, -20) + candy(98, 72, "#7ad0f0", 0.9, 25)
            + candy(80, 60, YELLOW, 1.0, 0) + candy(74, 44, GREEN, 0.8, 40))
    ears = p("M28 40 L36 18 L48 36 Z", OUTLINE, 3) + p("M132 40 L124 18 L112 36 Z", OUTLINE, 3)
    return badge(glow=ORANGE) + ears + pile + bucket


def shy_kedama():
    import math
    pts = []
    for i in range(28):
        r = 46 if i % 2 == 0 else 38
        a = i * 2 * math.pi / 28
        pts.append(f"{80 + r * math.cos(a):.1f} {78 + r * math.sin(a):.1f}")
    fluff = p("M" + " L".join(pts) + " Z", "#f3e3ff", 4)
    face = (line("M62 74 Q68 68 74 74 M86 74 Q92 68 98 74", OUTLINE, 4)
            + e(58, 88, 7, 4, PINK, 0) + e(102, 88, 7, 4, PINK, 0)
            + line("M76 92 Q80 95 84 92", OUTLINE, 3))
    feet = e(66, 126, 9, 5, ORANGE, 3) + e(94, 126, 9, 5, ORANGE, 3)
    sweat = p("M122 44 Q128 54 122 58 Q116 54 122 44 Z", "#9fd8ff", 3)
    return badge() + feet + fluff + face + sweat


def eternally_castrel_nosferatu():
    moon = c(120, 40, 20, CREAM, 4) + c(128, 34, 16, VIOLET_DARK, 0)
    canopy = p("M26 76 Q80 18 134 76 Q122 68 112 78 Q102 66 92 78 Q80 66 68 78 Q58 66 48 78 "
               "Q38 68 26 76 Z", VIOLET)
    ribs = line("M80 34 L68 76 M80 34 L92 76 M80 34 L48 76 M80 34 L112 76", VIOLET_LIGHT, 3)
    handle = p("M80 78 V124 Q80 134 70 132", "none", 6)
    bats = (p("M30 110 Q40 100 46 110 Q52 102 58 110 Q52 112 46 118 Q40 112 30 110 Z", OUTLINE, 2)
            + p("M104 120 Q112 112 118 120 Q124 112 132 120 Q124 122 118 128 Q112 122 104 120 Z",
                OUTLINE, 2))
    return badge(glow=PINK) + moon + canopy + ribs + handle + bats


def urameshiya():
    ghost = (p("M48 120 Q44 52 80 40 Q116 52 112 120 Q104 112 96 122 Q88 112 80 122 Q72 112 64 "
               "122 Q56 112 48 120 Z", WHITE)
             + e(68, 74, 5, 7, OUTLINE, 0) + e(92, 74, 5, 7, OUTLINE, 0)
             + e(80, 94, 7, 5, VIOLET_DARK, 0)
             + p("M50 84 Q34 82 32 96 L40 98 Q40 90 50 92 Z", WHITE, 4)
             + p("M110 84 Q126 82 128 96 L120 98 Q120 90 110 92 Z", WHITE, 4))
    flame = p("M124 56 Q140 38 130 20 Q124 34 116 36 Q108 48 124 56 Z", "#7ad0f0", 3)
    return badge(face=SKY) + flame + ghost


def borrowed_candies():
    sack = (p("M42 60 Q36 120 70 124 Q108 126 110 70 Q100 50 76 52 Q54 50 42 60 Z", "#c9a46a")
            + p("M56 54 Q76 40 96 54", "none", 5)
            + line("M50 76 L104 92 M46 98 L100 112", BONE, 6)
            + p("M92 104 L104 116 L96 120 L86 110 Z", VIOLET_DARK, 3))
    falling = (candy(120, 112, PINK, 0.8, 30) + candy(128, 136, YELLOW, 0.7, -20)
               + candy(108, 138, ORANGE, 0.6, 60))
    return badge() + sack + falling


def pro_raccoon_identifier():
    face = (e(80, 84, 44, 38, BROWN)
            + p("M46 64 L40 40 L62 54 Z", BROWN, 4) + p("M114 64 L120 40 L98 54 Z", BROWN, 4)
            + e(64, 82, 14, 11, OUTLINE, 0) + e(96, 82, 14, 11, OUTLINE, 0)
            + c(66, 81, 4, WHITE, 0) + c(98, 81, 4, WHITE, 0)
            + e(80, 102, 16, 12, CREAM, 3) + e(80, 96, 5, 4, OUTLINE, 0))
    leaf = p("M70 44 Q80 18 98 30 Q92 44 70 44 Z", GREEN, 3) + line("M72 42 Q84 34 94 32", GREEN_DARK, 2)
    glass = c(118, 116, 16, "#bfe8ff", 5, 'fill-opacity="0.6"') + p("M106 128 L92 142", "none", 7)
    return badge() + face + leaf + glass


def delivery_complete():
    bag = (p("M34 68 H114 Q122 68 122 78 V122 Q122 130 114 130 H34 Q26 130 26 122 V78 Q26 68 "
             "34 68 Z", "#c98a4a")
           + p("M26 80 Q74 104 122 80", "none", 4)
           + line("M44 68 Q74 22 104 68", OUTLINE, 5))
    wings = (p("M118 54 Q150 30 146 66 Q138 74 124 66 Z", "#e8d8a8", 3)
             + p("M118 62 Q146 80 134 96 Q124 92 120 72 Z", "#d8c088", 3))
    tick = c(76, 110, 18, GREEN, 4) + line("M66 110 L74 118 L88 102", WHITE, 5)
    return badge() + wings + bag + tick


def hobgoblin_mouth(big=False):
    r = 50 if big else 44
    return (e(80, 84, r, r - 4, GREEN)
            + p("M44 80 Q80 132 116 80 Q80 96 44 80 Z", "#7a1030", 4)
            + p("M52 84 L58 94 L64 86 Z M96 86 L102 94 L108 84 Z", WHITE, 2)
            + c(64, 60, 7, WHITE, 3) + c(96, 60, 7, WHITE, 3)
            + c(65, 61, 3, OUTLINE, 0) + c(97, 61, 3, OUTLINE, 0))


def down_the_hatch():
    return badge() + hobgoblin_mouth() + candy(80, 30, PINK, 1.0, 90) \
        + line("M70 10 L72 20 M90 10 L88 20", CREAM, 3)


def yum_yum_yummy():
    tools = (p("M26 120 L44 60", "none", 5) + line("M38 60 L40 50 M44 60 L46 48 M50 62 L52 50", GREY, 4)
             + p("M134 120 L118 60 Q124 48 130 60 Z", GREY, 4))
    tongue = p("M98 98 Q112 104 108 114 Q98 116 94 104 Z", PINK, 3)
    return badge(glow=GREEN) + hobgoblin_mouth() + tongue + tools


def victory_of_the_hargrim_alliance():
    pole = p("M40 132 V24", "none", 6)
    flag = (p("M42 26 Q82 16 122 30 Q112 46 122 62 Q82 50 42 60 Z", GREEN)
            + candy(82, 42, ORANGE, 0.9, 0))
    heads = "".join(e(x, 112, 16, 14, GREEN, 4) + c(x - 5, 108, 3, OUTLINE, 0)
                    + c(x + 5, 108, 3, OUTLINE, 0) + line(f"M{x - 6} 118 Q{x} 124 {x + 6} 118", OUTLINE, 3)
                    for x in (66, 94, 122))
    return badge(glow=YELLOW) + pole + flag + heads


def oni_for_umbrella_youkai():
    hand = (p("M106 44 Q120 30 134 40 L138 70 Q130 80 116 74 L108 60 Z", "#f2c9a0", 4)
            + line("M114 48 L126 40 M118 56 L132 50", OUTLINE, 3))
    motion = line("M20 60 H36 M16 76 H32 M22 92 H36", CREAM, 4)
    return badge() + motion + g(karakasa("", "#f0a040"), -8, 6, 0.9, -12) + hand


def im_your_destruction():
    burst = star(96, 76, 40, YELLOW, 4) + star(96, 76, 22, ORANGE, 3)
    rake = (p("M24 138 L92 60", "none", 7) + line("M24 138 L92 60", BROWN, 3)
            + p("M76 50 L112 82", "none", 6) + line("M82 56 L74 64 M90 62 L82 70 M98 70 L90 78 "
                                                   "M106 76 L98 84", OUTLINE, 5))
    flying = candy(132, 34, PINK, 0.7, 40) + candy(136, 122, YELLOW, 0.7, -30) + candy(40, 34, ORANGE, 0.6, 10)
    return badge(face="#4a1a30") + burst + rake + flying


def mouse(x, y, flip=False):
    s = -1 if flip else 1
    body = (e(0, 0, 18, 11, GREY, 4) + c(-14, -8, 6, PINK, 3) + c(-16, -2, 2.5, OUTLINE, 0)
            + line("M16 2 Q30 6 30 -6", PINK, 3) + line("M-6 10 L-8 16 M6 10 L8 16", OUTLINE, 3)
            + p("M-8 -10 L4 -12 L2 -6 Z", RED, 2))
    return f'<g transform="translate({x} {y}) scale({s} 1)">{body}</g>'


def tiny_little_workers():
    carried = candy(80, 62, PINK, 1.3, 0)
    return badge() + carried + mouse(50, 96) + mouse(110, 96, True) \
        + line("M58 86 L70 70 M102 86 L90 70", OUTLINE, 4) + line("M24 124 H136", VIOLET_LIGHT, 3)


def you_did_a_good_job():
    hat = (p("M30 118 Q80 132 130 118 Q116 108 102 108 L88 24 Q84 18 78 24 L58 108 Q44 108 30 118 Z",
             GREY)
           + p("M60 100 Q80 106 100 100 L98 92 Q80 98 62 92 Z", VIOLET, 3)
           + p("M74 60 L86 56 L84 66 Z", "#b0a0c0", 2))
    peeking = c(100, 110, 9, GREY, 3) + c(96, 100, 5, PINK, 2) + c(98, 110, 2, OUTLINE, 0)
    sparkles = star(124, 40, 11) + star(36, 54, 8) + star(132, 78, 6)
    return badge(glow=YELLOW) + hat + peeking + sparkles


def be_quiet():
    pumpkin = (e(80, 84, 48, 40, ORANGE)
               + line("M60 48 Q50 84 60 120 M100 48 Q110 84 100 120", ORANGE_DARK, 4)
               + p("M74 46 Q72 32 84 28 L86 34 Q80 36 82 46 Z", GREEN, 3)
               + p("M56 70 L68 62 L72 74 Z M104 70 L92 62 L88 74 Z", OUTLINE, 2)
               + line("M58 100 H102", OUTLINE, 5)
               + line("M64 96 V104 M72 96 V104 M80 96 V104 M88 96 V104 M96 96 V104", OUTLINE, 3))
    finger = p("M76 132 V88 Q80 82 84 88 V132 Z", "#f2c9a0", 4)
    hush = line("M122 40 Q134 48 122 56 M130 32 Q148 48 130 64", CREAM, 4)
    return badge(face=SKY) + pumpkin + finger + hush


def cannonball_hit(x, y):
    return (star(x, y, 26, "#ffe27a", 4) + c(x + 14, y + 14, 14, "#3a3448", 4)
            + c(x + 10, y + 10, 4, "#8a849a", 0))


def jiangshi_extermination():
    hat = (p("M36 66 Q80 44 124 66 L116 74 Q80 62 44 74 Z", "#2f5f6f")
           + p("M56 58 Q80 20 104 58 Z", "#2f5f6f")
           + c(80, 32, 6, RED, 3))
    charm = (p("M68 66 H92 V128 H68 Z", YELLOW, 4)
             + line("M74 78 H86 M80 72 V96 M72 104 Q80 96 88 104 M74 116 H86", RED, 3))
    return badge() + hat + charm + cannonball_hit(118, 110)


def miko_extermination():
    wand = p("M54 136 L90 40", "none", 7) + line("M54 136 L90 40", BROWN, 3)
    paper = (p("M90 40 L106 48 L96 58 L112 66 L100 76 L112 86", "none", 6)
             + line("M90 40 L106 48 L96 58 L112 66 L100 76 L112 86", WHITE, 3)
             + p("M86 40 L72 50 L82 60 L68 70 L80 80 L66 90", "none", 6)
             + line("M86 40 L72 50 L82 60 L68 70 L80 80 L66 90", WHITE, 3))
    bow = p("M40 40 Q30 30 24 44 Q30 52 40 46 Z", RED, 3) + p("M40 40 Q50 30 56 44 Q50 52 40 46 Z", RED, 3)
    return badge(face="#4a1a30") + bow + wand + paper + cannonball_hit(116, 110)


def more_more_more_more():
    belly = e(80, 96, 56, 44, GREEN) + e(80, 104, 34, 24, "#8ad06a", 3) \
        + c(66, 70, 6, WHITE, 3) + c(94, 70, 6, WHITE, 3) \
        + line("M70 84 Q80 92 90 84", OUTLINE, 4)
    tower = (candy(80, 44, PINK, 0.8, 0) + candy(80, 30, YELLOW, 0.8, 0)
             + candy(80, 16, "#7ad0f0", 0.8, 0))
    arrows = (p("M20 80 L30 64 L40 80 H34 V100 H26 V80 Z", YELLOW, 3)
              + p("M120 80 L130 64 L140 80 H134 V100 H126 V80 Z", YELLOW, 3))
    return badge(glow=GREEN) + belly + tower + arrows


PICTURES = [
    ("YouseiClassKarakasa", yousei_class),
    ("KarakasaClassKarakasa", karakasa_class),
    ("OniClassKarakasa", oni_class),
    ("IdolClassKarakasa", idol_class),
    ("FullNanoka", full_nanoka),
    ("ShyKedama", shy_kedama),
    ("EternallyCastrelNosferatu", eternally_castrel_nosferatu),
    ("Urameshiya", urameshiya),
    ("BorrowedCandies", borrowed_candies),
    ("ProRaccoonIdentifier", pro_raccoon_identifier),
    ("DeliveryComplete", delivery_complete),
    ("DownTheHatch", down_the_hatch),
    ("YumYumYummy", yum_yum_yummy),
    ("VictoryOfTheHargrimAlliance", victory_of_the_hargrim_alliance),
    ("OniForUmbrellaYoukai", oni_for_umbrella_youkai),
    ("ImYourDestruction", im_your_destruction),
    ("TinyLittleWorkers", tiny_little_workers),
    ("YouDidAGoodJob", you_did_a_good_job),
    ("BeQuiet", be_quiet),
    ("JiangshiExtermination", jiangshi_extermination),
    ("MikoExtermination", miko_extermination),
    ("MoreMoreMoreMore", more_more_more_more),
    ("Unknown", lambda: unknown()),
]


def unknown():
    """The picture a row shows when its achievement has none of its own."""
    mark = (p("M58 62 Q58 36 80 36 Q104 36 104 60 Q104 76 86 82 V96 H74 V76 Q90 72 90 60 "
              "Q90 50 80 50 Q72 50 72 62 Z", CREAM, 4) + c(80, 116, 9, CREAM, 4))
    return badge() + mark


def medal():
    """The cleared medal: a gold coin with a star on a violet and orange ribbon."""
    ribbon = (p("M30 4 L48 52 L36 60 L14 10 Z", VIOLET, 4) + p("M66 4 L48 52 L60 60 L82 10 Z", ORANGE, 4))
    coin = (c(48, 78, 34, "#e0a020", 5) + c(48, 78, 26, YELLOW, 3) + star(48, 78, 17, "#fff0a0", 3)
            + line("M30 62 Q38 54 48 54", WHITE, 4))
    return ribbon + coin


def main():
    parts, frames = [], []
    for i, (name, draw) in enumerate(PICTURES):
        x, y = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
        parts.append(f'<g transform="translate({x} {y})">{draw()}</g>')
        frames.append({"name": name, "rect": [x, y, CELL, CELL], "pivot": [0.5, 0.5]})
    mx, my = (len(PICTURES) % COLUMNS) * CELL, (len(PICTURES) // COLUMNS) * CELL
    parts.append(f'<g transform="translate({mx} {my})">{medal()}</g>')
    frames.append({"name": "medal", "rect": [mx, my, 96, 120], "pivot": [0.5, 0.5]})
    rows = (len(PICTURES) + 1 + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * CELL
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "archievements.svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                f'viewBox="0 0 {width} {height}">\n' + "\n".join(parts) + "\n</svg>\n")
    with open(os.path.join(OUT, "sheet.json"), "w") as f:
        json.dump({"image": "archievements.png", "pixelsPerUnit": 100, "frames": frames}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
