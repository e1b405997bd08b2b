#!/usr/bin/env python3
"""Writes the castle battle's scenery and castle templates (assets/Backgrounds, assets/EnemyCastles,
assets/PlayerCastles) and the gold pile (assets/Game/Gold/Gold0).

Every index the campaign uses gets a template. Each zone has its own look (ground, sky, fog, trees or
rocks, castle stone and roofs); within a zone the index moves the gold fields, obstacles and
dressing about, so no two battlefields are the same.

Usage: make_castle_scenery.py [ASSETS_DIR]   (default: the checkout's assets/)
"""

import json
import os
import random
import sys

# Which zone each index belongs to (the campaign table's background and castle numbers).
BACKGROUNDS = {0: [0, 1, 2, 3, 4, 5, 6], 1: [15, 18, 20, 21, 22, 28, 29],
               2: [24, 25, 30, 31, 32, 33], 3: [35, 36, 37, 38, 39, 40, 41]}
ENEMY_CASTLES = {0: [0, 1, 2, 3, 4, 5, 6], 1: [9, 10, 11, 12, 13, 14, 15],
                 2: [24, 25, 26, 27, 28, 29], 3: [17, 18, 19, 20, 22, 23, 30]}
PLAYER_CASTLES = [0, 1, 2, 3, 4]
# The player's gate lies at -GATE_X (the castle's "Player gate"); a miner picks up gold within 4
# of a pile and delivers within 6 of its gate.
GATE_X = 65
PICK_UP = 4
DELIVERY = 6
# Backgrounds played with the dark tactic backdrop: dusk scenes.
DUSK = {15, 18, 28, 29}

ZONES = {
    0: {  # Northumbria: green meadows, blue sky
        "ground": [0.36, 0.58, 0.27, 1], "road": [0.62, 0.52, 0.36, 1],
        "sky": [0.55, 0.74, 0.92, 1], "fog": [0.7, 0.8, 0.9, 1], "ambient": [0.5, 0.52, 0.58, 1],
        "sun": [1, 0.96, 0.88, 1], "sunIntensity": 1.1,
        "dressing": "tree", "leaves": [0.16, 0.42, 0.18, 1], "trunk": [0.42, 0.28, 0.16, 1],
        "rock": [0.5, 0.5, 0.52, 1],
        "enemyStone": [0.45, 0.4, 0.38, 1], "enemyRoof": [0.7, 0.15, 0.12, 1],
        "units": ["EnemyViking", "Goblin", "UnarmedKnight", "Archer"],
    },
    1: {  # The Levant: sand and sun
        "ground": [0.8, 0.68, 0.45, 1], "road": [0.7, 0.56, 0.38, 1],
        "sky": [0.86, 0.78, 0.6, 1], "fog": [0.9, 0.82, 0.64, 1], "ambient": [0.6, 0.55, 0.45, 1],
        "sun": [1, 0.9, 0.7, 1], "sunIntensity": 1.25,
        "dressing": "palm", "leaves": [0.3, 0.5, 0.18, 1], "trunk": [0.55, 0.4, 0.25, 1],
        "rock": [0.72, 0.6, 0.42, 1],
        "enemyStone": [0.82, 0.74, 0.56, 1], "enemyRoof": [0.2, 0.5, 0.35, 1],
        "units": ["EnemyViking", "Archer", "ShieldKnight", "Cavalry", "Giant"],
    },
    2: {  # Alpha Centauri: violet ground, teal sky
        "ground": [0.36, 0.24, 0.48, 1], "road": [0.26, 0.2, 0.34, 1],
        "sky": [0.16, 0.42, 0.5, 1], "fog": [0.22, 0.4, 0.48, 1], "ambient": [0.45, 0.4, 0.6, 1],
        "sun": [0.7, 0.95, 1, 1], "sunIntensity": 1.0,
        "dressing": "crystal", "leaves": [0.3, 0.95, 0.85, 1], "trunk": [0.4, 0.3, 0.55, 1],
        "rock": [0.45, 0.35, 0.6, 1],
        "enemyStone": [0.3, 0.32, 0.38, 1], "enemyRoof": [0.35, 0.9, 0.4, 1],
        "units": ["GoblinAlien", "GiantAlien", "BotAlien", "Archer"],
    },
    3: {  # Hell: scorched ground, red fog, lava
        "ground": [0.25, 0.1, 0.08, 1], "road": [0.35, 0.16, 0.1, 1],
        "sky": [0.3, 0.06, 0.04, 1], "fog": [0.45, 0.1, 0.05, 1], "ambient": [0.55, 0.3, 0.25, 1],
        "sun": [1, 0.5, 0.3, 1], "sunIntensity": 0.9,
        "dressing": "spire", "leaves": [1.0, 0.4, 0.05, 1], "trunk": [0.15, 0.08, 0.07, 1],
        "rock": [0.2, 0.12, 0.1, 1],
        "enemyStone": [0.18, 0.14, 0.14, 1], "enemyRoof": [0.95, 0.3, 0.05, 1],
        "units": ["Goblin", "Giant", "Wizard", "GoblinCavalry", "Bot"],
    },
}

