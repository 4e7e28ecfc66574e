#!/usr/bin/env python3
"""Writes assets/scenes/templates/candy_movers.json: the characters that move candy about
and the things they send out.

Characters (the layout of characters.py, whose template() builds their common part):
  Hobbrin   the eater who grows: Sprite and Emote sit under "Sizer", whose scale is his
            size; "Mouth" (a CandyDestroyer, under the sizer so it grows too) and
            "Absorber" (a CandyAbsorber) pull in and swallow what lies in front of him
  Obsel     a walker whose pumpkin bucket ("Mouth", a CandyDestroyer) takes the candies
            she walks over
  Tizzard   the mouse thief: "Mouse Spawn" where the mice leave, "Sack" the CandyDestroyer
            that takes only what the mice carry home
  Mossket   a runner whose "Mailbag" (a CandyDropper, off until the first fright) spills
  Glimsa    a walker with a "Drop Point" where her gift appears
  Skellin   an attacker that throws webs
Props (named by the stage manager's template slots):
  Tizzard Mouse   MouseTemplate: a small dynamic body whose root trigger is its sight; the
                  child "Hit Box" (its own kinematic body) picks candies up
  Web             WebTemplate: a kinematic trigger at the player's hit-box height
  Glimsa Candy    GlimsaCandyTemplate: the gift, a candy with a GlimsaCandy
Run after changing one of them, then run stage.py:
  python3 scripts/scenes/candy_movers.py && python3 scripts/scenes/stage.py
"""
import json
import os

from characters import LAYER_NPC, template as character_template
from scene_objects import ROOT, obj

LAYER_CANDY = 8
SOUNDS = "sounds"

# name: the character's entry in the form characters.py reads (id, class, body, sight, z,
# settings, and its extras), plus the pieces of its own below.
CHARACTERS = {
    # The hungry hobgoblin: slow, and whatever lies in his way goes in; a fright makes
    # him spill everything he holds in one go, and he takes a while to recover.
    "Hobbrin": dict(id=15, cls="Hobbrin", body=(1.2, 2.0), sight=16, z=0.75, drop=1.0, settings={
        "_speed": 2.4, "_candyCount": 3, "_surprisedRecoveryDuration": 3.0,
        "_growthPerCandy": 0.05, "_runnerDetectRange": 4.0}),
    # The cat-costumed girl sweeps the street with her bucket and spills it when startled.
    "Obsel": dict(id=6, cls="NPC", body=(0.8, 1.8), sight=18, z=1.15, drop=0.6, settings={
        "_speed": 3.4, "_candyCount": 2, "_surprisedRecoveryDuration": 2.5}),
    # The old wizard walks slowly; his first fright sends out three mice.
    "Tizzard": dict(id=20, cls="Tizzard", body=(0.9, 2.1), sight=20, z=0.95, settings={
        "_speed": 2.2, "_candyCount": 3, "_surprisedRecoveryDuration": 1.5,
        "_mouseSpawnCount": 3, "_mouseVelocityRange": [7.0, 5.0, 9.0, -7.0],
        "_mouseLifespan": 20.0, "_mouseSpawnTransform": {"ref": "Mouse Spawn"}}),
    # The moth courier stands a moment when startled, then bolts, spilling its bag.
    "Mossket": dict(id=14, cls="Mossket", body=(0.8, 1.9), sight=20, z=0.65, settings={
        "_speed": 4.0, "_runSpeed": 11.0, "_candyCount": 2, "_surprisedRecoveryDuration": 1.5,
        "_surpriseDuration": 1.0, "_candyDropper": {"ref": "Mailbag"}}),
    # The lantern fairy gives one shining sweet, once.
    "Glimsa": dict(id=22, cls="Glimsa", body=(0.8, 1.8), sight=22, z=1.25, settings={
        "_speed": 2.8, "_candyCount": 3, "_surprisedRecoveryDuration": 1.5,
        "_candyVelocityRange": [3.0, 5.0, 8.0, -3.0], "_candyLifespan": 10.0,
        "_candyDropPoint": {"ref": "Drop Point"}}),
    # The spider skeleton lunges, then flings a web at the player.
    "Skellin": dict(id=17, cls="Skellin", body=(0.8, 2.0), sight=20, z=1.35, settings={
        "_speed": 3.2, "_candyCount": 4, "_surprisedRecoveryDuration": 0.8,
        "_attackSpeed": 5.0, "_attackDuration": 0.8, "_isMeleeAttacker": True,
        "_webLaunchDelay": 1.0, "_webProjectileSpeed": 30.0, "_webLifespan": 10.0},
        damage=(2.2, 1.2, 0.0)),
}


