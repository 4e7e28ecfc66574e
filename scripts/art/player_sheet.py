#!/usr/bin/env python3
"""Draws the player's sprite sheet and its web overlay from a small pose rig.

The trick-or-treater wears a pumpkin costume with a leafy cap and a violet domino mask and
carries a little jack-o'-lantern pail. Every frame is a pose: where the feet and hands are,
how the upper body leans, the face, and a few effects. Running this script rewrites
  assets/art/player/player.svg      + sheet.json   (the character)
  assets/art/player_web/web.svg     + sheet.json   (sticky strands, same frame names and rects)
The build only converts the SVGs; re-run this after changing a pose:
  python3 scripts/art/player_sheet.py
Art faces LEFT. A frame is 200x200 px (2x2 world units at 100 px/unit); the feet stand on
y = 192, so the pivot is the bottom centre lifted by 8 px.
"""

import json
import math
import os
import re

FRAME = 200
COLUMNS = 6
GROUND = 192
CX = 100

OUTLINE = "#1b1030"
OUTLINE_W = 5
ORANGE = "#ff8a1f"
ORANGE_DARK = "#d9650a"
ORANGE_LIGHT = "#ffb04d"
SKIN = "#f6c9a0"
SKIN_SHADE = "#e2a878"
LEAF = "#5fbf3a"
LEAF_DARK = "#3a8a24"
STEM = "#6b4a2a"
MASK = "#7b3fa0"
TIGHTS = "#3a2456"
TIGHTS_BACK = "#2a1a40"
SHOE = "#1b1030"
YELLOW = "#ffd23f"
WHITE = "#fffaf0"
BARK = "#1a1226"
BARK_RIM = "#3d2b57"
WEB = "#eeeaf6"

THIGH = 21
SHIN = 21
UPPER_ARM = 15
FOREARM = 14
HIP_Y = -42  # hip height above the feet, in rig units (y up is negative as in SVG)


def pose(**kw):
    base = dict(
        feet=((-8, 0), (10, 0)),  # (back foot, front foot) relative to (CX, GROUND)
        lift=0,  # whole body raised (jumps)
        crouch=0,  # hips lowered
        lean=0,  # upper body lean, degrees; positive leans forward (left)
        hands=((12, 18), (-12, 20)),  # (back hand, front hand) relative to the shoulder
        eyes="open",
        mouth="smile",
        squash=1.0,
        fx=(),
        pail=True,
        head_tilt=0,
    )
    base.update(kw)
    return base