PLAYER_LOOKS = [
    {"stone": [0.72, 0.72, 0.68, 1], "roof": [0.2, 0.3, 0.7, 1]},
    {"stone": [0.66, 0.62, 0.55, 1], "roof": [0.15, 0.45, 0.75, 1]},
    {"stone": [0.78, 0.76, 0.7, 1], "roof": [0.25, 0.25, 0.6, 1]},
    {"stone": [0.8, 0.72, 0.55, 1], "roof": [0.2, 0.55, 0.8, 1]},
    {"stone": [0.7, 0.66, 0.6, 1], "roof": [0.3, 0.35, 0.85, 1]},
]


def mesh(name, kind, color, size, position, rotation=None, material=None):
    node = {"name": name, "position": position,
            "components": [{"type": "MeshRenderer", "mesh": kind,
                            "material": {"name": material or name.lower(), "color": color},
                            "size": size}]}
    if rotation:
        node["rotation"] = rotation
    return node


def r2(v):
    return round(v, 2)


def dressing(zone, look, rnd, x, z):
    kind = look["dressing"]
    s = rnd.uniform(0.8, 1.3)
    node = {"name": kind.capitalize(), "position": [r2(x), 0, r2(z)], "children": []}
    if kind == "tree":
        node["children"] = [mesh("Trunk", "Cylinder", look["trunk"], [0.8, 3 * s, 0.8], [0, 1.5 * s, 0], material="bark"),
                            mesh("Crown", "Cone", look["leaves"], [3.6 * s, 5 * s, 3.6 * s], [0, 4.5 * s, 0], material="leaves")]
    elif kind == "palm":
        node["children"] = [mesh("Trunk", "Cylinder", look["trunk"], [0.6, 6 * s, 0.6], [0, 3 * s, 0], material="bark"),
                            mesh("Crown", "Sphere", look["leaves"], [4 * s, 1.2, 4 * s], [0, 6.2 * s, 0], material="leaves")]
    elif kind == "crystal":
        node["children"] = [mesh("Crystal", "Cone", look["leaves"], [1.6 * s, 5 * s, 1.6 * s], [0, 2.5 * s, 0], material="crystal"),
                            mesh("Base", "Sphere", look["trunk"], [2.4 * s, 1.0, 2.4 * s], [0, 0.3, 0], material="base")]
    else:  # spire of rock with a glowing tip
        node["children"] = [mesh("Spire", "Cone", look["trunk"], [2.4 * s, 7 * s, 2.4 * s], [0, 3.5 * s, 0], material="spire"),
                            mesh("Ember", "Sphere", look["leaves"], [0.9, 0.9, 0.9], [0, 7 * s, 0], material="ember")]
    return node


