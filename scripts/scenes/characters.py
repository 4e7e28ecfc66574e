#!/usr/bin/env python3
"""Writes assets/scenes/templates/characters.json: the street characters without a class
of their own, each a plain walker (NPC), a runner (NPCRunner) or an attacker (NPCAttacker)
with its own settings and sheet.

Layout of every template (the root's origin is at the feet):
  <Name>      tag "NPC", layer 10: kinematic body, trigger body collider, the behaviour
    Detection   a wide, low trigger on layer 12: how far ahead the character can see the player
    Sprite      SpriteRenderer (the character's sheet) + Animator; for attackers also the
                "Damage" trigger that the lunge switches on (it rides the root's body)
    Emote       the "!" / "?" icon over the head
    Drop Point  (only for characters that drop their candies at once) where they appear
Run after changing a character, then run stage.py:
  python3 scripts/scenes/characters.py && python3 scripts/scenes/stage.py
"""
import json
import os

from scene_objects import ROOT, obj
LAYER_NPC = 10
LAYER_NPC_SIGHT = 12  # meets only the player's body, so only leaving it is leaving sight
SPRITE_CONTROLLER = "animation/npc_sprite.controller.json"
EMOTE_CONTROLLER = "animation/npc_emote.controller.json"

# name: id, class, body (width, height), settings, extras.
#   sight: detection zone length; drop: drop point height (candies leave at once);
#   damage: attacker's hurting box (width, height, x offset). Colliders do not turn with
#   the sprite, so a box that must hurt on either side sits centred.
CHARACTERS = {
    # A scarecrow who swings his rake back at whoever startles him.
    "Torvane": dict(id=1, cls="NPCAttacker", body=(0.8, 2.0), sight=18, z=1.0, settings={
        "_speed": 3.0, "_candyCount": 5, "_surprisedRecoveryDuration": 0.8,
        "_attackSpeed": 6.0, "_attackDuration": 0.7, "_isMeleeAttacker": True},
        damage=(2.4, 1.2, 0.0)),
    # The lantern-headed gentleman strolls slowly and sees far in his own light.
    "Elspar": dict(id=2, cls="NPC", body=(0.8, 2.3), sight=26, z=0.7, drop=1.9, settings={
        "_speed": 2.5, "_candyCount": 4, "_surprisedRecoveryDuration": 1.5}),
    # The bat-umbrella lady flees, and stays quick for the rest of her walk.
    "Pellicor": dict(id=3, cls="NPCRunner", body=(0.8, 1.9), sight=20, z=1.2, settings={
        "_speed": 4.0, "_runSpeed": 11.0, "_candyCount": 3, "_runnerDetectRange": 6.0}),
    # The mummy shuffles along with a leaking sack: sweets fall behind him as he goes.
    "Tubrik": dict(id=5, cls="NPC", body=(0.9, 1.9), sight=14, z=0.9, settings={
        "_speed": 2.0, "_candyCount": 6, "_surprisedRecoveryDuration": 2.0,
        "_runnerDetectRange": 3.0}, dropper=True),
    # The witch on foot: keen ears, hears even a walking player close behind.
    "Kravo": dict(id=7, cls="NPC", body=(0.8, 1.9), sight=24, z=1.4, settings={
        "_speed": 5.0, "_candyCount": 4, "_walkerDetectRange": 2.5,
        "_surprisedRecoveryDuration": 1.0}),
    # The skeleton drummer is too loud to hear a sprint; his drum spills all at once.
    "Drumble": dict(id=8, cls="NPC", body=(0.8, 2.0), sight=22, z=0.6, drop=0.9, settings={
        "_speed": 3.5, "_candyCount": 5, "_runnerDetectRange": 1.5,
        "_surprisedRecoveryDuration": 1.2}),
    # The hurried werewolf: fast, sharp-eyed, carries little, turns to face a noise.
    "Zarvin": dict(id=13, cls="NPC", body=(0.9, 2.0), sight=28, z=1.1, settings={
        "_speed": 6.5, "_candyCount": 2, "_surprisedRecoveryDuration": 0.7,
        "_shouldFacePlayerOnDetection": True}),
    # The rag bunny dawdles and, once startled, stays wary of the player.
    "Lopsel": dict(id=19, cls="NPC", body=(0.8, 1.9), sight=16, z=1.3, settings={
        "_speed": 3.0, "_candyCount": 3, "_canBeSurprisedAgain": False,
        "_surprisedRecoveryDuration": 2.0}),
    # The shy ghost trio: short-sighted, slow, a few sweets each; the third one bolts.
    "Yousei0": dict(id=1000, cls="NPC", body=(0.7, 1.4), sight=12, z=0.8, settings={
        "_speed": 2.2, "_candyCount": 2, "_runnerDetectRange": 3.0}),
    "Yousei1": dict(id=1001, cls="NPC", body=(0.7, 1.3), sight=12, z=0.85, settings={
        "_speed": 2.6, "_candyCount": 2, "_runnerDetectRange": 3.0}),
    "Yousei2": dict(id=1002, cls="NPCRunner", body=(0.7, 1.5), sight=12, z=0.9, settings={
        "_speed": 3.0, "_runSpeed": 8.0, "_candyCount": 3, "_runnerDetectRange": 3.0}),
}

