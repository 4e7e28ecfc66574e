#!/usr/bin/env python3
"""Draws the on-screen pieces: the HUD atlas (panels, round buttons, joystick, icons), the
speech bubble and emote atlas, the title logo and the loading cover.
  python3 scripts/art/hud_art.py
writes assets/art/hud/, assets/art/bubble/, assets/art/logo/logo.svg, assets/art/loading/.
"""

import json
import os

OUTLINE = "#1b1030"
ORANGE = "#ff8a1f"
ORANGE_DARK = "#c85a00"
YELLOW = "#ffd23f"
VIOLET = "#2a1a40"
VIOLET_DEEP = "#1b1230"
CREAM = "#fff1c9"
GREEN = "#5fbf3a"

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def panel(x, y, size, rim, face):
    return (f'<g transform="translate({x} {y})">'
            f'<rect x="4" y="8" width="{size - 8}" height="{size - 10}" rx="36" fill="{OUTLINE}"/>'
            f'<rect x="4" y="4" width="{size - 8}" height="{size - 10}" rx="36" fill="{rim}" '
            f'stroke="{OUTLINE}" stroke-width="5"/>'
            f'<rect x="16" y="16" width="{size - 32}" height="{size - 34}" rx="26" fill="{face}" '
            f'stroke="{OUTLINE}" stroke-width="4"/>'
            + "".join(f'<circle cx="{cx}" cy="{cy}" r="6" fill="{YELLOW}" stroke="{OUTLINE}" '
                      f'stroke-width="2.5"/>'
                      for cx, cy in ((26, 26), (size - 26, 26), (26, size - 30),
                                     (size - 26, size - 30)))
            + '</g>')


def round_button(x, y, icon, face=ORANGE, shade=ORANGE_DARK):
    c = 80
    return (f'<g transform="translate({x} {y})">'
            f'<circle cx="{c}" cy="{c + 6}" r="70" fill="{OUTLINE}"/>'
            f'<circle cx="{c}" cy="{c}" r="70" fill="{shade}" stroke="{OUTLINE}" stroke-width="6"/>'
            f'<circle cx="{c}" cy="{c - 5}" r="60" fill="{face}"/>'
            f'<path d="M36 54 C50 30 110 30 124 54" stroke="#ffffff" stroke-width="8" fill="none" '
            f'stroke-linecap="round" opacity="0.35"/>'
            f'<g fill="{VIOLET}" stroke="{VIOLET}" stroke-linejoin="round" stroke-linecap="round">'
            f'{icon}</g></g>')


ICONS = {
    "button_start": '<path d="M64 48 L112 76 L64 104 Z" stroke-width="6"/>',
    "button_resume": '<path d="M64 48 L112 76 L64 104 Z" stroke-width="6"/>',
    "button_pause": '<rect x="54" y="48" width="18" height="56" rx="4"/>'
                    '<rect x="88" y="48" width="18" height="56" rx="4"/>',
    "button_title": ('<path d="M44 78 L80 46 L116 78" fill="none" stroke-width="10"/>'
                     '<path d="M54 76 V108 H106 V76" fill="none" stroke-width="9"/>'
                     '<rect x="72" y="86" width="16" height="22"/>'),
    # A jack-o'-lantern face shouting: the jump-out.
    "button_surprise": ('<path d="M50 60 l16 -12 l10 16 Z M110 60 l-16 -12 l-10 16 Z" '
                        'stroke-width="3"/>'
                        '<path d="M46 82 Q80 124 114 82 Q98 90 88 86 L84 96 L76 96 L72 86 Q62 90 '
                        '46 82 Z" stroke-width="4"/>'),
    # An open hand: reach out to a tree or the merchant.
    "button_interact": ('<path d="M62 112 C50 100 46 88 44 76 C43 70 52 68 56 76 L60 84 L60 46 '
                        'C60 40 69 40 69 46 L69 76 L70 40 C70 34 79 34 79 40 L80 76 L81 44 '
                        'C81 38 90 38 90 44 L90 78 L92 54 C92 48 101 48 101 54 L100 92 C100 104 '
                        '94 112 86 114 Z" stroke-width="3"/>'),
}