def sound(clip, volume):
    return {"type": "AudioSource", "Clip": f"{SOUNDS}/{clip}", "Output": 1, "Volume": volume}


def trigger_box(size, offset):
    return {"type": "BoxCollider2D", "IsTrigger": True, "Size": list(size), "Offset": list(offset)}


def child(root, name):
    return next(c for c in root["children"] if c["name"] == name)


def hobbrin(root):
    # Sprite and Emote move under the sizer; the mouth joins them so it grows as he does.
    sprite, emote = child(root, "Sprite"), child(root, "Emote")
    root["children"] = [c for c in root["children"] if c not in (sprite, emote)]
    mouth = obj("Mouth", [trigger_box((1.3, 0.9), (-0.1, 0.45)),
                          {"type": "CandyDestroyer", "_npcToStoreCandy": {"ref": ""}},
                          sound("chomp.wav", 0.55)], layer=LAYER_NPC)
    root["children"].append(obj("Sizer", None, [sprite, emote, mouth], layer=LAYER_NPC))
    # His slurp: candies near his feet slide toward him (the pull is toward this object).
    root["children"].append(obj("Absorber", [
        {"type": "CircleCollider2D", "IsTrigger": True, "Radius": 2.6},
        {"type": "CandyAbsorber", "magnitude": 0.35}], position=[0, 0.3, 0], layer=LAYER_NPC))
    behaviour = root["components"][2]
    behaviour["_spriteSizer"] = {"ref": "Sizer"}
    behaviour["_candyDestroyer"] = {"ref": "Sizer/Mouth"}


def obsel(root):
    # The bucket is held low in front of her (colliders do not turn with the sprite, so it
    # is a little wider than the bucket and reaches both ways).
    root["children"].append(obj("Mouth", [trigger_box((1.4, 0.7), (-0.2, 0.35)),
                                          {"type": "CandyDestroyer", "_npcToStoreCandy": {"ref": ""}},
                                          sound("chomp.wav", 0.4)], layer=LAYER_NPC))


def tizzard(root):
    root["components"].append(sound("squeak.wav", 0.6))
    root["children"].append(obj("Mouse Spawn", position=[0.2, 1.5, 0], layer=LAYER_NPC))
    # Low enough to take the candies the mice carry just under the ground line.
    root["children"].append(obj("Sack", [trigger_box((1.6, 2.3), (0.2, 0.85)),
                                         {"type": "CandyDestroyer", "_npcToStoreCandy": {"ref": ""}},
                                         sound("chomp.wav", 0.45)], layer=LAYER_NPC))


def mossket(root):
    # Behind it, where the bag hangs; off until the first fright.
    root["children"].append(obj("Mailbag", [{
        "type": "CandyDropper", "enabled": False, "_creator": 14, "_candyDropInterval": 2.0,
        "_candyDropCount": 3, "_candyLifespan": 5.0, "_dropForceHorizontal": [-1, 3]}],
        position=[0.35, 0.9, 0], layer=LAYER_NPC))


def glimsa(root):
    root["components"].append(sound("gift.wav", 0.6))
    # In her outstretched hand (the art faces left); mirrored when she walks right.
    root["children"].append(obj("Drop Point", position=[-0.45, 1.05, 0], layer=LAYER_NPC))


def skellin(root):
    root["components"].append(sound("web_throw.wav", 0.6))


EXTRAS = {"Hobbrin": hobbrin, "Obsel": obsel, "Tizzard": tizzard, "Mossket": mossket,
          "Glimsa": glimsa, "Skellin": skellin}