def background(index, zone):
    look = ZONES[zone]
    rnd = random.Random(1000 + index)
    dusk = index in DUSK
    sky = [c * 0.45 for c in look["sky"][:3]] + [1] if dusk else look["sky"]
    fog = [c * 0.5 for c in look["fog"][:3]] + [1] if dusk else look["fog"]
    children = [
        {"name": "Terrain", "position": [0, -0.02, 0], "rotation": [90, 0, 0],
         "components": [{"type": "MeshRenderer", "mesh": "Quad",
                         "material": {"name": "terrain", "color": look["ground"]}, "size": [300, 300, 1]}]},
        mesh("Road", "Cube", look["road"], [180, 0.02, 14 + rnd.randint(0, 6)], [0, -0.01, 0]),
    ]
    if zone == 3:
        for k in range(3):
            children.append(mesh("Lava %d" % k, "Cube", [1.0, 0.35, 0.05, 1], [rnd.uniform(8, 20), 0.03, rnd.uniform(3, 6)],
                                 [r2(rnd.uniform(-40, 40)), 0, r2(rnd.choice([-1, 1]) * rnd.uniform(28, 40))], material="lava"))
    # Gold: a field in front of each castle and, from the third map of a zone on, one in the middle
    # that both sides' miners race for.
    position = BACKGROUNDS[zone].index(index)
    fields = [(-50 + rnd.uniform(-4, 4), rnd.uniform(-12, 12)), (50 + rnd.uniform(-4, 4), rnd.uniform(-12, 12))]
    if position >= 2:
        fields.append((rnd.uniform(-6, 6), rnd.choice([-1, 1]) * rnd.uniform(14, 22)))
    radius = 9 + position % 3
    # The player's field must not reach its gate: one that could put a pile within a miner's
    # pick-up distance of it moves out until no pile lies nearer than the delivery distance, so a
    # miner walks out to dig and back to deliver.
    x, z = fields[0]
    dz = max(abs(z) - radius, 0)
    if (max(abs(x + GATE_X) - radius, 0) ** 2 + dz ** 2) ** 0.5 < PICK_UP:
        fields[0] = (-GATE_X + radius + (DELIVERY ** 2 - dz ** 2) ** 0.5, z)
    for k, (x, z) in enumerate(fields):
        children.append({"name": "Gold field %d" % k, "position": [r2(x), 0, r2(z)],
                         "components": [{"type": "GoldField", "radius": radius}]})
    # Obstacles after the fields: each clears the piles it stands on.
    for k in range(6 + position):
        x = rnd.uniform(-58, 58)
        z = rnd.uniform(-30, 30)
        node = mesh("Rock %d" % k, "Sphere", look["rock"],
                    [r2(rnd.uniform(2, 4)), r2(rnd.uniform(1.2, 2.4)), r2(rnd.uniform(2, 3.5))], [r2(x), 0.5, r2(z)], material="rock")
        node["components"].append({"type": "RemoveCloseGold", "_goldDist": 5})
        children.append(node)
    for k in range(14 + rnd.randint(0, 8)):
        x = rnd.uniform(-110, 110)
        z = rnd.choice([-1, 1]) * rnd.uniform(34, 70)
        children.append(dressing(zone, look, rnd, x, z))
    lighting = {"type": "AmbientLightSettings", "ambientIntensity": 0.7 if dusk else 1.0,
                "backgroundColor": sky, "lightDirectionalColor": look["sun"],
                "lightDirectionalIntensity": r2(look["sunIntensity"] * (0.6 if dusk else 1.0)),
                "ambientLight": [r2(c * (0.6 if dusk else 1.0)) for c in look["ambient"][:3]] + [1],
                "useFog": True, "fogColor": [r2(c) for c in fog], "fogStart": 110, "fogEnd": 320,
                "_backgroundType": "SolidColor"}
    return {"name": "Background%d" % index, "components": [lighting], "children": children}


def piece(name, tag, lives, size, position, box, parts):
    return {"name": name, "tag": tag, "position": position,
            "components": [{"type": "Castle", "lives": lives, "size": size,
                            "fracture": "Game/CastlePieceBroken", "_victoryOnDestroy": False},
                           {"type": "BoxCollider", "isTrigger": False, "center": [0, box[1] / 2, 0], "size": box}],
            "children": parts}


def castle_pieces(tag, side, stone, roof, rnd, lives):
    """side is +1 for the player's castle (its front faces +x), -1 for the enemy's."""
    f = side
    keep_h = 14 + rnd.randint(0, 4)
    tower_h = 10 + rnd.randint(0, 4)
    return [
        piece("Castle gate", tag, lives["gate"], 3, [f * 8, 0, 0], [2, 6, 8],
              [mesh("Gatehouse", "Cube", stone, [2, 6, 8], [0, 3, 0], material="castle wall"),
               mesh("Door", "Cube", [0.2, 0.13, 0.08, 1], [0.3, 4.5, 4.5], [f * 1.05, 2.25, 0], material="gate")]),
        piece("1", tag, lives["keep"], 6, [0, 0, 0], [12, keep_h, 12],
              [mesh("Keep", "Cube", stone, [12, keep_h, 12], [0, keep_h / 2, 0], material="castle wall"),
               mesh("Keep roof", "Cone", roof, [12, 6, 12], [0, keep_h + 3, 0], material="castle roof"),
               mesh("Banner", "Cube", roof, [0.2, 3, 2], [0, keep_h + 7.5, 0], material="banner")]),
        piece("2", tag, lives["tower"], 3, [f * 7, 0, -17], [5, tower_h, 5],
              [mesh("Tower", "Cylinder", stone, [5, tower_h, 5], [0, tower_h / 2, 0], material="castle wall"),
               mesh("Tower roof", "Cone", roof, [6, 5, 6], [0, tower_h + 2.5, 0], material="castle roof")]),
        piece("3", tag, lives["tower"], 3, [f * 7, 0, 17], [5, tower_h, 5],
              [mesh("Tower", "Cylinder", stone, [5, tower_h, 5], [0, tower_h / 2, 0], material="castle wall"),
               mesh("Tower roof", "Cone", roof, [6, 5, 6], [0, tower_h + 2.5, 0], material="castle roof")]),
        piece("4", tag, lives["wall"], 4, [f * 7, 0, -8], [3, 8, 10],
              [mesh("Wall", "Cube", stone, [3, 8, 10], [0, 4, 0], material="castle wall")]),
        piece("5", tag, lives["wall"], 4, [f * 7, 0, 8], [3, 8, 10],
              [mesh("Wall", "Cube", stone, [3, 8, 10], [0, 4, 0], material="castle wall")]),
    ]


