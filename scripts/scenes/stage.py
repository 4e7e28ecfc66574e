#!/usr/bin/env python3
"""Writes assets/scenes/Stage.scene.json, the game's one scene.

The scene is data; this script only keeps its many repeated pieces (road tiles, trees,
panel rows) consistent. Run it after changing the layout and commit its output.
"""
import json
import os

import archievements
from scene_objects import ROOT, obj
from twists import brekko_object
GROUND_Y = -5.62
STREET_HALF = 120          # art reaches past the characters' borders (110)
LAYER_CANDY, LAYER_PLAYER, LAYER_HITBOX = 8, 9, 11
# The street characters kept in templates/characters.json (written by characters.py).
CHARACTER_TEMPLATES = ["Torvane", "Elspar", "Pellicor", "Tubrik", "Kravo", "Drumble", "Zarvin",
                       "Lopsel", "Yousei0", "Yousei1", "Yousei2"]
# The characters with a twist kept in templates/twists.json (written by twists.py); the
# pursuer is sent by its own rule and the cannon merchant stands in the scene.
TWIST_TEMPLATES = ["Plenth", "Invola", "Wextra", "Trevick", "Kedama", "Pimbly", "Quesk", "Cadmire",
                   "Plumkin"]

# The candy movers and what they send out, in templates/candy_movers.json (candy_movers.py).
CANDY_MOVER_TEMPLATES = ["Hobbrin", "Obsel", "Tizzard", "Mossket", "Glimsa", "Skellin"]


def ref(path):
    return {"ref": path}


def call(target, component, method):
    return {"target": ref(target), "component": component, "method": method}



def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max),
            "Pivot": list(pivot), "AnchoredPosition": list(pos), "SizeDelta": list(size)}


def fill():
    return rect((0, 0), (1, 1), size=(0, 0))


def localized(key, table="UI"):
    """The label on this object shows the text of key (assets/localization/<table>/)."""
    return {"type": "LocalizedText", "String": {"table": table, "key": key}}


def text(name, content, anchor, pos, size, font_size=48, align=4, font="Normal", color="#ffffffff",
         extra=None, pivot=(0.5, 0.5), key=None, wrap=False, table="UI"):
    label = {"type": "UIText", "Text": content, "FontName": font, "FontSize": font_size,
             "Align": align, "Tint": color}
    if wrap:
        label["IsWrapping"] = True
    comps = [rect(anchor, anchor, pivot, pos, size), label]
    if key:
        comps.append(localized(key, table))
    if extra:
        comps += extra
    return obj(name, comps)


def image(sheet, frame, sliced=False, tint="#ffffffff"):
    return {"type": "UIImage", "Sheet": sheet, "Frame": frame, "IsNineSliced": sliced, "Tint": tint}


HUD = "art/hud/sheet.json"


def button(name, frame, anchor, pos, size, calls, label=None, kind="Button", key=None, font_size=40,
           extra=None, table="UI", children=None):
    events = "onClick" if kind == "Button" else "_onPointerDown"
    children = list(children or [])
    if label:
        label_comps = [fill(), {"type": "UIText", "Text": label, "FontName": "Bold",
                                "FontSize": font_size, "Align": 4}]
        if key:
            label_comps.append(localized(key, table))
        children.append(obj("Label", label_comps))
    comps = [rect(anchor, anchor, (0.5, 0.5), pos, size), image(HUD, frame, frame.startswith("panel")),
             {"type": kind, events: calls}]
    if extra:
        comps += extra
    return obj(name, comps, children or None)


def tiles(name, sprite, width, y, z, scale=1.0, extra=None):
    count = int(2 * STREET_HALF / (width * scale)) + 2
    start = -STREET_HALF
    children = []
    for i in range(count):
        children.append(obj(f"{name} {i}", [{"type": "SpriteRenderer", "Sprite": sprite}],
                            position=[start + (i + 0.5) * width * scale, y, z], scale=[scale, scale, 1]))
    return obj(name, extra, children)


def parallax(name, sprite, width, y, z, speed, scale=1.0):
    # Three copies side by side: however the layer wraps, it covers the view.
    children = [obj(f"{name} {i}", [{"type": "SpriteRenderer", "Sprite": sprite}],
                    position=[(i - 1) * width, 0, 0]) for i in range(3)]
    return obj(name, [{"type": "SpriteRenderer", "Sprite": sprite, "Visible": False},
                      {"type": "Parallax", "Speed": speed}], children,
               position=[0, y, z], scale=[scale, scale, 1])


