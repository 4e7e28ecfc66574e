#!/usr/bin/env python3
"""Writes assets/scenes/templates/twists.json: the characters with a twist of their own
(the pursuer, the three whose fright reaches the whole street, the six others), the
falling star and the cannonball; and gives stage.py the cannon merchant, who stands in
the scene rather than being spawned.

Every character starts from the street cast's layout (characters.py: a root tagged "NPC"
with its body and behaviour, "Detection", "Sprite", "Emote") and adds its own parts:
  Feyrick   the strike's reach on "Sprite" (tagged "Damage", switched on by the strike)
  Pimbly    its horn (an AudioSource on the root)
  Quesk     "Wind": the zone, the push (candies only: the wind's layer meets nothing else)
            and the drawn gusts
  Cadmire   "Ground": the opening it rises from, with churning earth; "Sprite/Bite", its
            hurting touch, live only while it hops (its controller switches it)
  Brekko    "Cannon" (the muzzle, moved to his facing side), "Price Bubble", two sounds
Run after changing a character, then run stage.py:
  python3 scripts/scenes/twists.py && python3 scripts/scenes/stage.py
"""
import copy
import json
import os

from characters import LAYER_NPC, LAYER_NPC_SIGHT, template as cast_template
from scene_objects import ROOT, obj

LAYER_WIND = 13  # meets only candies
PROPS = "art/twists/sheet.json"
ANIMATION = "animation"

# The kinds the merchant shoots: the pursuer and the riser, the scarecrow's rake, and the
# street's candy takers (the eater, the web thrower, the mouse thief).
BREKKO_TARGETS = [9, 10, 1, 15, 17, 20]
BREKKO_PRICE = 15
BREKKO_X = 36.0

# name: as in characters.py, plus controller (the sheet's own) and extra parts.
TWISTS = {
    # The hunter: sees far, never startled (a try only alerts her), runs faster than a
    # sprint, strikes at what is within five units in front of her.
    "Feyrick": dict(id=9, cls="Feyrick", body=(0.8, 2.2), sight=30, z=0.5, settings={
        "_speed": 4.0, "_pursuitSpeed": 12.0, "_attackRange": 5.0, "_attackRecoveryDuration": 1.0,
        "_candyCount": 0, "_canBeSurprised": False, "_shouldFacePlayerOnDetection": True,
        "_shouldTurnAtBorder": True, "_runnerDetectRange": 8.0},
        damage=(5.0, 1.6, -2.6), controller="feyrick_sprite"),
    # The clock-keeper strolls and carries a good handful: worth the stopped clock.
    "Plenth": dict(id=12, cls="Plenth", body=(0.8, 2.2), sight=20, z=0.75, settings={
        "_speed": 3.0, "_candyCount": 4, "_timeStopDuration": 5.0,
        "_surprisedRecoveryDuration": 1.2}),
    # The mirror-walker hears well: the reversal has to be earned.
    "Invola": dict(id=11, cls="Invola", body=(0.8, 2.0), sight=22, z=1.05, settings={
        "_speed": 4.0, "_candyCount": 4, "_reverseDuration": 5.0, "_runnerDetectRange": 6.0}),
    # The star-caller: three stars per fright, falling on whoever stands near.
    "Wextra": dict(id=4, cls="Wextra", body=(0.8, 1.8), sight=18, z=0.95, settings={
        "_speed": 3.0, "_candyCount": 3, "starCount": 3}),
    # The pumpkin stack: 2, 3 and 4 candies, quicker after each fright.
    "Trevick": dict(id=18, cls="Trevick", body=(0.8, 2.1), sight=16, z=1.15, settings={
        "_speed": 2.5, "_candyCount": 2, "_candyCounts": [2, 3, 4],
        "_speedIncreasements": [1.5, 2.0, 3.0], "_surprisedRecoveryDuration": 1.0,
        "DropCandiesAtOnce": False}, controller="trevick_sprite", first_frame="walk_p0_0"),
    # The shy fluff ball: short sight, bolts at twenty when startled.
    "Kedama": dict(id=998, cls="Kedama", body=(0.8, 1.1), sight=14, z=0.65, settings={
        "_speed": 3.0, "_runSpeed": 20.0, "_candyCount": 4, "_runnerDetectRange": 4.0},
        controller="kedama_sprite"),
    # The horn-blower: his honk startles everyone within five units.
    "Pimbly": dict(id=16, cls="Pimbly", body=(0.8, 2.0), sight=18, z=1.25, settings={
        "_speed": 3.5, "_candyCount": 3, "_surpriseDistance": 5.0}),
    # The gust-maker walks in from far out, blowing candies along ahead of him.
    "Quesk": dict(id=21, cls="Quesk", body=(0.8, 2.0), sight=20, z=0.85, settings={
        "_speed": 4.5, "_candyCount": 3}),
    # The riser comes up seven to eleven units from the player and hops off.
    "Cadmire": dict(id=10, cls="Cadmire", body=(0.8, 2.2), sight=16, z=0.0, settings={
        "_speed": 3.5, "_candyCount": 4, "_spawnDistanceRange": [7.0, 11.0], "_wakeUpDelay": 2.0},
        controller="cadmire_sprite", first_frame="rise_0"),
    # The plush doll sits on the sidewalk; a doll sees nothing, so it is easy pickings.
    "Plumkin": dict(id=999, cls="Plumkin", body=(0.8, 1.3), sight=6, z=1.35, settings={
        "_shouldMove": False, "_shouldDetectPlayer": False, "_candyCount": 4,
        "_destroyDelay": 10.0, "FaceDirection": 0,
        "_availableSprites": [f"art/characters/plumkin/sheet.json#look_{i}" for i in range(4)]},
        controller="plumkin_sprite", first_frame="look_0"),
}