def joystick_base(x, y):
    c = 128
    arrows = "".join(
        f'<path d="M{c} 22 l-14 16 h28 Z" transform="rotate({a} {c} {c})" fill="{CREAM}" '
        f'opacity="0.6"/>' for a in (90, 270))
    return (f'<g transform="translate({x} {y})">'
            f'<circle cx="{c}" cy="{c}" r="120" fill="{VIOLET_DEEP}" fill-opacity="0.7" '
            f'stroke="{OUTLINE}" stroke-width="6"/>'
            f'<circle cx="{c}" cy="{c}" r="108" fill="none" stroke="{ORANGE}" stroke-width="6" '
            f'stroke-dasharray="18 12" opacity="0.8"/>'
            f'<circle cx="{c}" cy="{c}" r="60" fill="none" stroke="{CREAM}" stroke-width="3" '
            f'opacity="0.25"/>{arrows}</g>')


def joystick_knob(x, y):
    c = 64
    return (f'<g transform="translate({x} {y})">'
            f'<circle cx="{c}" cy="{c + 4}" r="56" fill="{OUTLINE}"/>'
            f'<circle cx="{c}" cy="{c}" r="56" fill="{ORANGE}" stroke="{OUTLINE}" stroke-width="6"/>'
            f'<path d="M{c - 22} {c - 50} Q{c - 30} {c} {c - 22} {c + 50} M{c + 22} {c - 50} '
            f'Q{c + 30} {c} {c + 22} {c + 50}" fill="none" stroke="{ORANGE_DARK}" stroke-width="5"/>'
            f'<path d="M{c - 34} {c - 26} Q{c - 20} {c - 44} {c} {c - 46}" fill="none" '
            f'stroke="#ffd09a" stroke-width="8" stroke-linecap="round"/></g>')


def candy_icon(x, y):
    return (f'<g transform="translate({x} {y})">'
            f'<path d="M8 30 L26 48 L8 66 Z M88 30 L70 48 L88 66 Z" fill="{YELLOW}" '
            f'stroke="{OUTLINE}" stroke-width="5" stroke-linejoin="round"/>'
            f'<ellipse cx="48" cy="48" rx="26" ry="22" fill="{ORANGE}" stroke="{OUTLINE}" '
            f'stroke-width="5"/>'
            f'<path d="M34 30 Q44 48 34 66 M50 27 Q60 48 50 69" fill="none" stroke="#ffe0a0" '
            f'stroke-width="5" stroke-linecap="round"/></g>')


def clock_icon(x, y):
    return (f'<g transform="translate({x} {y})">'
            f'<path d="M22 18 L32 8 M74 18 L64 8" stroke="{OUTLINE}" stroke-width="8" '
            f'stroke-linecap="round"/>'
            f'<circle cx="48" cy="52" r="38" fill="{CREAM}" stroke="{OUTLINE}" stroke-width="6"/>'
            f'<circle cx="48" cy="52" r="30" fill="none" stroke="{ORANGE}" stroke-width="4"/>'
            f'<path d="M48 52 V30 M48 52 L62 60" stroke="{OUTLINE}" stroke-width="6" '
            f'stroke-linecap="round"/><circle cx="48" cy="52" r="5" fill="{OUTLINE}"/></g>')