def stat_panel(name, title, buttons, title_key=None, extra_children=None, dim=None,
               component="StatPanel", extra_fields=None, size=(900, 720)):
    """A round's counts in a framed panel (the frame's children are under "<name>/Frame").
    With dim, the whole screen behind it is shaded in that colour (the paused street). The
    version sits in the screen's corner, clear of the frame."""
    rows = [("Surprises", "_surpriseCountText", "stat.surprises"),
            ("Hits", "_hitCountText", "stat.hits"),
            ("Candies", "_collectedCandyCountText", "stat.candies"),
            ("Hobbrin", "_hobbrinSizeText", "stat.hobbrin"),
            ("Best", "_highScoreText", "stat.best")]
    frame = f"Canvas/{name}/Frame"
    children = [text("Title", title, (0.5, 1), (0, -74), (820, 100), 76, font="Halloween",
                     color="#ffd27aff", key=title_key)]
    fields = {}
    for i, (label, field, key) in enumerate(rows):
        y = 160 - i * 60
        children.append(text(f"{label} Label", label, (0.5, 0.5), (-150, y), (420, 60), 40, align=3,
                             key=key))
        children.append(text(f"{label} Value", "0", (0.5, 0.5), (200, y), (200, 60), 44, align=5,
                             font="Bold"))
        fields[field] = ref(f"{frame}/{label} Value")
    children += extra_children or []
    children += buttons
    version = text("Version", "", (1, 0), (-30, 24), (260, 40), 26, align=8, pivot=(1, 0),
                   color="#b9a8e0ff")
    fields["_versionText"] = ref(f"Canvas/{name}/Version")
    fields.update(extra_fields or {})
    comps = [fill()] + ([{"type": "UIImage", "Tint": dim}] if dim else []) + [
        dict({"type": component}, **fields), {"type": "FocusScope"}]
    panel = obj("Frame", [rect((0.5, 0.5), (0.5, 0.5), size=size), image(HUD, "panel", True)],
                children)
    return obj(name, comps, [panel, version], active=False)


def audio_objects():
    with open(os.path.join(ROOT, "assets/scenes/templates/audio.json")) as f:
        templates = json.load(f)["templates"]
    return [templates["SoundManager"], templates["BGMManager"]]


def candy_template(frame):
    return obj(f"Candy {frame}", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "Mass": 0.05, "UseAutoMass": False,
         "AngularDrag": 0.5},
        {"type": "CircleCollider2D", "Radius": 0.22, "Friction": 0.6, "Bounciness": 0.25},
        {"type": "SpriteRenderer", "Sprite": f"art/items/sheet.json#{frame}", "SortingOrder": 5},
        {"type": "Animator", "Controller": "animation/candy.controller.json"},
        {"type": "Candy", "_animator": ref("")}], tag="Candy", layer=LAYER_CANDY,
        scale=[0.45, 0.45, 1])


TREES = [(-92, 0), (-71, 1), (-55, 2), (-38, 0), (-21, 1), (-8, 2), (12, 0), (27, 1), (44, 2),
         (60, 0), (78, 1), (96, 2)]


def trees():
    children = []
    for i, (x, kind) in enumerate(TREES):
        children.append(obj(f"Tree {i}", [
            {"type": "SpriteRenderer", "Sprite": f"art/trees/sheet.json#tree_{kind}"},
            {"type": "BoxCollider2D", "IsTrigger": True, "Size": [1.6, 3.0], "Offset": [0, 1.5]}],
            tag="Tree", position=[x, GROUND_Y - 0.05, 2]))
    return obj("Trees", None, children)