def child(o, name):
    return next(c for c in o["children"] if c["name"] == name)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def twist_template(name, spec):
    t = cast_template(name, spec)
    sprite = child(t, "Sprite")
    if "controller" in spec:
        component(sprite, "Animator")["Controller"] = f"{ANIMATION}/{spec['controller']}.controller.json"
    if "first_frame" in spec:
        renderer = component(sprite, "SpriteRenderer")
        renderer["Sprite"] = renderer["Sprite"].rsplit("#", 1)[0] + "#" + spec["first_frame"]
    return t


def feyrick(t):
    # The strike's reach sits on her facing side; the strike puts it there.
    return t


def pimbly(t):
    t["components"].insert(0, {"type": "AudioSource", "Clip": "sounds/honk.wav", "Volume": 0.8})
    return t


def quesk(t):
    behaviour = component(t, "Quesk")
    behaviour["_windCollider"] = {"ref": "Wind"}
    behaviour["_windEffector"] = {"ref": "Wind"}
    t["children"].append(obj("Wind", [
        {"type": "BoxCollider2D", "IsTrigger": True, "Size": [8.0, 3.0], "Offset": [-4.5, 1.2]},
        {"type": "AreaEffector2D", "ForceAngle": 0, "ForceMagnitude": -0.6},
        {"type": "SpriteRenderer", "Sprite": f"{PROPS}#gust_0", "Frames": PROPS, "SortingOrder": 7,
         "Color": [1, 1, 1, 0.75]},
        {"type": "Animator", "Controller": f"{ANIMATION}/quesk_gust.controller.json"}],
        layer=LAYER_WIND))
    return t


def cadmire(t):
    sprite = child(t, "Sprite")
    sprite["children"] = [obj("Bite", [
        {"type": "BoxCollider2D", "IsTrigger": True, "Size": [1.4, 1.8], "Offset": [0, 1.0]}],
        tag="Damage", layer=LAYER_NPC, active=False)]
    t["children"].append(obj("Ground", [
        {"type": "SpriteRenderer", "Sprite": f"{PROPS}#opening_0", "Frames": PROPS, "SortingOrder": 9},
        {"type": "Animator", "Controller": f"{ANIMATION}/cadmire_ground.controller.json"},
        {"type": "ParticleSystem", "Sprite": f"{PROPS}#clod", "RatePerSecond": 14,
         "Lifetime": [0.4, 0.8], "Speed": [1.5, 3.5], "DirectionDegrees": 90, "SpreadDegrees": 70,
         "Gravity": [0, -7], "StartEndSize": [0.22, 0.1], "StartColor": "#8a6a48ff",
         "EndColor": "#5a402800", "SortingOrder": 10}],
        position=[0.5, 0, -0.05], layer=LAYER_NPC))
    return t


