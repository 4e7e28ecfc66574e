"""The achievement pieces of the Stage scene (used by stage.py): the title's control that
opens the screen, the screen itself with its row template, and the in-round notice.
Their texts are in the table assets/localization/Archievements/.
"""
from scene_objects import obj

TABLE = "Archievements"
SHEET = "art/archievements/sheet.json"
HUD = "art/hud/sheet.json"
PANEL = "Canvas/Archievement Panel"
WINDOW = f"{PANEL}/Window"
ROW_HEIGHT = 150


def ref(path):
    return {"ref": path}


def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "AnchorMin": list(anchor_min), "AnchorMax": list(anchor_max),
            "Pivot": list(pivot), "AnchoredPosition": list(pos), "SizeDelta": list(size)}


def at(anchor, pos, size, pivot=(0.5, 0.5)):
    return rect(anchor, anchor, pivot, pos, size)


def localized(key):
    return {"type": "LocalizedText", "String": {"table": TABLE, "key": key}}


def label(text, font="Normal", size=36, align=4, tint="#ffffffff", wrap=False):
    component = {"type": "UIText", "Text": text, "FontName": font, "FontSize": size,
                 "Align": align, "Tint": tint}
    if wrap:
        component["IsWrapping"] = True
    return component


def image(sheet, frame, sliced=False, tint="#ffffffff", raycast=True):
    component = {"type": "UIImage", "Sheet": sheet, "Frame": frame, "IsNineSliced": sliced,
                 "Tint": tint}
    if not raycast:
        component["IsRaycastTarget"] = False
    return component


def call(target, component, method):
    return {"target": ref(target), "component": component, "method": method}


def title_button():
    """ACHIEVEMENTS in the title's top-left corner, with the medal beside the word."""
    return obj("Archievements Button", [
        at((0, 1), (270, -80), (440, 100)), image(HUD, "panel", True),
        {"type": "Button", "onClick": [call(PANEL, "ArchievementPanel", "Open")]}], [
        obj("Icon", [at((0, 0.5), (56, 0), (52, 64)), image(SHEET, "medal", raycast=False)]),
        obj("Label", [rect((0, 0), (1, 1), (0.5, 0.5), (28, 0), (-56, 0)),
                      label("ACHIEVEMENTS", "Bold", 34), localized("title.button")]),
    ])


def row_template():
    """One row of the list: backdrop filling with progress, picture, texts, count, medal."""
    return obj("Archievement Row", [
        at((0.5, 1), (0, 0), (1280, ROW_HEIGHT)), image(HUD, "panel_dark", True),
        {"type": "ArchievementDisplay",
         "_titleText": ref("Title"), "_descText": ref("Description"),
         "_progressText": ref("Progress"), "_mainImage": ref("Picture"),
         "_medalImage": ref("Medal"), "_bgFillTransform": ref("Track/Fill")}], [
        obj("Track", [rect((0, 0), (1, 1), size=(-30, -30))], [
            obj("Fill", [rect((0, 0), (0, 1), (0, 0.5), (0, 0), (0, 0)),
                         {"type": "UIImage", "Tint": "#9a6fd070", "IsRaycastTarget": False}])]),
        obj("Picture", [at((0, 0.5), (92, 0), (120, 120)),
                        image(SHEET, "Unknown", raycast=False)]),
        obj("Title", [at((0, 0.5), (172, 42), (770, 50), (0, 0.5)),
                      label("", "Bold", 36, 3, "#ffd9a0ff")]),
        obj("Description", [at((0, 0.5), (172, -24), (770, 70), (0, 0.5)),
                            label("", "Normal", 25, 3, "#e6dcffff", wrap=True)]),
        obj("Progress", [at((1, 0.5), (-130, 0), (200, 50), (1, 0.5)),
                         label("", "Bold", 34, 5, "#ffffffff")]),
        obj("Medal", [at((1, 0.5), (-66, 0), (72, 90)), image(SHEET, "medal", raycast=False)]),
    ])


def panel():
    """The screen: a dimmed cover taking the pointer, and the window with the list."""
    window = obj("Window", [at((0.5, 0.5), (0, 0), (1400, 980)), image(HUD, "panel", True)], [
        obj("Title", [at((0.5, 1), (0, -70), (760, 100)),
                      label("Achievements", "Halloween", 68, 4, "#ffb347ff"),
                      localized("screen.title")]),
        obj("List", [at((0.5, 0.5), (0, 37), (1300, 4 * ROW_HEIGHT + 3 * 12 + 2 * 10)),
                     {"type": "ScrollList", "Spacing": 12, "Padding": 10, "WheelStep": 90,
                      "Tint": "#0a061466"}]),
        obj("Waiting", [at((0.5, 0.5), (0, 37), (1000, 80)),
                        label("Fetching your achievements...", "Normal", 34, 4, "#d9ccf5ff"),
                        localized("screen.waiting")]),
        obj("Hint", [at((0.5, 0), (0, 192), (1100, 44)),
                     label("", "Normal", 26, 4, "#b9a8e0ff"),
                     {"type": "LocalizeStringPCMobileEvent",
                      "_pcLocalizedString": {"table": TABLE, "key": "screen.hint.desktop"},
                      "_mobileLocalizedString": {"table": TABLE, "key": "screen.hint.touch"},
                      "_updateString": [ref(f"{WINDOW}/Hint")]}]),
        obj("Close Button", [at((0.5, 0), (0, 110), (320, 100)), image(HUD, "panel", True),
                             {"type": "Button",
                              "onClick": [call(PANEL, "ArchievementPanel", "Close")]}], [
            obj("Label", [rect((0, 0), (1, 1), size=(0, 0)), label("CLOSE", "Bold", 40),
                          localized("screen.close")])]),
    ])
    return obj("Archievement Panel", [
        rect((0, 0), (1, 1), size=(0, 0)), {"type": "UIImage", "Tint": "#0a0614b3"},
        {"type": "FocusScope"},
        {"type": "ArchievementPanel", "_scrollList": ref(f"{WINDOW}/List"),
         "_closeButton": ref(f"{WINDOW}/Close Button"), "_waitingLabel": ref(f"{WINDOW}/Waiting")},
        {"type": "ArchievementList", "_displayParent": ref(f"{WINDOW}/List"),
         "_displayTemplate": {"template": "Archievement Row"}}], [window], active=False)


def notice():
    """The notice of a cleared achievement, at the top of the screen; never takes the pointer."""
    base = "Canvas/Archievement Notice/Box"
    box = obj("Box", [at((0.5, 1), (0, -150), (660, 120), (0.5, 1)),
                      image(HUD, "panel", True, raycast=False)], [
        obj("Picture", [at((0, 0.5), (72, 0), (96, 96)), image(SHEET, "Unknown", raycast=False)]),
        obj("Header", [at((0, 0.5), (134, 22), (500, 36), (0, 0.5)),
                       label("Achievement cleared!", "Bold", 26, 3, "#ffb347ff"),
                       localized("notice.cleared")]),
        obj("Title", [at((0, 0.5), (134, -18), (500, 48), (0, 0.5)),
                      label("", "Bold", 34, 3, "#fff1c9ff")]),
    ])
    return obj("Archievement Notice", [
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": "ArchievementNotice", "_box": ref(base), "_image": ref(f"{base}/Picture"),
         "_titleText": ref(f"{base}/Title"), "_playingTop": 150, "_idleTop": 5}], [box])