def player():
    sprite_ctrl = "animation/player_sprite.controller.json"
    return obj("Player", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "FreezeRotation": True, "GravityScale": 2.5,
         "Mass": 1, "UseAutoMass": False},
        # Friction, so that a player who is no longer steered (the round is over) comes to
        # a stop on the street instead of gliding on.
        {"type": "BoxCollider2D", "Size": [0.7, 1.4], "Offset": [0, 0.7], "Friction": 0.4},
        {"type": "PlayerController", "_joystick": ref("Canvas/Touch Controls/Joystick"),
         "_speechBubble": ref("Player/Speech Bubble"), "_sprintSpeed": 9.0, "_sneakSpeed": 4.0,
         "moveBorder": [-105, 105], "_hitbox": ref("Player/Hit Box"),
         "_radialBar": ref("Canvas/HUD/Invincibility")}],
        [obj("Sprite", [{"type": "SpriteRenderer", "Sprite": "art/player/sheet.json#idle_0",
                          "Frames": "art/player/sheet.json", "SortingOrder": 10},
                         {"type": "Animator", "Controller": sprite_ctrl}]),
         obj("Web Sprite", [{"type": "SpriteRenderer", "Sprite": "art/player_web/sheet.json#idle_0",
                              "Frames": "art/player_web/sheet.json", "SortingOrder": 11,
                              "Visible": False},
                             {"type": "Animator", "Controller": sprite_ctrl}]),
         obj("Emote", [{"type": "SpriteRenderer", "Sprite": "art/bubble/sheet.json#emote_hint",
                         "SortingOrder": 12},
                        {"type": "Animator", "Controller": "animation/player_emote.controller.json"}],
             position=[0, 1.9, 0]),
         obj("Speech Bubble", [
             {"type": "SpriteRenderer", "Sprite": "art/bubble/sheet.json#speech_bubble",
              "DrawMode": 1, "Size": [3.6, 1.2], "SortingOrder": 20},
             {"type": "SpeechBubble", "_spriteRenderer": ref("Player/Speech Bubble"),
              "_textLabel": ref("Player/Speech Bubble/Text"), "_padding": [0.9, 0.7]},
             {"type": "Animator", "Controller": "animation/speech_bubble.controller.json"}],
             [obj("Text", [{"type": "TextLabel", "Text": "", "Font": "Halloween", "FontSize": 64,
                            "Color": "#3a1452ff", "SortingOrder": 21}], position=[0, 0.05, -0.01])],
             position=[1.6, 2.8, -0.1]),
         # The surprise reach: a child, so characters that look for the "Player" tag see
         # the body, not this wide zone (they would forget the player whenever it leaves).
         obj("Reach", [{"type": "BoxCollider2D", "IsTrigger": True, "Size": [20, 3],
                        "Offset": [0, 1.2]}]),
         # The hit box: its first collider is the one hiding switches off; the second stays
         # on behind a tree, so that what hurts even a hidden player still reaches it.
         # Characters see the body above, never the hit box.
         # The hit box reaches a little below the feet: a candy that a mouse carries
         # rides just under the ground line, and the player takes it back by touch.
         obj("Hit Box", [{"type": "BoxCollider2D", "IsTrigger": True, "Size": [0.8, 1.7],
                           "Offset": [0, 0.65]},
                          {"type": "BoxCollider2D", "IsTrigger": True, "Size": [0.6, 1.3],
                           "Offset": [0, 0.7]},
                          {"type": "PlayerHitBox"}], tag="PlayerHitBox", layer=LAYER_HITBOX)],
        tag="Player", layer=LAYER_PLAYER, position=[0, GROUND_Y + 0.02, 0])