DETECTION_HEIGHT = 4.0



def template(name, c):
    sheet = f"art/characters/{name.lower()}/sheet.json"
    width, height = c["body"]
    sprite_components = [
        {"type": "SpriteRenderer", "Sprite": f"{sheet}#walk_0", "Frames": sheet, "SortingOrder": 8},
        {"type": "Animator", "Controller": SPRITE_CONTROLLER}]
    if "damage" in c:
        dw, dh, dx = c["damage"]
        sprite_components.append({"type": "BoxCollider2D", "IsTrigger": True, "Size": [dw, dh],
                                  "Offset": [dx, height * 0.5]})
    children = [
        obj("Detection", [{"type": "BoxCollider2D", "IsTrigger": True,
                           "Size": [c["sight"], DETECTION_HEIGHT],
                           "Offset": [0, DETECTION_HEIGHT / 2 - 0.5]}],
            tag="Untagged", layer=LAYER_NPC_SIGHT),
        obj("Sprite", sprite_components, tag="Damage" if "damage" in c else "Untagged",
            layer=LAYER_NPC),
        obj("Emote", [{"type": "SpriteRenderer", "Sprite": "art/emotes/sheet.json#exclamation",
                       "Frames": "art/emotes/sheet.json", "SortingOrder": 12, "Color": [1, 1, 1, 0]},
                      {"type": "Animator", "Controller": EMOTE_CONTROLLER}],
            position=[0, height + 0.45, 0], scale=[0.6, 0.6, 1], layer=LAYER_NPC),
    ]
    behaviour = {"type": c["cls"], "UniqueID": c["id"], "_positionZ": c["z"]}
    behaviour.update(c["settings"])
    if "drop" in c:
        children.append(obj("Drop Point", position=[-0.2, c["drop"], 0], layer=LAYER_NPC))
        behaviour["DropCandiesAtOnce"] = True
        behaviour["_candyDropPoint"] = {"ref": "Drop Point"}
    if c.get("dropper"):
        # The leak in the sack, behind the mummy's back.
        children.append(obj("Candy Sack", [{"type": "CandyDropper", "enabled": True, "_creator": c["id"],
                                            "_candyDropInterval": 2.5, "_candyDropCount": 1,
                                            "_candyLifespan": 5.0, "_dropForceHorizontal": [-1, 2]}],
                            position=[0.45, 1.0, 0], layer=LAYER_NPC))
    components = [
        {"type": "Rigidbody2D", "BodyType": "Kinematic", "FreezeRotation": True},
        {"type": "BoxCollider2D", "IsTrigger": True, "Size": [width, height],
         "Offset": [0, height / 2]},
        behaviour]
    return obj(name, components, children, tag="NPC", layer=LAYER_NPC)


def main():
    doc = {"templates": {name: template(name, c) for name, c in CHARACTERS.items()}}
    out = os.path.join(ROOT, "assets/scenes/templates/characters.json")
    with open(out, "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
