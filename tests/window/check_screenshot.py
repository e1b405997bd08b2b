#!/usr/bin/env python3
"""Checks a screenshot of the game window by what shows in its regions.

    check_screenshot.py FILE CHECK...

Regions are x0,y0,x1,y1 in pixels from the top left (x1, y1 excluded). Checks:
    blank-free                       many colours, none covering nearly everything
    busy:REGION                      both dark and bright pixels there (a panel with buttons)
    marked:REGION:GROUND:ROAD        a fifth of REGION differs from the ground and road colours
                                     (medians of the GROUND and ROAD regions): the grid is there
    side:NAME:HUE:REGION:GROUND:ROAD[:MIN]  at least MIN (150) pixels of that hue (degrees) in
                                     REGION that are neither ground nor road: a side's units
    noside:NAME:HUE:REGION:GROUND:ROAD  fewer than 50 such pixels: that side is not there
    hidden:REGION:REFERENCE          every pixel of REGION within 6 of the median of REFERENCE (a
                                     spot of the same widget with the plain field behind it):
                                     nothing behind the widget shows through it there
    bar:REGION:HUE:DIM               REGION is of that hue, and no brighter than a full-screen
                                     overlay of opacity DIM (0..1) lets through: a bar under it
Prints what it measured; exits 1 naming the first check that failed.
"""

import colorsys
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402


def region(rows, text):
    x0, y0, x1, y1 = (int(v) for v in text.split(","))
    return [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]


def median(pixels):
    return tuple(sorted(p[i] for p in pixels)[len(pixels) // 2] for i in range(3))


def far(p, q, limit):
    return sum((a - b) ** 2 for a, b in zip(p, q)) > (limit * 255) ** 2


def luminance(p):
    return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255


def check(rows, check_text):
    kind, *args = check_text.split(":")
    if kind == "blank-free":
        counts = {}
        for row in rows[::2]:
            for p in row[::2]:
                key = (p[0] >> 4, p[1] >> 4, p[2] >> 4)
                counts[key] = counts.get(key, 0) + 1
        total = sum(counts.values())
        top = max(counts.values()) / total
        return len(counts) >= 40 and top < 0.9, f"{len(counts)} colours, the commonest {top:.0%}"
    if kind == "busy":
        pixels = region(rows, args[0])
        dark = sum(luminance(p) < 0.25 for p in pixels) / len(pixels)
        bright = sum(luminance(p) > 0.6 for p in pixels) / len(pixels)
        return dark > 0.05 and bright > 0.08, f"{dark:.0%} dark, {bright:.0%} bright"
    if kind == "hidden":
        reference = median(region(rows, args[1]))
        worst = max(max(abs(a - b) for a, b in zip(p, reference)) for p in region(rows, args[0]))
        return worst <= 6, f"differs by up to {worst} from the widget's {reference}"
    if kind == "bar":
        hue, dim = float(args[1]), float(args[2])
        p = median(region(rows, args[0]))
        h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in p))
        off = abs((h * 360 - hue + 180) % 360 - 180)
        limit = (1 - dim) * 255 + 12
        return (off < 15 and s > 0.5 and max(p) <= limit,
                f"{p}: hue {h * 360:.0f}, brightest {max(p)} of at most {limit:.0f}")
    least = 150
    if kind == "side" and len(args) == 6:
        least = int(args.pop())
    ground = median(region(rows, args[-2]))
    road = median(region(rows, args[-1]))
    if kind == "marked":
        pixels = region(rows, args[0])
        marked = sum(far(p, ground, 0.12) and far(p, road, 0.12) for p in pixels) / len(pixels)
        return marked > 0.2, f"{marked:.0%} marked (ground {ground}, road {road})"
    if kind in ("side", "noside"):
        name, hue = args[0], float(args[1])
        count = 0
        for p in region(rows, args[2]):
            h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in p))
            off = abs((h * 360 - hue + 180) % 360 - 180)
            if off < 15 and s > 0.5 and v > 0.25 and far(p, ground, 0.2) and far(p, road, 0.2):
                count += 1
        ok = count >= least if kind == "side" else count < 50
        return ok, f"{count} pixels of {name} (ground {ground}, road {road})"
    raise ValueError(f"unknown check {check_text}")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    path = sys.argv[1]
    width, height, rows = pngread.read(path)
    print(f"{path}: {width} x {height}")
    for check_text in sys.argv[2:]:
        ok, what = check(rows, check_text)
        print(f"  {'ok  ' if ok else 'FAIL'} {check_text}: {what}")
        if not ok:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
