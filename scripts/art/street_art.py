#!/usr/bin/env python3
"""Draws the street's backgrounds and trees. Every scrolling layer wraps: whatever leaves its
right edge comes back at its left, so two copies side by side join without a seam.
  python3 scripts/art/street_art.py
writes assets/art/street/*.svg and assets/art/trees/trees.svg + sheet.json.
"""

import json
import math
import os
import random

OUTLINE = "#1b1030"
BARK = "#1a1226"
BARK_RIM = "#3d2b57"
MOONLIT = "#6a5a9a"
WINDOW = "#ffd27a"

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def wrapped(w, x, draw):
    """Draws a shape at x and again one width to either side, so it wraps at the edges."""
    return "".join(draw(x + dx) for dx in (-w, 0, w))


def ridge(w, base, waves, samples=120):
    """A closed hill outline: base height plus whole-period sine waves, so it tiles."""
    pts = []
    for i in range(samples + 1):
        x = w * i / samples
        y = base + sum(a * math.sin(2 * math.pi * (k * x / w) + ph) for k, a, ph in waves)
        pts.append(f"{fmt(x)},{fmt(y)}")
    return "M" + " L".join(pts)


def sky():
    w, h = 1920, 1200
    rng = random.Random(7)
    stars = ""
    for _ in range(90):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h * 0.7), rng.choice((1.2, 1.6, 2.2, 3))
        stars += wrapped(w, x, lambda xx: f'<circle cx="{fmt(xx)}" cy="{fmt(y)}" r="{r}"/>')
    sparkles = ""
    for _ in range(8):
        x, y = rng.uniform(0, w), rng.uniform(40, h * 0.5)
        sparkles += wrapped(w, x, lambda xx: (
            f'<path d="M{fmt(xx)} {fmt(y - 9)} Q{fmt(xx + 1.5)} {fmt(y - 1.5)} {fmt(xx + 9)} {fmt(y)} '
            f'Q{fmt(xx + 1.5)} {fmt(y + 1.5)} {fmt(xx)} {fmt(y + 9)} Q{fmt(xx - 1.5)} {fmt(y + 1.5)} '
            f'{fmt(xx - 9)} {fmt(y)} Q{fmt(xx - 1.5)} {fmt(y - 1.5)} {fmt(xx)} {fmt(y - 9)} Z"/>'))
    body = (
        '<defs><linearGradient id="night" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#0e0a24"/><stop offset="0.45" stop-color="#231a4a"/>'
        '<stop offset="0.8" stop-color="#4a2f6e"/><stop offset="1" stop-color="#7a4a7e"/>'
        '</linearGradient></defs>'
        f'<rect width="{w}" height="{h}" fill="url(#night)"/>'
        f'<g fill="#fff6d8" opacity="0.8">{stars}</g><g fill="#fff6d8">{sparkles}</g>')
    return w, h, body


def hills():
    w, h = 2400, 500
    far = ridge(w, 250, [(1, 40, 0.3), (3, 22, 1.1), (7, 8, 2.0)])
    near = ridge(w, 340, [(2, 36, 2.2), (5, 14, 0.4), (11, 5, 1.3)])
    rng = random.Random(3)
    trees = ""
    for i in range(14):
        x = (i + rng.uniform(0.1, 0.9)) * w / 14
        y = 340 + 36 * math.sin(2 * math.pi * 2 * x / w + 2.2) + 14 * math.sin(
            2 * math.pi * 5 * x / w + 0.4) + 5 * math.sin(2 * math.pi * 11 * x / w + 1.3)
        s = rng.uniform(0.7, 1.2)
        trees += wrapped(w, x, lambda xx: (
            f'<path d="M{fmt(xx - 3 * s)} {fmt(y + 4)} L{fmt(xx - 2 * s)} {fmt(y - 40 * s)} '
            f'L{fmt(xx - 14 * s)} {fmt(y - 56 * s)} M{fmt(xx - 2 * s)} {fmt(y - 34 * s)} '
            f'L{fmt(xx + 12 * s)} {fmt(y - 52 * s)} M{fmt(xx + 2 * s)} {fmt(y - 20 * s)} '
            f'L{fmt(xx + 16 * s)} {fmt(y - 30 * s)}" fill="none" stroke="#2a1d48" '
            f'stroke-width="{fmt(4 * s)}" stroke-linecap="round"/>'))
    # A crooked manor on the far ridge, windows lit.
    mx = 1500
    my = 250 + 40 * math.sin(2 * math.pi * mx / w + 0.3) + 22 * math.sin(
        2 * math.pi * 3 * mx / w + 1.1) + 8 * math.sin(2 * math.pi * 7 * mx / w + 2.0)
    manor = (f'<path d="M{mx - 60} {fmt(my + 10)} L{mx - 60} {fmt(my - 50)} L{mx - 75} {fmt(my - 50)} '
             f'L{mx - 40} {fmt(my - 95)} L{mx - 5} {fmt(my - 50)} L{mx + 10} {fmt(my - 50)} '
             f'L{mx + 10} {fmt(my - 110)} L{mx + 30} {fmt(my - 150)} L{mx + 50} {fmt(my - 110)} '
             f'L{mx + 50} {fmt(my - 40)} L{mx + 70} {fmt(my - 40)} L{mx + 70} {fmt(my + 10)} Z" '
             f'fill="#1f1540"/>'
             f'<g fill="{WINDOW}" opacity="0.85"><rect x="{mx - 45}" y="{fmt(my - 40)}" width="9" '
             f'height="13"/><rect x="{mx + 24}" y="{fmt(my - 95)}" width="10" height="14"/>'
             f'<rect x="{mx + 24}" y="{fmt(my - 60)}" width="10" height="14"/></g>')
    body = (f'<path d="{far} L{w},{h} L0,{h} Z" fill="#2c2056"/>'
            f'<path d="{far}" fill="none" stroke="{MOONLIT}" stroke-width="3" opacity="0.6"/>'
            f'{manor}'
            f'<path d="{near} L{w},{h} L0,{h} Z" fill="#221848"/>'
            f'<path d="{near}" fill="none" stroke="{MOONLIT}" stroke-width="3" opacity="0.5"/>'
            f'{trees}')
    return w, h, body