# Frame order fixes the sheet layout: six per row.
POSES = [
    ("idle_0", pose()),
    ("idle_1", pose(crouch=2, squash=0.98, hands=((12, 20), (-12, 22)))),
    # Walk: contact, passing, contact (other foot), passing.
    ("walk_0", pose(feet=((16, 0), (-18, 0)), hands=((-10, 18), (14, 16)), crouch=2)),
    ("walk_1", pose(feet=((4, -9), (-2, 0)), hands=((2, 20), (2, 20)), lift=2)),
    ("walk_2", pose(feet=((-18, 0), (16, 0)), hands=((14, 16), (-10, 18)), crouch=2)),
    ("walk_3", pose(feet=((-2, 0), (4, -9)), hands=((2, 20), (2, 20)), lift=2)),
    # Sneak: low, leaning in, tiptoe with high knees, hands held up like paws.
    ("sneak_0", pose(feet=((20, -2), (-20, 0)), crouch=10, lean=14, hands=((-14, -2), (-22, 2)),
                     eyes="look", mouth="grin", fx=("tiptoe",))),
    ("sneak_1", pose(feet=((6, -14), (-6, 0)), crouch=8, lean=14, hands=((-16, -4), (-24, 0)),
                     eyes="look", mouth="grin", fx=("tiptoe",))),
    ("sneak_2", pose(feet=((-20, 0), (18, -2)), crouch=10, lean=14, hands=((-14, -2), (-22, 2)),
                     eyes="look", mouth="grin", fx=("tiptoe",))),
    ("sneak_3", pose(feet=((-6, 0), (6, -14)), crouch=8, lean=14, hands=((-16, -4), (-24, 0)),
                     eyes="look", mouth="grin", fx=("tiptoe",))),
    # Sprint: strong lean, long strides, arms pumping, speed lines behind.
    ("sprint_0", pose(feet=((26, -6), (-26, 0)), crouch=4, lean=22, hands=((-18, 10), (22, 6)),
                      eyes="wide", mouth="open", fx=("speed",))),
    ("sprint_1", pose(feet=((10, -16), (-4, -2)), lift=6, lean=22, hands=((0, 18), (4, 16)),
                      eyes="wide", mouth="open", fx=("speed",))),
    ("sprint_2", pose(feet=((-26, 0), (26, -6)), crouch=4, lean=22, hands=((22, 6), (-18, 10)),
                      eyes="wide", mouth="open", fx=("speed",))),
    ("sprint_3", pose(feet=((-4, -2), (10, -16)), lift=6, lean=22, hands=((4, 16), (0, 18)),
                      eyes="wide", mouth="open", fx=("speed",))),
    # Surprise: spring down, then leap out with arms thrown wide and a shout.
    ("surprise_0", pose(feet=((-14, 0), (14, 0)), crouch=12, squash=0.9, lean=8,
                        hands=((18, 10), (-4, 14)), eyes="wide", mouth="grin")),
    ("surprise_1", pose(feet=((-18, -4), (16, -2)), lift=16, lean=-6,
                        hands=((22, -30), (-30, -26)), eyes="wide", mouth="shout",
                        fx=("shout",), pail=False)),
    # Hiding: pressed behind a trunk, head and one hand peeking out on the left.
    ("hide_0", pose(feet=((2, 0), (14, 0)), crouch=4, lean=4, hands=((10, 18), (-22, -8)),
                    eyes="look", mouth="grin", fx=("trunk",), pail=False)),
    ("hide_1", pose(feet=((2, 0), (14, 0)), crouch=4, lean=12, hands=((10, 18), (-22, -12)),
                    eyes="look_up", mouth="grin", fx=("trunk",), pail=False, head_tilt=-10)),
    # Damaged: knocked back off the feet.
    ("damaged_0", pose(feet=((-4, -4), (-18, -10)), lift=10, lean=-22, hands=((-6, -26), (-26, -18)),
                       eyes="x", mouth="grit", fx=("impact",), pail=False)),
    ("damaged_1", pose(feet=((-2, -2), (-20, -16)), lift=14, lean=-30, hands=((-2, -30), (-28, -22)),
                       eyes="x", mouth="grit", fx=("impact_small",), pail=False)),
    # Dizzy: wobbling on the spot with swirl eyes and orbiting stars.
    ("dizzy_0", pose(feet=((-12, 0), (12, 0)), lean=8, hands=((18, 8), (-16, 10)),
                     eyes="swirl", mouth="wobble", fx=("stars0",), head_tilt=8)),
    ("dizzy_1", pose(feet=((-10, 0), (12, -3)), lean=0, hands=((16, 12), (-18, 6)),
                     eyes="swirl", mouth="wobble", fx=("stars1",), head_tilt=0)),
    ("dizzy_2", pose(feet=((-12, 0), (12, 0)), lean=-8, hands=((20, 6), (-14, 12)),
                     eyes="swirl", mouth="wobble", fx=("stars2",), head_tilt=-8)),
    ("dizzy_3", pose(feet=((-12, -3), (10, 0)), lean=0, hands=((16, 12), (-18, 6)),
                     eyes="swirl", mouth="wobble", fx=("stars3",), head_tilt=0)),
]


def fmt(v):
    return f"{v:.1f}".rstrip("0").rstrip(".")


def rotate(p, centre, degrees):
    a = math.radians(degrees)
    x, y = p[0] - centre[0], p[1] - centre[1]
    return (centre[0] + x * math.cos(a) - y * math.sin(a),
            centre[1] + x * math.sin(a) + y * math.cos(a))