def canvas():
    hud = obj("HUD", [fill()], [
        dict(text("Candy Count", "", (0, 1), (140, -30), (300, 96), 72, align=3, font="Normal",
                  pivot=(0, 1), extra=[{"type": "Animator",
                                        "Controller": "animation/candy_counter.controller.json"}]),
             children=[obj("Candy Icon", [rect((0, 0.5), (0, 0.5), (1, 0.5), (-10, 0), (96, 96)),
                                          image(HUD, "candy_icon")]),
                       obj("Clock Icon", [rect((0, 0.5), (0, 0.5), (1, 0.5), (690, 0), (80, 80)),
                                          image(HUD, "clock_icon")])],
             active=False),  # shown when a round starts
        text("Remaining Time", "", (0.5, 1), (20, -30), (260, 90), 72, align=4, pivot=(0.5, 1)),
        obj("Invincibility", [rect((0, 1), (0, 1), (0.5, 0.5), (84, -190), (90, 90)),
                              {"type": "RadialProgress", "Maximum": 3, "Thickness": 14,
                               "Tint": "#9fb4ffff", "BackgroundColor": "#00000066"}]),
    ])
    touch = obj("Touch Controls", [fill(), {"type": "CanvasGroup"}], [
        obj("Joystick", [rect((0, 0), (0, 0), (0.5, 0.5), (230, 210), (300, 300)),
                         {"type": "Joystick", "Range": 0.75, "BaseColor": "#ffffff33",
                          "KnobColor": "#ffffffaa"}]),
        button("Surprise Button", "button_surprise", (1, 0), (-200, 220), (200, 200),
               [call("Player", "PlayerController", "TrySurprise")], kind="PointerDownButton"),
        button("Interact Button", "button_interact", (1, 0), (-420, 150), (150, 150),
               [call("Player", "PlayerController", "TryInteract")], kind="PointerDownButton"),
        button("Pause Button", "button_pause", (1, 1), (-90, -90), (120, 120),
               [call("Stage Manager", "StageManager", "Pause")]),
    ])
    # The first round's help over the street; its texts come from the game (HowToPlayTexts).
    help_texts = [("Title", 66, 64, "Halloween", "#ffb347ff"), ("Move", 142, 40, "Normal", "#ffffffff"),
                  ("Surprise", 200, 40, "Normal", "#ffffffff"), ("Hide", 258, 40, "Normal", "#ffffffff"),
                  ("Tip", 322, 34, "Normal", "#ffe08aff")]
    how_to_play = obj("How To Play", [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -140), (1320, 384)),
        image(HUD, "panel", True, tint="#ffffffee"),
        {"type": "CanvasGroup", "Alpha": 0, "Interactable": False, "BlocksRaycasts": False},
        {"type": "HowToPlay", "_group": ref("Canvas/How To Play"),
         **{f"_{name[0].lower()}{name[1:]}Text": ref(f"Canvas/How To Play/{name}")
            for name, *_ in help_texts}}],
        [text(name, "", (0.5, 1), (0, -y), (1240, size + 24), size, font=font, color=color)
         for name, y, size, font, color in help_texts])
    title = obj("Title Panel", [fill(), {"type": "TitlePanel",
                                         "_versionText": ref("Canvas/Title Panel/Version"),
                                         "_highScoreText": ref("Canvas/Title Panel/High Score")},
                                {"type": "FocusScope"}], [
        obj("Logo", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 230), (1080, 396)),
                     image("art/logo/sheet.json", "logo")]),
        # One font for the label and its number; the buttons side by side stay above the
        # street, clear of the player.
        text("High Score Label", "BEST", (0.5, 0.5), (-95, -10), (240, 70), 52, align=5, font="Bold",
             key="title.best"),
        text("High Score", "0", (0.5, 0.5), (175, -10), (240, 70), 52, align=3, font="Bold",
             color="#ffb347ff"),
        button("Start Button", "panel", (0.5, 0.5), (0, -140), (420, 124),
               [call("Stage Manager", "StageManager", "StartGame")], label="START", key="title.start"),
        button("Settings Button", "panel", (0.5, 0.5), (60, -272), (280, 92),
               [call("Canvas/Settings Panel", "SettingsPanel", "Open")], label="SETTINGS",
               key="menu.settings", font_size=36),
        button("Leaderboard Button", "panel", (0.5, 0.5), (-280, -272), (360, 92),
               [call("Canvas/Leaderboard Panel", "LeaderboardManager", "Open")],
               label="LEADERBOARD", key="title.leaderboard", table="Leaderboard", font_size=32),
        # Quitting is for the desktop program; a web build would leave this button out.
        button("Quit Button", "panel", (0.5, 0.5), (340, -272), (240, 92),
               [call("Stage Manager", "StageManager", "QuitGame")], label="QUIT", key="title.quit",
               font_size=36, extra=[{"type": "DestroyOnWeb"}]),
        text("Version", "", (1, 0), (-30, 24), (260, 40), 26, align=8, pivot=(1, 0), color="#b9a8e0ff"),
        archievements.title_button(),
    ])
    controls = text("Controls", "", (0.5, 0.5), (0, -160), (840, 84), 26, color="#d9ccf5ff", wrap=True,
                    extra=[{"type": "LocalizeStringPCMobileEvent",
                            "_pcLocalizedString": {"table": "UI", "key": "pause.controls.desktop"},
                            "_mobileLocalizedString": {"table": "UI", "key": "pause.controls.touch"},
                            "_updateString": [ref("Canvas/Pause Panel/Frame/Controls")]}])
    pause = stat_panel("Pause Panel", "Paused", dim="#0a0616b0", buttons=[
        button("Resume Button", "panel", (0.5, 0), (-285, 90), (270, 110),
               [call("Stage Manager", "StageManager", "Resume")], label="RESUME", key="pause.resume", font_size=36),
        button("Settings Button", "panel", (0.5, 0), (0, 90), (270, 110),
               [call("Canvas/Settings Panel", "SettingsPanel", "Open")], label="SETTINGS",
               key="menu.settings", font_size=36),
        button("To Title Button", "panel", (0.5, 0), (285, 90), (270, 110),
               [call("Stage Manager", "StageManager", "ToTitle")], label="TITLE", key="menu.to_title",
               font_size=36)],
        title_key="pause.title", extra_children=[controls])
    result = stat_panel("Result Panel", "Trick AND Treat!!", [
        button("Retry Button", "panel", (0.5, 0), (-190, 90), (340, 110),
               [call("Stage Manager", "StageManager", "StartGame")], label="AGAIN", key="result.again"),
        button("To Title Button", "panel", (0.5, 0), (190, 90), (340, 110),
               [call("Stage Manager", "StageManager", "ToTitle")], label="TITLE", key="menu.to_title")],
        title_key="result.title", component="ResultPanel", size=(940, 820),
        extra_children=score_submission("Canvas/Result Panel/Frame"),
        extra_fields={"_nameInput": ref("Canvas/Result Panel/Frame/Name Input"),
                      "_submitButton": ref("Canvas/Result Panel/Frame/Submit Button"),
                      "_toTitleButton": ref("Canvas/Result Panel/Frame/To Title Button"),
                      "_retryButton": ref("Canvas/Result Panel/Frame/Retry Button"),
                      "_statusText": ref("Canvas/Result Panel/Frame/Upload Status")})
    cover = obj("Loading Cover", [fill(), image("art/loading/sheet.json", "cover"),
                                  {"type": "Animator",
                                   "Controller": "animation/loading_cover.controller.json"}])
    # On a desktop the touch controls give way to the keyboard and gamepad.
    visibility = {"type": "TouchControlsVisibility", "_touchControls": ref("Canvas/Touch Controls"),
                  "_group": ref("Canvas/Touch Controls"),
                  "_joystick": ref("Canvas/Touch Controls/Joystick")}
    return obj("Canvas", [{"type": "Canvas"}, fill(), visibility],
               [hud, touch, how_to_play, title, pause, result, leaderboard_panel(), settings_panel(),
                archievements.panel(), archievements.notice(), cover])


