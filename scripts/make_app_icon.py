#!/usr/bin/env python3
"""Draws the game's application icon: a castle with its flag on a field under the sky, as an SVG
and as PNGs at the sizes desktops look for, from one list of shapes.

    python3 scripts/make_app_icon.py [OUT]   (default: packaging/icons)

Writes OUT/hicolor/scalable/apps/ID.svg and OUT/hicolor/NxN/apps/ID.png.
"""

import os
import struct
import sys
import zlib

APP_ID = "com.velmora.Siegeline"
SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
SAMPLES = 4  # per pixel and axis, for smooth edges
BOX = 256  # the shapes are drawn in a 256 x 256 box

SKY = (0x3b, 0x6e, 0xa8)
FIELD = (0x4f, 0x8f, 0x3a)
STONE = (0xe0, 0xd6, 0xbe)
SHADE = (0xc2, 0xb5, 0x96)
GATE = (0x3a, 0x2a, 0x1e)
POLE = (0x5a, 0x46, 0x32)
FLAG = (0xc8, 0x37, 0x2d)


def merlons(x0, x1, y, count, height=14):
    """The battlement along a wall top: count teeth from x0 to x1."""
    width = (x1 - x0) / (2 * count - 1)
    return [("rect", x0 + 2 * i * width, y - height, width, height) for i in range(count)]


# Back to front: (colour, shape). Shapes: ("rect", x, y, w, h), ("round", x, y, w, h, r),
# ("poly", [(x, y), ...]), ("circle", cx, cy, r).
SHAPES = [
    (SKY, ("round", 0, 0, 256, 256, 44)),
    (FIELD, ("poly", [(0, 190), (256, 178), (256, 212), (212, 256), (44, 256), (0, 212)])),
    (SHADE, ("rect", 36, 112, 52, 90)),
    (SHADE, ("rect", 168, 112, 52, 90)),
    *[(SHADE, m) for m in merlons(36, 88, 112, 3)],
    *[(SHADE, m) for m in merlons(168, 220, 112, 3)],
    (STONE, ("rect", 84, 84, 88, 118)),
    *[(STONE, m) for m in merlons(84, 172, 84, 4)],
    (GATE, ("rect", 110, 158, 36, 44)),
    (GATE, ("circle", 128, 158, 18)),
    (POLE, ("rect", 125, 30, 6, 42)),
    (FLAG, ("poly", [(131, 30), (176, 42), (131, 54)])),
]


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":
        _, sx, sy, w, h = shape
        return sx <= x < sx + w and sy <= y < sy + h
    if kind == "round":
        _, sx, sy, w, h, r = shape
        if not (sx <= x < sx + w and sy <= y < sy + h):
            return False
        cx = min(max(x, sx + r), sx + w - r)
        cy = min(max(y, sy + r), sy + h - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "circle":
        _, cx, cy, r = shape
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "poly":
        points = shape[1]
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    raise ValueError(kind)


def clipped(shape):
    """Everything but the background stays within the rounded square."""
    return shape is not SHAPES[0][1]


def pixel(size, px, py):
    r = g = b = a = 0.0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) * BOX / size
            y = (py + (sy + 0.5) / SAMPLES) * BOX / size
            if not inside(SHAPES[0][1], x, y):
                continue
            colour = SHAPES[0][0]
            for c, shape in SHAPES[1:]:
                if inside(shape, x, y):
                    colour = c
            r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
    n = SAMPLES * SAMPLES
    if a == 0:
        return (0, 0, 0, 0)
    return (round(r / a), round(g / a), round(b / a), round(255 * a / n))


def write_png(path, size):
    rows = []
    for py in range(size):
        row = bytearray(b"\x00")
        for px in range(size):
            row.extend(pixel(size, px, py))
        rows.append(bytes(row))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def svg_shape(colour, shape):
    fill = "#%02x%02x%02x" % colour
    kind = shape[0]
    if kind == "rect":
        _, x, y, w, h = shape
        return f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" fill="{fill}"/>'
    if kind == "round":
        _, x, y, w, h, r = shape
        return (f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}" rx="{r:g}" '
                f'fill="{fill}"/>')
    if kind == "circle":
        _, cx, cy, r = shape
        return f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"/>'
    points = " ".join(f"{x:g},{y:g}" for x, y in shape[1])
    return f'<polygon points="{points}" fill="{fill}"/>'


def write_svg(path):
    _, x, y, w, h, r = SHAPES[0][1]
    body = "\n".join("    " + svg_shape(c, s) for c, s in SHAPES[1:])
    with open(path, "w", encoding="utf-8") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{BOX}" height="{BOX}" '
                f'viewBox="0 0 {BOX} {BOX}">\n'
                f'  <clipPath id="square"><rect x="{x}" y="{y}" width="{w}" height="{h}" '
                f'rx="{r}"/></clipPath>\n'
                f'  {svg_shape(*SHAPES[0])}\n'
                f'  <g clip-path="url(#square)">\n{body}\n  </g>\n</svg>\n')


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "icons")
    scalable = os.path.join(out, "hicolor", "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    write_svg(os.path.join(scalable, APP_ID + ".svg"))
    for size in SIZES:
        folder = os.path.join(out, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, APP_ID + ".png"), size)


if __name__ == "__main__":
    main()