def ik(root, target, a, b, bend):
    """The middle joint of a two-bone limb from root to target; bend picks the side."""
    dx, dy = target[0] - root[0], target[1] - root[1]
    d = max(1e-3, min(math.hypot(dx, dy), a + b - 0.01))
    cos_a = (a * a + d * d - b * b) / (2 * a * d)
    ang = math.atan2(dy, dx) + bend * math.acos(max(-1.0, min(1.0, cos_a)))
    return (root[0] + a * math.cos(ang), root[1] + a * math.sin(ang))


class Rig:
    """World positions of one pose's joints inside its frame (frame-local pixels)."""

    def __init__(self, p):
        self.p = p
        base_y = GROUND - p["lift"]
        self.hip = (CX, base_y + HIP_Y + p["crouch"])
        self.feet = [(CX + fx, base_y + fy) for fx, fy in p["feet"]]
        # SVG rotation is clockwise; a forward (leftward) lean turns the top counter-clockwise.
        self.turn = -p["lean"]
        self.body = self.upper((CX + 2, self.hip[1] - 20))
        self.head = self.upper((CX - 4, self.hip[1] - 64))
        self.shoulders = [self.upper((CX + 10, self.hip[1] - 34)),
                          self.upper((CX - 10, self.hip[1] - 34))]
        self.hands = []
        for shoulder, (hx, hy) in zip(self.shoulders, p["hands"]):
            local = rotate((hx, hy), (0, 0), self.turn)
            self.hands.append((shoulder[0] + local[0], shoulder[1] + local[1]))

    def upper(self, point):
        return rotate(point, self.hip, self.turn)