def clouds():
    w, h = 2400, 300
    rng = random.Random(11)
    out = ""
    for i in range(6):
        x = (i + rng.uniform(0.1, 0.6)) * w / 6
        y = rng.uniform(90, 210)
        s = rng.uniform(0.8, 1.3)

        def cloud(xx, y=y, s=s):
            bumps = [(-90, 10, 50), (-40, -18, 62), (25, -8, 56), (80, 12, 44)]
            d = "".join(f'<ellipse cx="{fmt(xx + bx * s)}" cy="{fmt(y + by * s)}" '
                        f'rx="{fmt(br * s * 1.2)}" ry="{fmt(br * s * 0.62)}"/>'
                        for bx, by, br in bumps)
            rim = (f'<path d="M{fmt(xx - 120 * s)} {fmt(y + 4 * s)} Q{fmt(xx - 70 * s)} '
                   f'{fmt(y - 42 * s)} {fmt(xx)} {fmt(y - 48 * s)}" fill="none" stroke="#b8a8e0" '
                   f'stroke-width="5" stroke-linecap="round" opacity="0.55"/>')
            return f'<g fill="#3d2f6e" opacity="0.75">{d}</g>{rim}'

        out += wrapped(w, x, cloud)
    return w, h, out


def houses():
    w, h = 2400, 600
    rng = random.Random(5)
    out = ""
    x = 0
    base = 560
    palette = ["#2b1f4f", "#33245c", "#281c48"]
    while x < w - 120:
        hw = rng.choice((220, 260, 300))
        if x + hw > w - 40:
            hw = w - 40 - x
            if hw < 160:
                break
        hh = rng.uniform(200, 300)
        roof = rng.uniform(90, 140)
        fill = rng.choice(palette)
        left, right, top = x + 20, x + hw - 20, base - hh
        out += (f'<path d="M{fmt(left)} {base} L{fmt(left)} {fmt(top)} L{fmt(left - 14)} {fmt(top)} '
                f'L{fmt((left + right) / 2)} {fmt(top - roof)} L{fmt(right + 14)} {fmt(top)} '
                f'L{fmt(right)} {fmt(top)} L{fmt(right)} {base} Z" fill="{fill}" stroke="{OUTLINE}" '
                f'stroke-width="5" stroke-linejoin="round"/>')
        out += (f'<path d="M{fmt(left - 14)} {fmt(top)} L{fmt((left + right) / 2)} {fmt(top - roof)} '
                f'L{fmt(right + 14)} {fmt(top)}" fill="none" stroke="{MOONLIT}" stroke-width="3"/>')
        # Chimney, round attic window, two lit windows and a door.
        cx = right - 40
        out += (f'<rect x="{fmt(cx)}" y="{fmt(top - roof * 0.7)}" width="22" height="{fmt(roof * 0.5)}" '
                f'fill="{fill}" stroke="{OUTLINE}" stroke-width="4"/>')
        mid = (left + right) / 2
        out += (f'<circle cx="{fmt(mid)}" cy="{fmt(top - roof * 0.35)}" r="14" fill="{WINDOW}" '
                f'stroke="{OUTLINE}" stroke-width="4"/>')
        for wx in (left + 25, right - 65):
            lit = rng.random() < 0.75
            out += (f'<rect x="{fmt(wx)}" y="{fmt(top + 40)}" width="40" height="52" rx="4" '
                    f'fill="{WINDOW if lit else "#16102c"}" stroke="{OUTLINE}" stroke-width="4"/>'
                    f'<path d="M{fmt(wx + 20)} {fmt(top + 40)} v52 M{fmt(wx)} {fmt(top + 66)} h40" '
                    f'stroke="{OUTLINE}" stroke-width="3"/>')
        out += (f'<rect x="{fmt(mid - 20)}" y="{base - 80}" width="40" height="80" rx="6" '
                f'fill="#1a1030" stroke="{OUTLINE}" stroke-width="4"/>')
        # A carved pumpkin on the step.
        px = mid + 38
        out += (f'<ellipse cx="{fmt(px)}" cy="{base - 14}" rx="17" ry="14" fill="#ff8a1f" '
                f'stroke="{OUTLINE}" stroke-width="4"/><path d="M{fmt(px - 8)} {base - 18} l4 -5 l4 5 Z '
                f'M{fmt(px + 1)} {base - 18} l4 -5 l4 5 Z M{fmt(px - 8)} {base - 9} q8 6 16 0" '
                f'fill="#ffe27a" stroke="#ffe27a" stroke-width="1.5"/>')
        x += hw
    # Iron fence along the front, pickets on a fixed pitch that divides the width.
    pitch = 40
    fence = f'<path d="M0 {base - 48} H{w} M0 {base - 14} H{w}" stroke="{OUTLINE}" stroke-width="6"/>'
    for i in range(w // pitch):
        px = i * pitch + pitch / 2
        fence += (f'<path d="M{fmt(px)} {base + 40} V{base - 70} M{fmt(px - 6)} {base - 62} '
                  f'L{fmt(px)} {base - 76} L{fmt(px + 6)} {base - 62}" fill="none" stroke="{OUTLINE}" '
                  f'stroke-width="6" stroke-linejoin="round"/>')
    return w, h, out + fence


def sidewalk():
    w, h = 400, 120
    slabs = "".join(f'<path d="M{x} 18 V108" stroke="#2e2450" stroke-width="4"/>'
                    for x in (0, 100, 200, 300, 400))
    cracks = ('<path d="M140 40 l14 16 l-6 18 M262 70 l20 8" fill="none" stroke="#2e2450" '
              'stroke-width="3" stroke-linecap="round"/>')
    body = (f'<rect y="0" width="{w}" height="20" fill="#6a5f96"/>'
            f'<rect y="18" width="{w}" height="90" fill="#4e4478"/>'
            f'<path d="M0 20 H{w}" stroke="#8a80b8" stroke-width="4"/>'
            f'{slabs}{cracks}'
            f'<rect y="104" width="{w}" height="16" fill="#2a2146"/>'
            f'<path d="M0 106 H{w}" stroke="{OUTLINE}" stroke-width="5"/>')
    return w, h, body


def road():
    w, h = 400, 200
    rng = random.Random(2)
    grit = "".join(f'<circle cx="{fmt(rng.uniform(0, w))}" cy="{fmt(rng.uniform(20, h))}" '
                   f'r="{fmt(rng.uniform(1, 2.5))}"/>' for _ in range(40))
    body = (f'<rect width="{w}" height="{h}" fill="#231c3c"/>'
            f'<rect width="{w}" height="14" fill="#1a1430"/>'
            f'<g fill="#2f2750">{grit}</g>'
            f'<path d="M40 100 H160 M240 100 H360" stroke="#ffd23f" stroke-width="10" '
            f'stroke-linecap="round" opacity="0.85"/>')
    return w, h, body


def tree(kind):
    """One tree in a 500x900 cell, trunk base centred at (250, 890). The trunk stays at least
    120 px (1.2 units) wide over the bottom 1.6 units, wider than the player's body."""
    out = ""
    if kind == 0:  # old oak: thick trunk, wide bare crown
        trunk = ("M170 890 C185 760 180 650 190 560 C150 520 100 500 60 440 C110 470 150 480 "
                 "195 500 C190 420 170 360 130 300 C180 340 215 400 230 470 C240 380 250 300 "
                 "240 210 C275 290 285 380 275 470 C310 400 350 350 410 320 C370 380 320 440 "
                 "305 520 C350 500 400 500 450 470 C410 530 350 560 310 580 C320 680 320 780 "
                 "335 890 Z")
        hole = '<ellipse cx="262" cy="700" rx="22" ry="32" fill="#0d0914" stroke="#3d2b57" stroke-width="5"/>'
        twigs = ("M130 300 C115 270 110 250 95 230 M240 210 C245 180 260 160 280 145 "
                 "M410 320 C440 305 460 300 480 285 M60 440 C40 425 30 410 20 390 "
                 "M450 470 C470 465 485 455 495 440")
    elif kind == 1:  # crooked tree leaning over the road
        trunk = ("M175 890 C190 780 200 700 230 620 C250 560 240 500 200 450 C160 410 130 360 "
                 "140 300 C160 350 190 380 230 400 C230 330 260 270 320 230 C300 290 290 350 "
                 "300 410 C340 380 390 370 440 380 C390 400 340 430 310 480 C330 560 320 640 "
                 "320 720 C318 780 322 840 330 890 Z")
        hole = ('<path d="M240 620 q20 -30 40 0 q-20 20 -40 0 Z" fill="#0d0914" stroke="#3d2b57" '
                'stroke-width="4"/>')
        twigs = ("M140 300 C120 270 125 240 110 215 M320 230 C340 200 365 190 385 170 "
                 "M440 380 C465 375 480 365 495 350")
    else:  # tall thin-crowned tree with a spooky face in the bark
        trunk = ("M172 890 C180 800 185 700 195 600 C200 520 190 440 170 360 C150 300 120 250 "
                 "90 220 C140 240 180 280 205 330 C205 250 220 170 250 100 C270 170 280 250 "
                 "285 330 C310 270 350 230 400 210 C360 260 320 310 300 380 C290 460 300 560 "
                 "310 660 C316 740 320 820 332 890 Z")
        hole = ('<path d="M215 560 l18 -14 l14 16 Z M265 548 l18 14 l-20 10 Z" fill="#ffb04d" '
                'opacity="0.9"/><path d="M222 610 q30 22 58 -4 q-6 26 -30 28 q-22 -2 -28 -24 Z" '
                'fill="#0d0914" stroke="#3d2b57" stroke-width="4"/>')
        twigs = ("M90 220 C70 200 60 185 45 165 M250 100 C245 70 255 45 270 25 "
                 "M400 210 C425 200 440 185 455 165")
    out += (f'<path d="{trunk}" fill="{BARK}" stroke="{OUTLINE}" stroke-width="8" '
            f'stroke-linejoin="round"/>'
            f'<path d="{twigs}" fill="none" stroke="{OUTLINE}" stroke-width="12" stroke-linecap="round"/>'
            f'<path d="{twigs}" fill="none" stroke="{BARK}" stroke-width="6" stroke-linecap="round"/>'
            # Moonlight catching the left edge, bark grooves and roots.
            f'<path d="M182 885 C196 770 192 660 200 570" fill="none" stroke="{MOONLIT}" '
            f'stroke-width="6" stroke-linecap="round" opacity="0.8"/>'
            f'<path d="M230 860 q8 -60 -2 -120 M290 840 q-6 -50 4 -100 M250 780 q6 -30 0 -60" '
            f'fill="none" stroke="{BARK_RIM}" stroke-width="5" stroke-linecap="round"/>'
            f'{hole}'
            f'<path d="M150 892 q20 -22 40 -18 M345 892 q-18 -24 -36 -20" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"/>')
    return out


def write(folder, name, content):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    with open(os.path.join(ROOT, folder, name), "w") as f:
        f.write(content)


def main():
    for name, make in (("sky", sky), ("hills", hills), ("clouds", clouds), ("houses", houses),
                       ("sidewalk", sidewalk), ("road", road)):
        w, h, body = make()
        write("street", f"{name}.svg", svg(w, h, body))
    cell_w, cell_h = 500, 900
    cells = "".join(f'<g transform="translate({i * cell_w} 0)">{tree(i)}</g>' for i in range(3))
    write("trees", "trees.svg", svg(3 * cell_w, cell_h, cells))
    frames = [{"name": f"tree_{i}", "rect": [i * cell_w, 0, cell_w, cell_h],
               "pivot": [0.5, round(10 / cell_h, 4)]} for i in range(3)]
    desc = '{\n  "image": "trees.png",\n  "pixelsPerUnit": 100,\n  "frames": [\n'
    desc += ",\n".join(f"    {json.dumps(f)}" for f in frames) + "\n  ]\n}\n"
    write("trees", "sheet.json", desc)


if __name__ == "__main__":
    main()