def score_submission(base):
    """The result panel's name field (filled with a generated name), submit control and
    the line that tells what became of the upload."""
    return [
        text("Name Label", "Name", (0.5, 0.5), (-355, -165), (170, 70), 36, align=5, font="Bold",
             key="result.name", table="Leaderboard"),
        obj("Name Input", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (-30, -165), (440, 76)),
                           {"type": "TextField", "CharacterLimit": 32, "FontSize": 36,
                            "BoxColor": "#3b2c66ff"},
                           {"type": "RandomNameUser", "_inputField": ref(f"{base}/Name Input")}]),
        button("Submit Button", "panel", (0.5, 0.5), (320, -165), (230, 92), [], label="SUBMIT",
               key="result.submit", table="Leaderboard", font_size=34),
        text("Upload Status", "", (0.5, 0.5), (0, -232), (860, 44), 28, color="#d9ccf5ff"),
    ]


# The columns of a leaderboard row and of the header above the list: name, left edge in
# the row, width, alignment (3 left, 5 right).
ROW_COLUMNS = [("Rank", 16, 140, 3), ("Name", 170, 450, 3), ("Score", 630, 190, 5),
               ("Time", 924, 480, 5)]
UNIT_COLUMN = (832, 52)
LIST_WIDTH = 1440


def leaderboard_row():
    """The template of one row of the browser's list (a LeaderboardEntryDisplay)."""
    children = []
    for name, left, width, align in ROW_COLUMNS:
        size = 24 if name == "Time" else 34
        font = "Bold" if name in ("Rank", "Score") else "Normal"
        children.append(text(name, "", (0, 0.5), (left, 0), (width, 56), size, align=align,
                             font=font, pivot=(0, 0.5)))
    children.append(obj("Unit", [rect((0, 0.5), (0, 0.5), (0, 0.5), (UNIT_COLUMN[0], 0),
                                      (UNIT_COLUMN[1], UNIT_COLUMN[1])),
                                 image(HUD, "candy_icon")]))
    return obj("Leaderboard Row", [
        rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 62)),
        {"type": "UIImage", "Tint": "#ffffff14", "IsRaycastTarget": False},
        {"type": "LeaderboardEntryDisplay", "_rankText": ref("Rank"), "_usernameText": ref("Name"),
         "_scoreText": ref("Score"), "_timeText": ref("Time"), "_unitImage": ref("Unit")}],
        children)


PERIODS = [("All time", "browser.period.all"), ("Today", "browser.period.today"),
           ("This week", "browser.period.week"), ("This month", "browser.period.month"),
           ("This year", "browser.period.year")]


