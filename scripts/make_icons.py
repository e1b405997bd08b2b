#!/usr/bin/env python3
"""Draws the unit bar's icons, assets/ui/UnitIcons/<Kind>.png, from the unit templates themselves:
each shape of assets/Units/<Kind>.json seen from the front, in its material colour, on a light
card. The name and price of the unit bar sit above and below the figure. Locked.png is a padlock.

    python3 scripts/make_icons.py [ASSETS]
"""

import json
import os
import struct
import sys
import zlib

SIZE = 96
SAMPLES = 3  # per pixel and axis, for smooth edges
CARD = (0.95, 0.92, 0.84)
RIM = (0.78, 0.72, 0.6)
FIGURE_BOX = (18, 35, 78, 63)  # x0, y0, x1, y1 in pixels from the top left: between the labels

ICONS = ["UnarmedKnight", "Goblin", "Archer", "GoldMiner", "ShieldKnight", "Giant", "Wizard",
         "EnemyViking", "Cavalry", "Bot"]


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def inside(shape, x, y):
    kind, cx, cy, w, h = shape[:5]
    dx, dy = x - cx, y - cy
    if kind in ("Cube", "Cylinder", "Plane", "Quad"):
        return abs(dx) <= w / 2 and abs(dy) <= h / 2
    if kind == "Sphere":
        return (dx / (w / 2)) ** 2 + (dy / (h / 2)) ** 2 <= 1
    if kind == "Capsule":
        r = w / 2
        core = max(h / 2 - r, 0)
        dy = max(abs(dy) - core, 0)
        return (dx / r) ** 2 + (dy / r) ** 2 <= 1 if r > 0 else False
    if kind == "Cone":  # apex up, base down, centred
        t = (h / 2 - dy) / h if h > 0 else 0
        return 0 <= t <= 1 and abs(dx) <= (w / 2) * t
    if kind == "RoundRect":
        r = shape[5]
        qx, qy = max(abs(dx) - (w / 2 - r), 0), max(abs(dy) - (h / 2 - r), 0)
        return qx * qx + qy * qy <= r * r
    return False


def render(shapes):
    """shapes: (kind, cx, cy, w, h[, extra], colour) in pixels, drawn in order."""
    pixels = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for shape in shapes:
                        if inside(shape, x, y):
                            colour = shape[-1]
                    if colour is not None:
                        for i in range(3):
                            acc[i] += colour[i]
                        acc[3] += 1
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [acc[i] / acc[3] if acc[3] else 0 for i in range(3)]
            row.extend(int(round(255 * min(max(v, 0), 1))) for v in rgb + [alpha])
        pixels.append(row)
    return pixels


def card(colour=CARD, rim=RIM):
    c = SIZE / 2
    return [("RoundRect", c, c, SIZE - 2, SIZE - 2, 12, rim),
            ("RoundRect", c, c, SIZE - 8, SIZE - 8, 9, colour)]


def figure(template):
    """The template's shapes seen from the front (x right, y up), far ones first."""
    parts = []
    def walk(node, ox, oy, oz, scale):
        pos = node.get("position", [0, 0, 0])
        s = node.get("scale", [1, 1, 1])
        x, y, z = ox + pos[0] * scale[0], oy + pos[1] * scale[1], oz + pos[2] * scale[2]
        here = [scale[i] * s[i] for i in range(3)]
        for c in node.get("components", []):
            if c.get("type") == "MeshRenderer" and c.get("mesh") != "Plane":
                size = c.get("size", [1, 1, 1])
                off = c.get("offset", [0, 0, 0])
                colour = c.get("material", {}).get("color", [1, 1, 1, 1])
                if len(colour) > 3 and colour[3] < 0.9:
                    continue  # selection rings and glows
                parts.append((z + off[2] * here[2], c["mesh"], x + off[0] * here[0],
                              y + off[1] * here[1], abs(size[0] * here[0]),
                              abs(size[1] * here[1]), tuple(colour[:3])))
        for child in node.get("children", []):
            if "template" not in child:
                walk(child, x, y, z, here)
    walk(template, 0, 0, 0, [1, 1, 1])
    if not parts:
        return []
    x0 = min(p[2] - p[4] / 2 for p in parts)
    x1 = max(p[2] + p[4] / 2 for p in parts)
    y0 = min(p[3] - p[5] / 2 for p in parts)
    y1 = max(p[3] + p[5] / 2 for p in parts)
    bx0, by0, bx1, by1 = FIGURE_BOX
    k = min((bx1 - bx0) / max(x1 - x0, 1e-3), (by1 - by0) / max(y1 - y0, 1e-3))
    cx, cy = (bx0 + bx1) / 2, (by0 + by1) / 2
    mx, my = (x0 + x1) / 2, (y0 + y1) / 2
    shapes = []
    for z, kind, x, y, w, h, colour in sorted(parts, key=lambda p: -p[0]):
        shapes.append((kind, cx + (x - mx) * k, cy - (y - my) * k, w * k, h * k, colour))
    return shapes


def padlock():
    grey, dark = (0.55, 0.55, 0.58), (0.3, 0.3, 0.33)
    c = SIZE / 2
    return card((0.8, 0.8, 0.8), (0.6, 0.6, 0.62)) + [
        ("RoundRect", c, 43, 18, 20, 6, dark), ("RoundRect", c, 43, 11, 14, 4, (0.8, 0.8, 0.8)),
        ("RoundRect", c, 53, 26, 18, 3, grey), ("Sphere", c, 51, 5, 5, dark),
        ("Cube", c, 56, 2, 6, dark)]


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    out = os.path.join(assets, "ui", "UnitIcons")
    os.makedirs(out, exist_ok=True)
    for name in ICONS:
        path = os.path.join(assets, "Units", name + ".json")
        with open(path, encoding="utf-8") as f:
            template = json.load(f)
        write_png(os.path.join(out, name + ".png"), render(card() + figure(template)))
        print("wrote", os.path.join(out, name + ".png"))
    write_png(os.path.join(out, "Locked.png"), render(padlock()))
    print("wrote", os.path.join(out, "Locked.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
