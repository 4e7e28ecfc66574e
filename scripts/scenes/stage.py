#!/usr/bin/env python3
"""Writes assets/scenes/Stage.scene.json, the game's one scene.

The scene is data; this script only keeps its many repeated pieces (road tiles, trees,
panel rows) consistent. Run it after changing the layout and commit its output.
"""
import json
import os

import archievements
from scene_objects import ROOT, obj
GROUND_Y = -5.62
STREET_HALF = 120          # art reaches past the characters' borders (110)
LAYER_CANDY, LAYER_PLAYER, LAYER_HITBOX = 8, 9, 11
# The street characters kept in templates/characters.json (written by characters.py).
CHARACTER_TEMPLATES = ["Torvane", "Elspar", "Pellicor", "Tubrik", "Kravo", "Drumble", "Zarvin",
                       "Lopsel", "Yousei0", "Yousei1", "Yousei2"]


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
         extra=None, pivot=(0.5, 0.5), key=None, wrap=False):
    label = {"type": "UIText", "Text": content, "FontName": font, "FontSize": font_size,
             "Align": align, "Tint": color}
    if wrap:
        label["IsWrapping"] = True
    comps = [rect(anchor, anchor, pivot, pos, size), label]
    if key:
        comps.append(localized(key))
    if extra:
        comps += extra
    return obj(name, comps)


def image(sheet, frame, sliced=False, tint="#ffffffff"):
    return {"type": "UIImage", "Sheet": sheet, "Frame": frame, "IsNineSliced": sliced, "Tint": tint}


HUD = "art/hud/sheet.json"


def button(name, frame, anchor, pos, size, calls, label=None, kind="Button", key=None, font_size=40,
           extra=None):
    events = "onClick" if kind == "Button" else "_onPointerDown"
    children = []
    if label:
        label_comps = [fill(), {"type": "UIText", "Text": label, "FontName": "Bold",
                                "FontSize": font_size, "Align": 4}]
        if key:
            label_comps.append(localized(key))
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