def leaderboard_panel():
    """The leaderboard browser, opened from the title."""
    base = "Canvas/Leaderboard Panel/Window"
    manager = ("Canvas/Leaderboard Panel", "LeaderboardManager")
    lb = "Leaderboard"

    def manager_call(method):
        return call(manager[0], manager[1], method)

    def tab(name, x, width, method, label, key):
        mark = obj("Mark", [rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 10), (width - 80, 8)),
                            {"type": "UIImage", "Tint": "#ffd23fff", "IsRaycastTarget": False}],
                   active=False)
        return button(name, "panel", (0.5, 0.5), (x, 345), (width, 86), [manager_call(method)],
                      label=label, key=key, table=lb, font_size=32, children=[mark])

    header = obj("Header", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 262),
                                 (LIST_WIDTH - 16, 44))],
                 [text(name, label, (0, 0.5), (left, 0), (width, 44), 26, align=align,
                       font="Bold", pivot=(0, 0.5), color="#b9a8e0ff", key=key, table=lb)
                  for (name, left, width, align), (label, key) in zip(
                      ROW_COLUMNS, [("Rank", "browser.rank"), ("Name", "browser.name"),
                                    ("Score", "browser.score"), ("Uploaded", "browser.date")])])
    period = obj("Period", [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (500, 345), (400, 76)),
        {"type": "Dropdown", "Options": [label for label, _ in PERIODS], "FontSize": 32,
         "BoxColor": "#2a2046ff", "ListColor": "#1d1633ff", "HighlightColor": "#ff9f1aff",
         "onValueChanged": [manager_call("Load")]},
        {"type": "LocalizedDropdown",
         "Options": [{"table": lb, "key": key} for _, key in PERIODS]}])
    page_y = -410
    window = obj("Window", [rect((0.5, 0.5), (0.5, 0.5), size=(1580, 1000)),
                            image(HUD, "panel", True)], [
        text("Title", "Leaderboard", (0.5, 1), (0, -62), (760, 90), 60, font="Halloween",
             color="#ffb347ff", key="browser.title", table=lb),
        tab("Candies Tab", -560, 300, "SelectCollectedCandyLB", "CANDIES", "browser.candies"),
        tab("Size Tab", -220, 360, "SelectHobbrinSizeLB", "HOBBRIN SIZE", "browser.size"),
        period,
        header,
        obj("List", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -50), (LIST_WIDTH, 560)),
                     {"type": "ScrollList", "Spacing": 6, "Padding": 8}]),
        text("Empty Notice", "Nobody is on this page yet.", (0.5, 0.5), (0, -50), (1000, 60), 34,
             color="#d9ccf5ff", key="browser.empty", table=lb, extra=None),
        text("Page Label", "Page", (0.5, 0.5), (-300, page_y), (200, 70), 34, align=5, font="Bold",
             key="browser.page", table=lb),
        button("Previous Page", "panel", (0.5, 0.5), (-140, page_y), (96, 84),
               [manager_call("ChangePageBy(-1)"), manager_call("Load")], label="<", font_size=40),
        obj("Page Input", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, page_y), (150, 76)),
                           {"type": "TextField", "Text": "1", "CharacterLimit": 10, "FontSize": 36,
                            "BoxColor": "#2a2046ff", "onEndEdit": [manager_call("Load")]}]),
        button("Next Page", "panel", (0.5, 0.5), (140, page_y), (96, 84),
               [manager_call("ChangePageBy(1)"), manager_call("Load")], label=">", font_size=40),
        # Over everything above while a page loads (and after a failed load); the close
        # control comes after it, so it stays usable.
        obj("Loading", [fill(), {"type": "UIImage", "Tint": "#120c24e0"},
                        {"type": "CanvasGroup", "Alpha": 0, "Interactable": False,
                         "BlocksRaycasts": False}],
            [text("Text", "Loading…", (0.5, 0.5), (0, 0), (1200, 120), 40, font="Bold", wrap=True)]),
        button("Close Button", "panel", (0.5, 0.5), (580, page_y), (280, 92),
               [manager_call("Close")], label="CLOSE", key="browser.close", table=lb, font_size=36),
    ])
    # A dimmed cover over the title: it takes the pointer, so nothing beneath is pressed.
    return obj("Leaderboard Panel", [
        fill(), {"type": "UIImage", "Tint": "#0a0614b3"}, {"type": "FocusScope"},
        {"type": "LeaderboardManager",
         "_entryDisplayParent": ref(f"{base}/List"),
         "_entryDisplayTemplate": {"template": "Leaderboard Row"},
         "_loadingPanel": ref(f"{base}/Loading"),
         "_unitImageSprites": ["art/leaderboard/sheet.json#unit_size"],
         "_timePeriodDropdown": ref(f"{base}/Period"),
         "_pageInput": ref(f"{base}/Page Input"),
         "_defaultEntriesToTake": 100,
         "_loadingText": ref(f"{base}/Loading/Text"),
         "_emptyNotice": ref(f"{base}/Empty Notice"),
         "_collectedCandyMark": ref(f"{base}/Candies Tab/Mark"),
         "_hobbrinSizeMark": ref(f"{base}/Size Tab/Mark"),
         "_firstControl": ref(f"{base}/Candies Tab")}], [window], active=False)


def name_words(prefix):
    """The keys of the Names table that start with prefix, in the order of its file."""
    with open(os.path.join(ROOT, "assets/localization/Names/en.txt"), encoding="utf-8") as f:
        keys = [line.split("=", 1)[0].strip() for line in f
                if "=" in line and not line.lstrip().startswith("#")]
    return [{"table": "Names", "key": key} for key in keys if key.startswith(prefix)]


def random_name_generator():
    return obj("Random Name Generator", [{"type": "RandomNameGenerator",
                                          "adjectives": name_words("adjective."),
                                          "names": name_words("name.")}])


# The fonts and libraries the settings panel links to (their home pages and licences).
CREDITS = [("Noto Sans CJK", "https://github.com/notofonts/noto-cjk"),
           ("Cabin Sketch", "https://github.com/impallari/CabinSketch"),
           ("DejaVu", "https://dejavu-fonts.github.io/"),
           ("SDL", "https://www.libsdl.org/license.php"),
           ("Box2D", "https://box2d.org/")]