# The mouse is drawn small: its root is scaled down so far that a carried candy at (0, -2)
# rides a tenth of a unit below the ground line the mouse lands on, low enough for the
# thief's sack and high enough for the player's hit box to reach it.
MOUSE_SCALE = 0.05


def mouse():
    # Sizes below are in the mouse's own units (20 to a world unit).
    return obj("Tizzard Mouse", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "GravityScale": 2.5},
        # Its sight: ten units to each side, along the street.
        trigger_box((400, 80), (0, 0)),
        {"type": "TizzardMouse", "_velocityWithoutCandy": 30, "_velocityWithCandy": 15,
         "_velocityIdle": 5}],
        [obj("Sprite", [{"type": "SpriteRenderer", "Sprite": "art/mouse/sheet.json#air_0",
                         "Frames": "art/mouse/sheet.json", "SortingOrder": 6},
                        {"type": "Animator", "Controller": "animation/mouse.controller.json"}],
             position=[0, -11, 0], layer=LAYER_NPC),
         # Reaches up over a candy lying on the street.
         obj("Hit Box", [{"type": "Rigidbody2D", "BodyType": "Kinematic"},
                         trigger_box((24, 12), (0, 2)),
                         {"type": "TizzardMouseHitBox", "_mouse": {"ref": ""}}], layer=LAYER_NPC)],
        layer=LAYER_NPC, scale=[MOUSE_SCALE, MOUSE_SCALE, 1])


# The web flies at the height of the player's hit box (which reaches 1.5 above the feet).
WEB_HEIGHT = 0.9


def web():
    return obj("Web", [
        {"type": "Rigidbody2D", "BodyType": "Kinematic"},
        {"type": "CircleCollider2D", "IsTrigger": True, "Radius": 0.5, "Offset": [0, WEB_HEIGHT]},
        {"type": "Web", "_slowDuration": 5.0, "_rigidbody": {"ref": ""},
         "_spriteRenderer": {"ref": "Sprite"}}],
        [obj("Sprite", [{"type": "SpriteRenderer", "Sprite": "art/web/sheet.json#web_0",
                         "Frames": "art/web/sheet.json", "SortingOrder": 15},
                        {"type": "Animator", "Controller": "animation/web.controller.json"}],
             position=[0, WEB_HEIGHT, 0], layer=LAYER_NPC)],
        layer=LAYER_NPC)


def gift():
    return obj("Glimsa Candy", [
        {"type": "Rigidbody2D", "BodyType": "Dynamic", "Mass": 0.05, "UseAutoMass": False,
         "AngularDrag": 0.5, "FreezeRotation": True},
        {"type": "CircleCollider2D", "Radius": 0.28, "Friction": 0.6, "Bounciness": 0.35},
        {"type": "SpriteRenderer", "Sprite": "art/gift/sheet.json#gift", "SortingOrder": 6},
        {"type": "Animator", "Controller": "animation/gift_candy.controller.json"},
        {"type": "GlimsaCandy", "_animator": {"ref": ""}, "InvincibleTime": 10.0, "_posZ": -0.05,
         "_rigidbody": {"ref": ""}}],
        [obj("Sparkle", [{
            "type": "ParticleSystem", "Sprite": "art/items/sheet.json#wrapped", "RatePerSecond": 8,
            "BurstCount": 0, "Lifetime": [0.4, 0.8], "Speed": [0.5, 1.5], "Gravity": [0, 0.5],
            "StartEndSize": [0.14, 0.02], "StartColor": "#fff6c8ff", "EndColor": "#ffd23f00",
            "SortingOrder": 7}])],
        tag="Candy", layer=LAYER_CANDY)


def main():
    templates = {}
    for name, c in CHARACTERS.items():
        root = character_template(name, c)
        EXTRAS[name](root)
        templates[name] = root
    templates["Tizzard Mouse"] = mouse()
    templates["Web"] = web()
    templates["Glimsa Candy"] = gift()
    out = os.path.join(ROOT, "assets/scenes/templates/candy_movers.json")
    with open(out, "w") as f:
        json.dump({"templates": templates}, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