def hud():
    parts, frames = [], []

    def add(name, x, y, w, h, drawing, border=None):
        parts.append(drawing)
        frame = {"name": name, "rect": [x, y, w, h], "pivot": [0.5, 0.5]}
        if border:
            frame["border"] = border
        frames.append(frame)

    add("panel", 0, 0, 192, 192, panel(0, 0, 192, ORANGE, VIOLET), [48, 48, 48, 48])
    add("panel_dark", 192, 0, 192, 192, panel(192, 0, 192, "#7b3fa0", VIOLET_DEEP), [48, 48, 48, 48])
    for i, name in enumerate(ICONS):
        x, y = 384 + (i % 3) * 160, (i // 3) * 160
        face, shade = (GREEN, "#3a8a24") if name == "button_interact" else (ORANGE, ORANGE_DARK)
        add(name, x, y, 160, 160, round_button(x, y, ICONS[name], face, shade))
    add("joystick_base", 0, 320, 256, 256, joystick_base(0, 320))
    add("joystick_knob", 256, 320, 128, 128, joystick_knob(256, 320))
    add("candy_icon", 384, 320, 96, 96, candy_icon(384, 320))
    add("clock_icon", 480, 320, 96, 96, clock_icon(480, 320))
    return svg(864, 576, "\n".join(parts)), frames


def bubble():
    # The speech bubble: 160x144, the tail inside the bottom-left corner cell so slicing keeps
    # it whole; the emote hint beside it.
    b = (f'<path d="M40 8 H120 Q152 8 152 40 V72 Q152 104 120 104 H58 L24 136 L34 102 '
         f'Q8 96 8 72 V40 Q8 8 40 8 Z" fill="{OUTLINE}" transform="translate(0 4)"/>'
         f'<path d="M40 8 H120 Q152 8 152 40 V72 Q152 104 120 104 H58 L24 136 L34 102 '
         f'Q8 96 8 72 V40 Q8 8 40 8 Z" fill="{CREAM}" stroke="{OUTLINE}" stroke-width="6" '
         f'stroke-linejoin="round"/>'
         f'<path d="M26 36 Q28 22 44 20" fill="none" stroke="#ffffff" stroke-width="6" '
         f'stroke-linecap="round"/>')
    hint = (f'<g transform="translate(160 0)">'
            f'<path d="M48 4 C74 4 92 22 92 44 C92 66 74 82 56 84 L48 96 L40 84 C22 82 4 66 4 44 '
            f'C4 22 22 4 48 4 Z" fill="{YELLOW}" stroke="{OUTLINE}" stroke-width="6" '
            f'stroke-linejoin="round"/>'
            f'<path d="M48 20 V52" stroke="{OUTLINE}" stroke-width="12" stroke-linecap="round"/>'
            f'<circle cx="48" cy="68" r="7" fill="{OUTLINE}"/></g>')
    frames = [
        {"name": "speech_bubble", "rect": [0, 0, 160, 144], "pivot": [0.5, 0.5],
         "border": [44, 48, 40, 40]},
        {"name": "emote_hint", "rect": [160, 0, 96, 100], "pivot": [0.5, 0.0]},
    ]
    return svg(256, 144, b + hint), frames


LETTERS = {
    # Chunky block letters on a 60x80 grid, drawn as polygons (even-odd holes).
    "C": "M50 14 Q40 4 30 4 Q6 4 6 40 Q6 76 30 76 Q40 76 50 66 L42 54 Q36 60 30 60 Q22 60 22 40 "
         "Q22 20 30 20 Q36 20 42 26 Z",
    "a": "M8 34 Q12 22 30 22 Q52 22 52 40 V76 H38 V70 Q32 78 22 78 Q6 78 6 62 Q6 46 36 46 V42 "
         "Q36 36 28 36 Q20 36 18 42 Z M36 56 Q20 56 20 62 Q20 66 26 66 Q36 66 36 58 Z",
    "n": "M6 24 H20 V30 Q26 22 36 22 Q54 22 54 42 V76 H38 V44 Q38 36 30 36 Q22 36 22 46 V76 H6 Z",
    "d": "M38 4 H54 V76 H40 V70 Q34 78 26 78 Q6 78 6 50 Q6 22 26 22 Q34 22 38 28 Z "
         "M30 36 Q22 36 22 50 Q22 64 30 64 Q38 64 38 50 Q38 36 30 36 Z",
    "y": "M4 24 H20 L30 52 L40 24 H56 L32 86 Q28 96 14 96 H8 V84 H14 Q20 84 22 78 Z",
    "A": "M22 4 H40 L60 76 H44 L40 62 H22 L18 76 H2 Z M26 48 H36 L31 26 Z",
    "m": "M4 24 H18 V30 Q22 22 30 22 Q38 22 40 30 Q46 22 54 22 Q70 22 70 40 V76 H56 V42 Q56 36 50 36 "
         "Q44 36 44 44 V76 H30 V42 Q30 36 24 36 Q18 36 18 44 V76 H4 Z",
    "b": "M6 4 H22 V28 Q28 22 36 22 Q56 22 56 50 Q56 78 36 78 Q28 78 22 70 V76 H6 Z "
         "M30 36 Q22 36 22 50 Q22 64 30 64 Q40 64 40 50 Q40 36 30 36 Z",
    "u": "M6 24 H22 V56 Q22 64 30 64 Q38 64 38 54 V24 H54 V76 H40 V70 Q34 78 24 78 Q6 78 6 58 Z",
    "s": "M48 34 Q42 22 28 22 Q8 22 8 38 Q8 50 26 54 Q36 56 36 60 Q36 66 28 66 Q20 66 16 58 L4 66 "
         "Q12 78 28 78 Q52 78 52 60 Q52 46 34 42 Q24 40 24 36 Q24 32 30 32 Q36 32 38 38 Z",
    "h": "M6 4 H22 V30 Q28 22 38 22 Q54 22 54 42 V76 H38 V44 Q38 36 30 36 Q22 36 22 46 V76 H6 Z",
}
WIDTHS = {"C": 54, "a": 56, "n": 58, "d": 58, "y": 58, "A": 62, "m": 74, "b": 60, "u": 58,
          "s": 56, "h": 58}


def word(text, x, y, scale, fill, rotations):
    out, cursor = "", x
    for i, ch in enumerate(text):
        if ch == " ":
            cursor += 30 * scale
            continue
        rot = rotations[i % len(rotations)]
        w = WIDTHS[ch]
        out += (f'<path d="{LETTERS[ch]}" fill-rule="evenodd" transform="translate({cursor:.1f} {y}) '
                f'scale({scale}) rotate({rot} {w / 2} 40)" fill="{fill}"/>')
        cursor += (w + 4) * scale
    return out, cursor


def logo():
    w, h = 1200, 440
    rots = [-6, 4, -3, 5, -4, 3]
    line1, end1 = word("Candy", 0, 0, 2.3, "X", rots)
    line2, end2 = word("Ambush", 0, 0, 2.3, "X", rots[::-1])
    off1, off2 = (w - end1) / 2, (w - end2) / 2

    def layer(fill, stroke, width, dy):
        a, _ = word("Candy", off1, 30 + dy, 2.3, fill, rots)
        b, _ = word("Ambush", off2, 222 + dy, 2.3, fill, rots[::-1])
        return f'<g stroke="{stroke}" stroke-width="{width}" stroke-linejoin="round">{a}{b}</g>'

    body = (
        '<defs><linearGradient id="candy" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="#ffe07a"/><stop offset="0.5" stop-color="{ORANGE}"/>'
        f'<stop offset="1" stop-color="#e0520a"/></linearGradient>'
        '<linearGradient id="ambush" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#c89af0"/><stop offset="1" stop-color="#7b3fa0"/>'
        '</linearGradient></defs>'
        + layer(OUTLINE, OUTLINE, 14, 10)
        + layer("url(#candy)", OUTLINE, 8, 0).replace('fill="url(#candy)"', 'fill="url(#candy)"')
    )
    # Colour "Ambush" violet: redraw its letters over the first layer.
    b, _ = word("Ambush", off2, 222, 2.3, "url(#ambush)", rots[::-1])
    body += f'<g stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round">{b}</g>'
    # A wrapped candy and a bat for flourish.
    body += (f'<g transform="translate(1090 110) rotate(-20)">'
             f'<path d="M-60 0 L-40 -22 L-40 22 Z M60 0 L40 -22 L40 22 Z" fill="{YELLOW}" '
             f'stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>'
             f'<ellipse rx="42" ry="32" fill="#e84a8a" stroke="{OUTLINE}" stroke-width="6"/>'
             f'<path d="M-18 -26 Q-4 0 -18 26 M8 -30 Q22 0 8 30" fill="none" stroke="#ffc0dc" '
             f'stroke-width="6" stroke-linecap="round"/></g>'
             f'<path d="M70 80 Q90 60 110 78 Q118 62 130 70 Q142 62 150 78 Q170 60 190 80 '
             f'Q170 78 160 96 Q150 86 130 100 Q110 86 100 96 Q90 78 70 80 Z" fill="{OUTLINE}"/>'
             f'<circle cx="124" cy="80" r="3" fill="{YELLOW}"/><circle cx="136" cy="80" r="3" '
             f'fill="{YELLOW}"/>')
    return svg(w, h, body)


def loading_cover():
    w, h = 1920, 1080
    body = (
        '<defs><radialGradient id="glow" cx="0.5" cy="0.42" r="0.7">'
        '<stop offset="0" stop-color="#3b2a6a"/><stop offset="1" stop-color="#0e0a20"/>'
        '</radialGradient></defs>'
        f'<rect width="{w}" height="{h}" fill="url(#glow)"/>'
        # A big grinning pumpkin in the middle, the stage of the "now loading" text below it.
        f'<g transform="translate(960 430)">'
        f'<ellipse rx="230" ry="190" fill="{ORANGE}" stroke="{OUTLINE}" stroke-width="14"/>'
        f'<path d="M-80 -185 Q-150 0 -80 185 M80 -185 Q150 0 80 185 M0 -190 V190" fill="none" '
        f'stroke="{ORANGE_DARK}" stroke-width="12"/>'
        f'<path d="M-20 -185 Q-30 -250 20 -270 Q30 -260 18 -250 Q0 -235 16 -185 Z" fill="{GREEN}" '
        f'stroke="{OUTLINE}" stroke-width="10" stroke-linejoin="round"/>'
        f'<path d="M-140 -40 L-70 -100 L-40 -20 Z M140 -40 L70 -100 L40 -20 Z M-20 10 L0 -30 L20 10 Z '
        f'M-160 40 Q0 170 160 40 L120 60 L100 30 L70 70 L40 40 L0 80 L-40 40 L-70 70 L-100 30 '
        f'L-120 60 Z" fill="#ffe27a" stroke="{OUTLINE}" stroke-width="8" stroke-linejoin="round"/>'
        f'</g>'
        f'<rect x="560" y="760" width="800" height="120" rx="60" fill="{VIOLET_DEEP}" '
        f'stroke="{ORANGE}" stroke-width="8"/>'
        + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff6d8" opacity="0.7"/>'
                  for x, y, r in ((180, 140, 4), (420, 260, 3), (1500, 180, 5), (1720, 320, 3),
                                  (300, 700, 3), (1650, 760, 4), (1180, 120, 3), (760, 80, 4))))
    return svg(w, h, body)


def write(folder, name, content):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    with open(os.path.join(ROOT, folder, name), "w") as f:
        f.write(content)


def sheet(image, frames):
    return ('{\n' f'  "image": "{image}",\n  "pixelsPerUnit": 100,\n  "frames": [\n'
            + ",\n".join(f"    {json.dumps(f)}" for f in frames) + "\n  ]\n}\n")


def main():
    image, frames = hud()
    write("hud", "hud.svg", image)
    write("hud", "sheet.json", sheet("hud.png", frames))
    image, frames = bubble()
    write("bubble", "bubble.svg", image)
    write("bubble", "sheet.json", sheet("bubble.png", frames))
    write("logo", "logo.svg", logo())
    write("loading", "loading_cover.svg", loading_cover())


if __name__ == "__main__":
    main()