def settings_panel():
    base = "Canvas/Settings Panel/Window"
    label_x, control_x = -290, 150

    def row_label(name, key, y):
        return text(name, "", (0.5, 0.5), (label_x, y), (400, 70), 40, align=3, font="Bold", key=key)

    def slider(name, y):
        return obj(name, [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (control_x - 40, y), (400, 48)),
                          {"type": "Slider", "MinValue": 0, "MaxValue": 1, "Value": 1,
                           "TrackColor": "#2a2046ff", "FillColor": "#ff9f1aff",
                           "HandleColor": "#fff4e0ff"}])

    def percent(name, y):
        return text(name, "100%", (0.5, 0.5), (control_x + 240, y), (140, 60), 36, align=5, font="Bold")

    links = []
    width, gap = 196, 8
    start = -((width + gap) * len(CREDITS) - gap) / 2 + width / 2
    for i, (name, url) in enumerate(CREDITS):
        path = f"{base}/Links/{name}"
        links.append(obj(name, [
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (start + i * (width + gap), 0), (width, 56)),
            {"type": "UIImage", "Tint": "#3b2c66ff"},
            {"type": "Button", "onClick": [call(path, "Hyperlink", "OpenURL")]},
            {"type": "Hyperlink", "_url": url}],
            [obj("Label", [fill(), {"type": "UIText", "Text": name, "FontName": "Bold", "FontSize": 24,
                                    "Align": 4, "Tint": "#a8d8ffff"}])]))
    # Screen controls a desktop build could offer; the panel removes them when it starts
    # (the game always plays full screen at 60 frames a second; F11 and --windowed remain).
    screen = obj("Screen Controls", [rect((0.5, 0.5), (0.5, 0.5), size=(10, 10))], [
        obj("Resolution", [rect((0.5, 0.5), (0.5, 0.5), size=(300, 60)),
                           {"type": "Dropdown", "Options": ["1920 x 1080"]}]),
        obj("Full Screen", [rect((0.5, 0.5), (0.5, 0.5), size=(60, 60)), {"type": "Toggle"}]),
        obj("Frame Rate", [rect((0.5, 0.5), (0.5, 0.5), size=(300, 60)),
                           {"type": "OptionSelector", "Options": ["60"]}])])
    window = obj("Window", [rect((0.5, 0.5), (0.5, 0.5), size=(1120, 840)), image(HUD, "panel", True)], [
        text("Title", "Settings", (0.5, 1), (0, -80), (760, 100), 68, font="Halloween",
             color="#ffb347ff", key="settings.title"),
        row_label("Language Label", "settings.language", 220),
        obj("Language", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (control_x + 30, 220), (460, 76)),
                         {"type": "Dropdown", "Options": ["Girls are preparing..."], "FontSize": 36,
                          "BoxColor": "#2a2046ff", "ListColor": "#1d1633ff",
                          "HighlightColor": "#ff9f1aff"}]),
        row_label("SFX Label", "settings.sfx", 110),
        slider("SFX Slider", 110),
        percent("SFX Value", 110),
        row_label("BGM Label", "settings.bgm", 10),
        slider("BGM Slider", 10),
        percent("BGM Value", 10),
        text("Credits", "", (0.5, 0.5), (0, -95), (900, 50), 30, color="#d9ccf5ff",
             key="settings.credits"),
        obj("Links", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -160), (1000, 64))], links),
        screen,
        text("Hint", "", (0.5, 0), (0, 190), (1000, 50), 26, color="#b9a8e0ff",
             extra=[{"type": "LocalizeStringPCMobileEvent",
                     "_pcLocalizedString": {"table": "UI", "key": "settings.hint.desktop"},
                     "_mobileLocalizedString": {"table": "UI", "key": "settings.hint.touch"},
                     "_updateString": [ref(f"{base}/Hint")]}]),
        button("Close Button", "panel", (0.5, 0), (0, 95), (320, 100),
               [call("Canvas/Settings Panel", "SettingsPanel", "Close")], label="CLOSE",
               key="settings.close"),
    ])
    # A dimmed cover over everything beneath: it takes the pointer, so what lies under the
    # panel can be neither clicked nor reached by Tab.
    return obj("Settings Panel", [
        fill(), {"type": "UIImage", "Tint": "#0a0614b3"}, {"type": "FocusScope"},
        {"type": "AudioSource", "Clip": "sounds/candy.wav", "Output": 1, "Volume": 0.6},
        {"type": "SettingsPanel",
         "_languageDropdown": ref(f"{base}/Language"),
         "_resolutionDropdown": ref(f"{base}/Screen Controls/Resolution"),
         "_fullScreenToggle": ref(f"{base}/Screen Controls/Full Screen"),
         "_fpsLimitSelector": ref(f"{base}/Screen Controls/Frame Rate"),
         "_sfxVolumeSlider": ref(f"{base}/SFX Slider"),
         "_bgmVolumeSlider": ref(f"{base}/BGM Slider"),
         "_sfxVolumeText": ref(f"{base}/SFX Value"),
         "_bgmVolumeText": ref(f"{base}/BGM Value")}], [window], active=False)