LIVES = {"gate": 500, "keep": 900, "tower": 350, "wall": 450}  # 3000 in all


def enemy_castle(index, zone):
    look = ZONES[zone]
    rnd = random.Random(2000 + index)
    children = castle_pieces("Enemy Castle", -1, look["enemyStone"], look["enemyRoof"], rnd, LIVES)
    children += [
        {"name": "Enemy defense position", "position": [-18, 0, 0]},
        {"name": "Enemy gate", "tag": "Enemy spawn position", "position": [-13, 0, 0], "rotation": [0, -90, 0]},
        {"name": "Camera max x", "position": [-30, 0, 0]},
    ]
    return {"name": "EnemyCastle%d" % index,
            "components": [
                {"type": "EnemyCastleVisuals", "DefensePosOpponent": "Enemy defense position",
                 "GatePosEnemy": "Enemy gate", "CameraMaxX": "Camera max x"},
                {"type": "EnemySpawner", "_unitTypes": look["units"], "_spawnPos": "Enemy gate"}],
            "children": placed_at(78, children)}


def player_castle(index):
    look = PLAYER_LOOKS[index]
    rnd = random.Random(3000 + index)
    children = castle_pieces("Player Castle", 1, look["stone"], look["roof"], rnd, LIVES)
    children += [
        {"name": "Player defense position", "position": [18, 0, 0]},
        {"name": "Player gate", "position": [13, 0, 0], "rotation": [0, 90, 0]},
        {"name": "Camera min x", "position": [30, 0, 0]},
    ]
    return {"name": "PlayerCastle%d" % index,
            "components": [{"type": "PlayerCastleVisuals", "DefensePosPlayer": "Player defense position",
                            "GatePosPlayer": "Player gate", "CameraMinX": "Camera min x"}],
            "children": placed_at(-78, children)}


GOLD = {
    "name": "Gold0",
    "components": [{"type": "GoldResource", "_maxScale": 1, "_minScale": 0.3, "_container": "Pile"}],
    "children": [{"name": "Pile", "children": [
        mesh("Heap", "Sphere", [0.95, 0.78, 0.2, 1], [2.4, 1.2, 2.4], [0, 0.3, 0], material="gold"),
        mesh("Nugget", "Cube", [1.0, 0.86, 0.3, 1], [0.7, 0.7, 0.7], [0.5, 0.8, 0.2], rotation=[20, 35, 10], material="gold"),
    ]}],
}


def placed_at(x, children):
    """The templates are created at the origin, so the castle's place is in its parts."""
    for child in children:
        position = child.get("position", [0, 0, 0])
        child["position"] = [position[0] + x, position[1], position[2]]
    return children


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    for zone, indexes in BACKGROUNDS.items():
        for i in indexes:
            write(os.path.join(assets, "Backgrounds", "Background%d.json" % i), background(i, zone))
    for zone, indexes in ENEMY_CASTLES.items():
        for i in indexes:
            write(os.path.join(assets, "EnemyCastles", "EnemyCastle%d.json" % i), enemy_castle(i, zone))
    for i in PLAYER_CASTLES:
        write(os.path.join(assets, "PlayerCastles", "PlayerCastle%d.json" % i), player_castle(i))
    write(os.path.join(assets, "Game", "Gold", "Gold0.json"), GOLD)


if __name__ == "__main__":
    main()