def limb(root, joint, end, colour, width):
    return (f'<path d="M{fmt(root[0])} {fmt(root[1])} L{fmt(joint[0])} {fmt(joint[1])} '
            f'L{fmt(end[0])} {fmt(end[1])}" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="{width + 2 * OUTLINE_W - 1}" stroke-linecap="round" '
            f'stroke-linejoin="round"/>'
            f'<path d="M{fmt(root[0])} {fmt(root[1])} L{fmt(joint[0])} {fmt(joint[1])} '
            f'L{fmt(end[0])} {fmt(end[1])}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def leg(rig, index, colour, tiptoe):
    hip = (rig.hip[0] + (6 if index == 0 else -6), rig.hip[1])
    foot = rig.feet[index]
    knee = ik(hip, foot, THIGH, SHIN, 1 if foot[0] <= hip[0] + 30 else -1)
    shoe_w, shoe_h = (11, 6) if tiptoe else (13, 7)
    return (limb(hip, knee, foot, colour, 11) +
            f'<ellipse cx="{fmt(foot[0] - 5)}" cy="{fmt(foot[1] - 2)}" rx="{shoe_w}" ry="{shoe_h}" '
            f'fill="{SHOE}" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<ellipse cx="{fmt(foot[0] - 9)}" cy="{fmt(foot[1] - 5)}" rx="3" ry="1.6" '
            f'fill="#5a4a7a"/>')


def arm(rig, index, colour):
    shoulder, hand = rig.shoulders[index], rig.hands[index]
    elbow = ik(shoulder, hand, UPPER_ARM, FOREARM, -1)
    return (limb(shoulder, elbow, hand, colour, 10) +
            f'<circle cx="{fmt(hand[0])}" cy="{fmt(hand[1])}" r="6.5" fill="{SKIN}" '
            f'stroke="{OUTLINE}" stroke-width="3.5"/>')


def pail(at):
    x, y = at
    return (f'<path d="M{fmt(x - 9)} {fmt(y + 2)} Q{fmt(x)} {fmt(y - 12)} {fmt(x + 9)} {fmt(y + 2)}" '
            f'fill="none" stroke="{OUTLINE}" stroke-width="3"/>'
            f'<path d="M{fmt(x - 12)} {fmt(y + 3)} L{fmt(x + 12)} {fmt(y + 3)} L{fmt(x + 10)} '
            f'{fmt(y + 22)} Q{fmt(x)} {fmt(y + 26)} {fmt(x - 10)} {fmt(y + 22)} Z" fill="{ORANGE}" '
            f'stroke="{OUTLINE}" stroke-width="3.5" stroke-linejoin="round"/>'
            f'<path d="M{fmt(x - 7)} {fmt(y + 9)} l3 -3 l3 3 Z M{fmt(x + 1)} {fmt(y + 9)} l3 -3 l3 3 Z" '
            f'fill="{OUTLINE}"/>'
            f'<path d="M{fmt(x - 7)} {fmt(y + 15)} Q{fmt(x)} {fmt(y + 20)} {fmt(x + 7)} {fmt(y + 15)}" '
            f'fill="none" stroke="{OUTLINE}" stroke-width="2.5" stroke-linecap="round"/>'
            f'<circle cx="{fmt(x - 4)}" cy="{fmt(y + 1)}" r="3" fill="#e84a8a" stroke="{OUTLINE}" '
            f'stroke-width="1.5"/><circle cx="{fmt(x + 4)}" cy="{fmt(y)}" r="3" fill="{YELLOW}" '
            f'stroke="{OUTLINE}" stroke-width="1.5"/>')


def body(rig):
    x, y = rig.body
    t = f'rotate({fmt(rig.turn)} {fmt(x)} {fmt(y)})'
    return (f'<g transform="{t}">'
            f'<ellipse cx="{fmt(x)}" cy="{fmt(y)}" rx="33" ry="29" fill="{ORANGE}" '
            f'stroke="{OUTLINE}" stroke-width="{OUTLINE_W}"/>'
            f'<path d="M{fmt(x - 12)} {fmt(y - 27)} Q{fmt(x - 24)} {fmt(y)} {fmt(x - 12)} {fmt(y + 27)} '
            f'M{fmt(x + 12)} {fmt(y - 27)} Q{fmt(x + 24)} {fmt(y)} {fmt(x + 12)} {fmt(y + 27)}" '
            f'fill="none" stroke="{ORANGE_DARK}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M{fmt(x - 22)} {fmt(y - 14)} Q{fmt(x - 16)} {fmt(y - 22)} {fmt(x - 6)} {fmt(y - 24)}" '
            f'fill="none" stroke="{ORANGE_LIGHT}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M{fmt(x - 14)} {fmt(y + 2)} l5 -6 l5 6 Z" fill="{OUTLINE}" opacity="0.85"/>'
            f'<path d="M{fmt(x - 16)} {fmt(y + 10)} q8 7 18 0" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="3" stroke-linecap="round" opacity="0.85"/>'
            f'</g>')


def eyes(kind, ex, ey):
    # Two eyes through the violet mask, the near one larger; (ex, ey) is the mask centre.
    left, right = (ex - 7, ey), (ex + 7, ey)
    out = (f'<path d="M{fmt(ex - 17)} {fmt(ey - 2)} Q{fmt(ex - 8)} {fmt(ey - 10)} {fmt(ex)} {fmt(ey - 4)} '
           f'Q{fmt(ex + 8)} {fmt(ey - 10)} {fmt(ex + 17)} {fmt(ey - 2)} Q{fmt(ex + 15)} {fmt(ey + 8)} '
           f'{fmt(ex + 6)} {fmt(ey + 7)} Q{fmt(ex)} {fmt(ey + 3)} {fmt(ex - 6)} {fmt(ey + 7)} '
           f'Q{fmt(ex - 15)} {fmt(ey + 8)} {fmt(ex - 17)} {fmt(ey - 2)} Z" fill="{MASK}" '
           f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>')
    for (x, y), r in ((left, 4.6), (right, 4.0)):
        if kind == "x":
            out += (f'<path d="M{fmt(x - 3.5)} {fmt(y - 3.5)} l7 7 M{fmt(x + 3.5)} {fmt(y - 3.5)} l-7 7" '
                    f'stroke="{WHITE}" stroke-width="2.6" stroke-linecap="round"/>')
        elif kind == "swirl":
            out += (f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{WHITE}"/>'
                    f'<path d="M{fmt(x)} {fmt(y)} m-1 0 a1 1 0 1 1 2 0 a2 2 0 1 1 -4 0 '
                    f'a3 3 0 1 1 6 0" fill="none" stroke="{OUTLINE}" stroke-width="1.4"/>')
        else:
            rr = r + (1.2 if kind == "wide" else 0)
            out += f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(rr)}" fill="{WHITE}"/>'
            px = {"look": -1.8, "look_up": -1.5}.get(kind, -1.2)
            py = {"look_up": -1.8}.get(kind, 0.3)
            pr = 1.8 if kind == "wide" else 2.4
            out += (f'<circle cx="{fmt(x + px)}" cy="{fmt(y + py)}" r="{fmt(pr)}" fill="{OUTLINE}"/>')
    return out


def mouth(kind, mx, my):
    if kind == "smile":
        return (f'<path d="M{fmt(mx - 6)} {fmt(my)} Q{fmt(mx)} {fmt(my + 5)} {fmt(mx + 5)} {fmt(my - 1)}" '
                f'fill="none" stroke="{OUTLINE}" stroke-width="2.6" stroke-linecap="round"/>')
    if kind == "grin":
        return (f'<path d="M{fmt(mx - 7)} {fmt(my - 1)} Q{fmt(mx)} {fmt(my + 7)} {fmt(mx + 7)} {fmt(my - 2)} Z" '
                f'fill="{OUTLINE}"/><path d="M{fmt(mx - 4)} {fmt(my + 0.5)} l2 2 l2 -2" fill="{WHITE}"/>')
    if kind == "open":
        return (f'<ellipse cx="{fmt(mx)}" cy="{fmt(my + 1)}" rx="4" ry="4.5" fill="{OUTLINE}"/>')
    if kind == "shout":
        return (f'<path d="M{fmt(mx - 9)} {fmt(my - 3)} Q{fmt(mx)} {fmt(my - 1)} {fmt(mx + 7)} {fmt(my - 4)} '
                f'Q{fmt(mx + 5)} {fmt(my + 12)} {fmt(mx - 2)} {fmt(my + 12)} Q{fmt(mx - 9)} {fmt(my + 8)} '
                f'{fmt(mx - 9)} {fmt(my - 3)} Z" fill="{OUTLINE}"/>'
                f'<ellipse cx="{fmt(mx - 1)}" cy="{fmt(my + 8)}" rx="3.5" ry="2.2" fill="#e84a6a"/>')
    if kind == "grit":
        return (f'<rect x="{fmt(mx - 7)}" y="{fmt(my - 2)}" width="13" height="6" rx="2" fill="{WHITE}" '
                f'stroke="{OUTLINE}" stroke-width="2"/><path d="M{fmt(mx - 7)} {fmt(my + 1)} h13 '
                f'M{fmt(mx - 2.5)} {fmt(my - 2)} v6 M{fmt(mx + 2)} {fmt(my - 2)} v6" stroke="{OUTLINE}" '
                f'stroke-width="1.3"/>')
    # wobble
    return (f'<path d="M{fmt(mx - 7)} {fmt(my)} q2 -3 4 0 t4 0 t4 0" fill="none" stroke="{OUTLINE}" '
            f'stroke-width="2.4" stroke-linecap="round"/>')


def head(rig):
    x, y = rig.head
    tilt = rig.turn + rig.p["head_tilt"] * -1
    t = f'rotate({fmt(tilt)} {fmt(x)} {fmt(y)})'
    return (f'<g transform="{t}">'
            # Ear on the far side, then the face.
            f'<ellipse cx="{fmt(x + 17)}" cy="{fmt(y + 2)}" rx="5" ry="7" fill="{SKIN_SHADE}" '
            f'stroke="{OUTLINE}" stroke-width="3.5"/>'
            f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="22" fill="{SKIN}" stroke="{OUTLINE}" '
            f'stroke-width="{OUTLINE_W}"/>'
            f'<circle cx="{fmt(x - 13)}" cy="{fmt(y + 9)}" r="4" fill="#f49a8a" opacity="0.7"/>'
            + eyes(rig.p["eyes"], x - 8, y - 1) + mouth(rig.p["mouth"], x - 9, y + 12) +
            # Leafy cap: a green dome, two leaves and a curly stem.
            f'<path d="M{fmt(x - 23)} {fmt(y - 6)} Q{fmt(x - 22)} {fmt(y - 30)} {fmt(x + 2)} {fmt(y - 30)} '
            f'Q{fmt(x + 24)} {fmt(y - 29)} {fmt(x + 23)} {fmt(y - 5)} Q{fmt(x + 8)} {fmt(y - 14)} '
            f'{fmt(x - 4)} {fmt(y - 11)} Q{fmt(x - 14)} {fmt(y - 10)} {fmt(x - 23)} {fmt(y - 6)} Z" '
            f'fill="{LEAF}" stroke="{OUTLINE}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M{fmt(x - 14)} {fmt(y - 22)} Q{fmt(x - 4)} {fmt(y - 27)} {fmt(x + 6)} {fmt(y - 25)}" '
            f'fill="none" stroke="{LEAF_DARK}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M{fmt(x + 1)} {fmt(y - 29)} q-1 -9 5 -13 q5 -3 8 2 q2 5 -3 6" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M{fmt(x + 1)} {fmt(y - 29)} q-1 -9 5 -13 q5 -3 8 2 q2 5 -3 6" fill="none" '
            f'stroke="{STEM}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M{fmt(x - 6)} {fmt(y - 30)} q-14 -10 -22 -2 q10 8 22 2 Z" fill="{LEAF}" '
            f'stroke="{OUTLINE}" stroke-width="3" stroke-linejoin="round"/>'
            '</g>')


def star(x, y, r, colour=YELLOW):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{fmt(x + rr * math.cos(a))},{fmt(y + rr * math.sin(a))}")
    return (f'<polygon points="{" ".join(pts)}" fill="{colour}" stroke="{OUTLINE}" '
            f'stroke-width="2.5" stroke-linejoin="round"/>')


def effects_behind(rig):
    out = ""
    fx = rig.p["fx"]
    if "speed" in fx:
        x, y = rig.body
        for dy, length in ((-22, 30), (-2, 40), (18, 26)):
            out += (f'<path d="M{fmt(x + 40)} {fmt(y + dy)} h{length}" stroke="{WHITE}" '
                    f'stroke-width="4" stroke-linecap="round" opacity="0.7"/>')
    if "stars0" in fx or "stars1" in fx or "stars2" in fx or "stars3" in fx:
        out += dizzy_ring(rig, back=True)
    return out


def dizzy_ring(rig, back):
    phase = next(int(f[-1]) for f in rig.p["fx"] if f.startswith("stars"))
    x, y = rig.head
    out = ""
    if back:
        out += (f'<ellipse cx="{fmt(x)}" cy="{fmt(y - 30)}" rx="28" ry="8" fill="none" '
                f'stroke="{YELLOW}" stroke-width="2" stroke-dasharray="4 5" opacity="0.8"/>')
    for i in range(3):
        a = math.radians(phase * 30 + i * 120)
        sx, sy = x + 28 * math.cos(a), y - 30 + 8 * math.sin(a)
        in_front = math.sin(a) > 0
        if in_front != back:
            out += star(sx, sy, 7 if in_front else 5.5)
    return out


def effects_front(rig):
    out = ""
    fx = rig.p["fx"]
    x, y = rig.head
    if "shout" in fx:
        for a in (-150, -175, 160):
            r = math.radians(a)
            x0, y0 = x + 30 * math.cos(r), y + 30 * math.sin(r)
            x1, y1 = x + 48 * math.cos(r), y + 48 * math.sin(r)
            out += (f'<path d="M{fmt(x0)} {fmt(y0)} L{fmt(x1)} {fmt(y1)}" stroke="{YELLOW}" '
                    f'stroke-width="5" stroke-linecap="round"/>')
    if "impact" in fx or "impact_small" in fx:
        size = 16 if "impact" in fx else 11
        out += star(rig.body[0] - 34, rig.body[1] - 10, size, "#ffe86a")
    if any(f.startswith("stars") for f in fx):
        out += dizzy_ring(rig, back=False)
    return out


def trunk(rig):
    # A slice of tree trunk in front of the body: the kid peeks out at its left edge. The
    # slice fades out to the right and at the top, so it blends into the tree it stands at.
    left = rig.hip[0] - 4
    edge = (f"M{fmt(left)} 30 C{fmt(left + 8)} 80 {fmt(left - 6)} 140 {fmt(left + 4)} 200")
    return (f'<defs><linearGradient id="bark-fade" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="{BARK}"/><stop offset="0.7" stop-color="{BARK}"/>'
            f'<stop offset="1" stop-color="{BARK}" stop-opacity="0"/></linearGradient>'
            f'<linearGradient id="bark-top" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#fff" stop-opacity="0"/>'
            f'<stop offset="0.35" stop-color="#fff"/></linearGradient>'
            f'<mask id="bark-mask"><rect width="200" height="200" fill="url(#bark-top)"/></mask>'
            f'</defs><g mask="url(#bark-mask)">'
            f'<path d="{edge} L{fmt(left + 100)} 200 L{fmt(left + 100)} 30 Z" fill="url(#bark-fade)"/>'
            f'<path d="{edge}" fill="none" stroke="{BARK_RIM}" stroke-width="6"/>'
            f'<path d="M{fmt(left + 28)} 40 q6 30 0 60 M{fmt(left + 52)} 100 q-6 30 2 60 '
            f'M{fmt(left + 30)} 150 q4 20 -2 44" fill="none" stroke="{BARK_RIM}" stroke-width="4" '
            f'stroke-linecap="round"/></g>')


def character(p):
    rig = Rig(p)
    tiptoe = "tiptoe" in p["fx"]
    out = effects_behind(rig)
    out += leg(rig, 0, TIGHTS_BACK, tiptoe)
    out += arm(rig, 0, ORANGE_DARK)
    if p["pail"]:
        out += pail(rig.hands[0])
    out += leg(rig, 1, TIGHTS, tiptoe)
    out += body(rig)
    out += head(rig)
    if "trunk" in p["fx"]:
        out += trunk(rig)
    out += arm(rig, 1, ORANGE)
    out += effects_front(rig)
    if p["squash"] != 1.0:
        s = p["squash"]
        out = (f'<g transform="translate(0 {fmt(GROUND * (1 - s))}) scale(1 {s})">{out}</g>')
    return rig, out


def web(rig):
    """Sticky strands over the body and head of one pose, in the frame's pixels."""
    bx, by = rig.body
    hx, hy = rig.head
    out = ""
    # A spoked net across the belly.
    spokes = []
    for i in range(8):
        a = math.radians(i * 45 + 10)
        spokes.append((bx + 38 * math.cos(a), by + 32 * math.sin(a)))
        out += (f'<path d="M{fmt(bx)} {fmt(by)} L{fmt(spokes[-1][0])} {fmt(spokes[-1][1])}" '
                f'stroke="{WEB}" stroke-width="2.2" stroke-linecap="round"/>')
    for ring in (0.35, 0.65, 0.95):
        pts = [(bx + (sx - bx) * ring, by + (sy - by) * ring) for sx, sy in spokes]
        d = f"M{fmt(pts[0][0])} {fmt(pts[0][1])}"
        for i in range(1, len(pts) + 1):
            q = pts[i % len(pts)]
            mid = ((pts[i - 1][0] + q[0]) / 2, (pts[i - 1][1] + q[1]) / 2)
            sag = ((bx - mid[0]) * 0.12, (by - mid[1]) * 0.12)
            d += f" Q{fmt(mid[0] + sag[0])} {fmt(mid[1] + sag[1])} {fmt(q[0])} {fmt(q[1])}"
        out += f'<path d="{d}" fill="none" stroke="{WEB}" stroke-width="2"/>'
    # Strands from the head and hands down to the feet.
    anchors = [(hx - 16, hy - 10), (hx + 14, hy - 14)] + list(rig.hands)
    for i, (ax, ay) in enumerate(anchors):
        fx, fy = rig.feet[i % 2]
        cx, cy = (ax + fx) / 2 + (10 if i % 2 else -10), (ay + fy) / 2
        out += (f'<path d="M{fmt(ax)} {fmt(ay)} Q{fmt(cx)} {fmt(cy)} {fmt(fx)} {fmt(fy - 4)}" '
                f'fill="none" stroke="{WEB}" stroke-width="2.4" opacity="0.9"/>')
    out += (f'<path d="M{fmt(hx - 20)} {fmt(hy - 2)} Q{fmt(hx)} {fmt(hy + 8)} {fmt(hx + 20)} '
            f'{fmt(hy - 4)} M{fmt(hx - 14)} {fmt(hy - 18)} Q{fmt(hx + 2)} {fmt(hy - 4)} '
            f'{fmt(hx + 4)} {fmt(hy + 20)}" fill="none" stroke="{WEB}" stroke-width="2"/>')
    # Blobs of glue where strands meet.
    for gx, gy in [(bx, by), (hx - 16, hy - 10)] + list(rig.hands):
        out += f'<circle cx="{fmt(gx)}" cy="{fmt(gy)}" r="3.5" fill="{WEB}"/>'
    # A dark halo under the strands keeps them readable over the pale face and the sky.
    halo = re.sub(r'stroke-width="[0-9.]+"', 'stroke-width="4.5"', out)
    halo = halo.replace(f'stroke="{WEB}"', 'stroke="#4a3a6a"').replace(f'fill="{WEB}"', 'fill="#4a3a6a"')
    return f'<g fill="none" stroke-linejoin="round"><g opacity="0.55">{halo}</g>{out}</g>'


def sheet(names_and_svgs, image):
    rows = (len(names_and_svgs) + COLUMNS - 1) // COLUMNS
    w, h = COLUMNS * FRAME, rows * FRAME
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
             f'viewBox="0 0 {w} {h}">']
    frames = []
    for i, (name, svg) in enumerate(names_and_svgs):
        x, y = (i % COLUMNS) * FRAME, (i // COLUMNS) * FRAME
        parts.append(f'<!-- {name} --><svg x="{x}" y="{y}" width="{FRAME}" height="{FRAME}" '
                     f'viewBox="0 0 {FRAME} {FRAME}" overflow="hidden">{svg}</svg>')
        frames.append({"name": name, "rect": [x, y, FRAME, FRAME],
                       "pivot": [0.5, round((FRAME - GROUND) / FRAME, 4)]})
    parts.append("</svg>\n")
    description = {"image": image, "pixelsPerUnit": 100, "frames": frames}
    return "\n".join(parts), description


def write(folder, svg_name, svg, description):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, svg_name), "w") as f:
        f.write(svg)
    with open(os.path.join(folder, "sheet.json"), "w") as f:
        f.write("{\n")
        f.write(f'  "image": "{description["image"]}",\n')
        f.write(f'  "pixelsPerUnit": {description["pixelsPerUnit"]},\n')
        f.write('  "frames": [\n')
        lines = [f'    {json.dumps(fr)}' for fr in description["frames"]]
        f.write(",\n".join(lines))
        f.write("\n  ]\n}\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")
    bodies, webs = [], []
    for name, p in POSES:
        rig, svg = character(p)
        bodies.append((name, svg))
        webs.append((name, web(rig)))
    svg, desc = sheet(bodies, "player.png")
    write(os.path.join(root, "player"), "player.svg", svg, desc)
    svg, desc = sheet(webs, "web.png")
    write(os.path.join(root, "player_web"), "web.svg", svg, desc)


if __name__ == "__main__":
    main()