def stage_manager():
    return obj("Stage Manager", [{
        "type": "StageManager",
        "PlayerController": ref("Player"),
        "_remainingTimeText": ref("Canvas/HUD/Remaining Time"),
        "_candyCountText": ref("Canvas/HUD/Candy Count"),
        "_titlePanel": ref("Canvas/Title Panel"),
        "_pausePanel": ref("Canvas/Pause Panel"),
        "_resultPanel": ref("Canvas/Result Panel"),
        "_loadingPanelAnimator": ref("Canvas/Loading Cover"),
        "_spawnPoints": [ref("Spawn Points/Left"), ref("Spawn Points/Right")],
        "_plumkinSpawnPoints": [ref("Spawn Points/Plush Right"), ref("Spawn Points/Plush Left")],
        "_objectsToDisactive": [ref("Canvas/Pause Panel"), ref("Canvas/Result Panel")],
        "_touchControlsParent": ref("Canvas/Touch Controls"),
        "_settingsPanel": ref("Canvas/Settings Panel"),
        "_npcTemplates": [{"template": name} for name in CHARACTER_TEMPLATES + TWIST_TEMPLATES + CANDY_MOVER_TEMPLATES],
        "_feyrickTemplate": {"template": "Feyrick"},
        "Brekko": ref("Brekko"),
        "StarTemplate": {"template": "Star"},
        "CannonballTemplate": {"template": "Cannonball"},
        "_candyTemplates": [{"template": "Candy wrapped"}, {"template": "Candy lollipop"},
                            {"template": "Candy candy_corn"}],
        "CandyParticle": {"template": "Candy Sparkle"},
        "WebTemplate": {"template": "Web"},
        "MouseTemplate": {"template": "Tizzard Mouse"},
        "GlimsaCandyTemplate": {"template": "Glimsa Candy"},
        "_halloweenFontAsset": "Halloween",
        "_normalFontAsset": "Normal"}])


def main():
    templates = {f"Candy {f}": candy_template(f) for f in ("wrapped", "lollipop", "candy_corn")}
    templates["Leaderboard Row"] = leaderboard_row()
    templates["Archievement Row"] = archievements.row_template()
    templates["Candy Sparkle"] = obj("Candy Sparkle", [{
        "type": "ParticleSystem", "Sprite": "art/items/sheet.json#wrapped", "BurstCount": 10,
        "Lifetime": [0.3, 0.7], "Speed": [1.5, 3.5], "Gravity": [0, -3], "StartEndSize": [0.18, 0.02],
        "StartColor": "#fff2a8ff", "EndColor": "#ff9f4000", "SortingOrder": 30}])
    camera = obj("Main Camera", [{"type": "Camera", "OrthographicSize": 7.0,
                                  "BackgroundColor": "#120c24ff"},
                                 {"type": "CameraController", "_target": ref("Player")}],
                 [obj("Sky", [{"type": "SpriteRenderer", "Sprite": "art/street/sky.png"}],
                      position=[0, 0, 110], scale=[1.35, 1.35, 1]),
                  obj("Moon", [{"type": "SpriteRenderer", "Sprite": "art/world/moon.png"}],
                      position=[7.5, 3.6, 105], scale=[0.55, 0.55, 1]),
                  parallax("Hills", "art/street/hills.png", 24, -1.2, 100, -0.002),
                  parallax("Clouds", "art/street/clouds.png", 24, 4.2, 95, -0.006)],
                 position=[0, 0, -10])
    world = [
        tiles("Houses", "art/street/houses.png", 24, -1.75, 40),
        tiles("Sidewalk", "art/street/sidewalk.png", 4, -4.75, 12),
        tiles("Road", "art/street/road.png", 4, -6.2, 8),
        obj("Ground", [{"type": "BoxCollider2D", "Size": [2 * STREET_HALF + 40, 1.0]}],
            tag="Ground", position=[0, GROUND_Y - 0.5, 0]),
        trees(),
        brekko_object(),
        obj("Spawn Points", None, [obj("Left", position=[-35, GROUND_Y, 0]),
                                   obj("Right", position=[35, GROUND_Y, 0]),
                                   obj("Plush Right", position=[18, GROUND_Y, 0]),
                                   obj("Plush Left", position=[-18, GROUND_Y, 0])]),
    ]
    scene = {"templateFiles": ["templates/characters.json", "templates/twists.json",
                              "templates/candy_movers.json"],
             "templates": templates,
             "objects": [stage_manager()] + audio_objects() + [camera] + world + [player(), canvas()]
             + [random_name_generator()]}
    out = os.path.join(ROOT, "assets/scenes/Stage.scene.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