def stat_panel(name, title, buttons, title_key=None, extra_children=None):
    rows = [("Surprises", "_surpriseCountText", "stat.surprises"),
            ("Hits", "_hitCountText", "stat.hits"),
            ("Candies", "_collectedCandyCountText", "stat.candies"),
            ("Hobbrin", "_hobbrinSizeText", "stat.hobbrin"),
            ("Best", "_highScoreText", "stat.best")]
    children = [text("Title", title, (0.5, 1), (0, -70), (760, 90), 64, font="Halloween",
                     color="#ffb347ff", key=title_key)]
    fields = {}
    for i, (label, field, key) in enumerate(rows):
        y = 160 - i * 60
        children.append(text(f"{label} Label", label, (0.5, 0.5), (-150, y), (420, 60), 40, align=3,
                             key=key))
        children.append(text(f"{label} Value", "0", (0.5, 0.5), (200, y), (200, 60), 44, align=5,
                             font="Bold"))
        fields[field] = ref(f"Canvas/{name}/{label} Value")
    children += extra_children or []
    # In the top corner: the bottom row belongs to the buttons.
    children.append(text("Version", "", (1, 1), (-44, -30), (200, 40), 26, align=2, pivot=(1, 1),
                         color="#b9a8e0ff"))
    fields["_versionText"] = ref(f"Canvas/{name}/Version")
    children += buttons
    comps = [rect((0.5, 0.5), (0.5, 0.5), size=(900, 720)), image(HUD, "panel", True),
             dict({"type": "StatPanel"}, **fields)]
    return obj(name, comps, children, active=False)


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
         "moveBorder": [-105, 105], "_hitbox": ref("Player"),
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
             [obj("Text", [{"type": "TextLabel", "Text": "", "Font": "Halloween", "FontSize": 44,
                            "Color": "#3a1452ff", "SortingOrder": 21}], position=[0, 0.05, -0.01])],
             position=[1.6, 2.8, -0.1]),
         # The surprise reach: a child, so characters that look for the "Player" tag see
         # the body, not this wide zone (they would forget the player whenever it leaves).
         obj("Reach", [{"type": "BoxCollider2D", "IsTrigger": True, "Size": [20, 3],
                        "Offset": [0, 1.2]}]),
         obj("Hit Box", [{"type": "BoxCollider2D", "IsTrigger": True, "Size": [0.8, 1.5],
                           "Offset": [0, 0.75]},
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
    touch = obj("Touch Controls", [fill()], [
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
    title = obj("Title Panel", [fill(), {"type": "TitlePanel",
                                         "_versionText": ref("Canvas/Title Panel/Version"),
                                         "_highScoreText": ref("Canvas/Title Panel/High Score")}], [
        obj("Logo", [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 230), (1080, 396)),
                     image("art/logo/sheet.json", "logo")]),
        text("High Score Label", "BEST", (0.5, 0.5), (-130, -10), (320, 70), 44, align=5, font="Bold",
             key="title.best"),
        text("High Score", "0", (0.5, 0.5), (175, -10), (240, 70), 56, align=3, font="Halloween",
             color="#ffb347ff"),
        button("Start Button", "panel", (0.5, 0.5), (0, -150), (420, 120),
               [call("Stage Manager", "StageManager", "StartGame")], label="START", key="title.start"),
        button("Settings Button", "panel", (0.5, 0.5), (0, -262), (300, 88),
               [call("Canvas/Settings Panel", "SettingsPanel", "Open")], label="SETTINGS",
               key="menu.settings", font_size=36),
        # Quitting is for the desktop program; a web build would leave this button out.
        button("Quit Button", "panel", (0.5, 0.5), (0, -362), (300, 88),
               [call("Stage Manager", "StageManager", "QuitGame")], label="QUIT", key="title.quit",
               font_size=36, extra=[{"type": "DestroyOnWeb"}]),
        text("Version", "", (1, 0), (-30, 24), (260, 40), 26, align=8, pivot=(1, 0), color="#b9a8e0ff"),
        archievements.title_button(),
    ])
    controls = text("Controls", "", (0.5, 0.5), (0, -160), (840, 84), 26, color="#d9ccf5ff", wrap=True,
                    extra=[{"type": "LocalizeStringPCMobileEvent",
                            "_pcLocalizedString": {"table": "UI", "key": "pause.controls.desktop"},
                            "_mobileLocalizedString": {"table": "UI", "key": "pause.controls.touch"},
                            "_updateString": [ref("Canvas/Pause Panel/Controls")]}])
    pause = stat_panel("Pause Panel", "Paused", [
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
        title_key="result.title")
    cover = obj("Loading Cover", [fill(), image("art/loading/sheet.json", "cover"),
                                  {"type": "Animator",
                                   "Controller": "animation/loading_cover.controller.json"}])
    return obj("Canvas", [{"type": "Canvas"}, fill()],
               [hud, touch, title, pause, result, settings_panel(), archievements.panel(),
                archievements.notice(), cover])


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
        fill(), {"type": "UIImage", "Tint": "#0a0614b3"},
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
        "_npcTemplates": [{"template": name} for name in CHARACTER_TEMPLATES],
        "_candyTemplates": [{"template": "Candy wrapped"}, {"template": "Candy lollipop"},
                            {"template": "Candy candy_corn"}],
        "CandyParticle": {"template": "Candy Sparkle"},
        "_halloweenFontAsset": "Halloween",
        "_normalFontAsset": "Normal"}])


def main():
    templates = {f"Candy {f}": candy_template(f) for f in ("wrapped", "lollipop", "candy_corn")}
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
        obj("Spawn Points", None, [obj("Left", position=[-35, GROUND_Y, 0]),
                                   obj("Right", position=[35, GROUND_Y, 0]),
                                   obj("Plush Right", position=[18, GROUND_Y, 0]),
                                   obj("Plush Left", position=[-18, GROUND_Y, 0])]),
    ]
    scene = {"templateFiles": ["templates/characters.json"], "templates": templates,
             "objects": [stage_manager()] + audio_objects() + [camera] + world + [player(), canvas()]}
    out = os.path.join(ROOT, "assets/scenes/Stage.scene.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