EXTRAS = {"Feyrick": feyrick, "Pimbly": pimbly, "Quesk": quesk, "Cadmire": cadmire}


def star():
    return obj("Star", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "GravityScale": 0, "Mass": 6,
         "UseAutoMass": False, "AngularDrag": 0.2},
        {"type": "CircleCollider2D", "IsTrigger": True, "Radius": 0.32},
        {"type": "SpriteRenderer", "Sprite": f"{PROPS}#star", "SortingOrder": 14},
        {"type": "AudioSource", "Clip": "sounds/star_fall.wav", "Volume": 0.45, "PlayOnAwake": True}],
        tag="Damage", layer=LAYER_NPC, scale=[0.85, 0.85, 1])


def cannonball():
    return obj("Cannonball", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "GravityScale": 0, "FreezeRotation": True},
        {"type": "CircleCollider2D", "IsTrigger": True, "Radius": 0.3},
        {"type": "SpriteRenderer", "Sprite": f"{PROPS}#cannonball", "SortingOrder": 13},
        {"type": "AudioSource", "Clip": "sounds/cannon_hit.wav", "Volume": 0.8},
        {"type": "DamageNPC", "_rigidbody": {"ref": ""}, "_collider": {"ref": ""},
         "_spriteRenderer": {"ref": ""}, "_hitAudio": {"ref": ""}}],
        layer=LAYER_NPC)


def brekko_object():
    """The cannon merchant as an object of the Stage scene (references from its root)."""
    spec = dict(id=23, cls="Brekko", body=(1.0, 2.0), sight=12, z=1.0, settings={
        "_shouldMove": False, "_candyCount": 2, "_interactDistance": 5.0, "_price": BREKKO_PRICE,
        "_cannonballVelocity": [26.0, 0.0], "_cannonballLifespan": 5.0,
        "_targetIDs": BREKKO_TARGETS, "_surprisedRecoveryDuration": 1.5},
        controller="brekko_sprite", first_frame="idle_0")
    t = twist_template("Brekko", spec)
    behaviour = component(t, "Brekko")
    behaviour["_cannonTransform"] = {"ref": "Brekko/Cannon"}
    behaviour["_priceBubble"] = {"ref": "Brekko/Price Bubble"}
    behaviour["_buyAudio"] = {"ref": "Brekko/Buy Sound"}
    behaviour["_fireAudio"] = {"ref": "Brekko/Fire Sound"}
    t["children"] += [
        obj("Cannon", position=[-1.34, 0.8, 0], layer=LAYER_NPC),
        obj("Price Bubble", [
            {"type": "SpriteRenderer", "Sprite": f"{PROPS}#price_bubble", "SortingOrder": 20}],
            [obj("Price", [{"type": "TextLabel", "Text": str(BREKKO_PRICE), "Font": "Halloween",
                            "FontSize": 52, "Color": "#3a1452ff", "SortingOrder": 21}],
                 position=[-0.3, 0.96, -0.01])],
            position=[0.3, 2.55, -0.1], active=False, layer=LAYER_NPC),
        obj("Buy Sound", [{"type": "AudioSource", "Clip": "sounds/cannon_buy.wav", "Volume": 0.7}]),
        obj("Fire Sound", [{"type": "AudioSource", "Clip": "sounds/cannon_fire.wav", "Volume": 0.9}]),
    ]
    t["position"] = [BREKKO_X, -5.62, 0]
    return t


def templates():
    out = {}
    for name, spec in TWISTS.items():
        t = twist_template(name, spec)
        out[name] = EXTRAS.get(name, lambda x: x)(t)
    out["Star"] = star()
    out["Cannonball"] = cannonball()
    return out


def main():
    doc = {"templates": templates()}
    out = os.path.join(ROOT, "assets/scenes/templates/twists.json")
    with open(out, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
