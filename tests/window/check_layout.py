#!/usr/bin/env python3
"""Checks the interface the game reported with --layout at the moment of a screenshot.

    check_layout.py LAYOUT.json [--allow PATH-PART ...]

The report lists every drawn widget in draw order with its rect in window pixels (from the top
left) and, for a text, the box its lines take. Checks:
    overlap   no two widgets overlap, where a widget is a text (its lines) or an image that is not
              a full-window panel; a widget may lie on its own parents, on a sibling image that
              holds it whole (a backdrop, a ring), exactly on a sibling of the same rect (a bar
              on its back), or over one that a full-window panel between them covers; plain marks
              drawn on the same image (the minimap's dots) may lie on each other
    cut       every text's lines fit its rect (one line may stand a little higher than a low rect),
              and every widget lies inside the window
    dimmed    a panel that covers most of the window over other widgets has nothing drawn above
              it but its own widgets and the panels that come after it
    contrast  a text stands out from the image under it (contrast ratio 3 or more)
Prints each fault; exits 1 if there is one.
"""

import json
import sys

OVERLAY = 0.4      # of the window's area: a panel that covers the screen, not a widget
TOLERANCE = 2      # pixels of rounding and anti-aliasing


def area(r):
    return max(r[2], 0) * max(r[3], 0)


def intersect(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return [x0, y0, x1 - x0, y1 - y0]


def overlaps(a, b):
    r = intersect(a, b)
    return r[2] > TOLERANCE and r[3] > TOLERANCE


def contains(outer, inner, slack=TOLERANCE):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[0] + inner[2] <= outer[0] + outer[2] + slack and
            inner[1] + inner[3] <= outer[1] + outer[3] + slack)


def parent(path):
    return path.rsplit("/", 1)[0] if "/" in path else ""


def within(path, ancestor):
    return path == ancestor or path.startswith(ancestor + "/")


def luminance(c):
    def channel(v):
        v = v / 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in c)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def backdrop(back, other):
    """A plain image that holds the other widget whole, beside it in the same panel: a bar behind
    the buttons on it, a ring around a button."""
    return (back["kind"] == "image" and not back["control"] and
            within(other["path"], parent(back["path"])) and contains(back["rect"], box(other)))


def marks_on_one_picture(a, b, images):
    """Two plain marks (no text, no control) drawn on the same image, as the minimap's dots: a
    picture, whose parts may lie on each other."""
    if a["kind"] == "text" or b["kind"] == "text" or a["control"] or b["control"]:
        return False
    path = parent(a["path"])
    while path:
        if path in images and within(b["path"], path):
            return True
        path = parent(path)
    return False


def blend(under, over, alpha):
    return [u + (o - u) * alpha for u, o in zip(under, over)]


def box(w):
    return w["ink"] if w["kind"] == "text" else w["rect"]


def faults(report, allow=()):
    width, height = report["window"]
    screen = width * height
    shown = [w for w in report["widgets"] if w["alpha"] >= 0.1]
    allowed = lambda w: any(a in w["path"] for a in allow)
    overlays = [w for w in shown if w["kind"] == "image" and area(w["rect"]) >= OVERLAY * screen]
    widgets = [w for w in shown if w not in overlays and not allowed(w)]
    out = []

    images_by_path = {w["path"] for w in shown if w["kind"] == "image"}
    for i, a in enumerate(widgets):
        for b in widgets[i + 1:]:
            if not overlaps(box(a), box(b)):
                continue
            pa, pb = a["path"], b["path"]
            if within(pa, pb) or within(pb, pa):
                continue  # on its own parent, or the same object
            if parent(pa) == parent(pb) and \
                    all(abs(x - y) <= TOLERANCE for x, y in zip(a["rect"], b["rect"])):
                continue  # a bar on its back
            if backdrop(a, b) or backdrop(b, a):
                continue
            if marks_on_one_picture(a, b, images_by_path):
                continue
            low, high = sorted((a, b), key=lambda w: w["order"])
            if any(low["order"] < o["order"] < high["order"] and contains(o["rect"], box(low))
                   for o in overlays):
                continue  # the lower one lies under a panel that covers the screen
            out.append("overlap: %s %s and %s %s" % (pa, box(a), pb, box(b)))

    for w in widgets:
        x, y, ww, hh = w["rect"]
        if x < -TOLERANCE or y < -TOLERANCE or x + ww > width + TOLERANCE or \
                y + hh > height + TOLERANCE:
            out.append("cut: %s %s lies outside the %d x %d window" % (w["path"], w["rect"],
                                                                       width, height))
        # A line's box is taller than its letters: one line may stand out a little.
        if w["kind"] != "text":
            continue
        high = w["ink"][3] > w["rect"][3] * (1.35 if w["lines"] == 1 else 1) + TOLERANCE
        if w["ink"][2] > w["rect"][2] + TOLERANCE or high:
            out.append("cut: %s %r needs %s, has %s" % (w["path"], w["text"], w["ink"][2:],
                                                       w["rect"][2:]))

    for o in overlays:
        if not any(w["order"] < o["order"] and overlaps(box(w), o["rect"]) for w in widgets):
            continue  # a background: nothing of the interface lies under it
        for w in shown:
            if w["order"] <= o["order"] or within(w["path"], o["path"]) or \
                    any(within(w["path"], p["path"]) for p in overlays if p["order"] > o["order"]):
                continue
            if w in overlays or not overlaps(box(w), o["rect"]):
                continue
            out.append("dimmed: %s is drawn above the panel %s" % (w["path"], o["path"]))

    images = [w for w in shown if w["kind"] == "image"]
    for t in (w for w in widgets if w["kind"] == "text"):
        under = [i for i in images if i["order"] < t["order"] and
                 contains(i["rect"], t["ink"], TOLERANCE + 1)]
        if not under:
            continue  # on the 3-D view: shadows and outlines are the text's own business
        # The colour under the text: the last opaque image, with the see-through ones above it.
        opaque = [i for i in under if i["alpha"] >= 0.95]
        if not opaque:
            continue
        base = max(opaque, key=lambda i: i["order"])
        stack = [base] + sorted((i for i in under if i["order"] > base["order"]),
                                key=lambda i: i["order"])
        if any("sprite" in i for i in stack):
            continue  # a picture's own colours are not in the report
        back = base["colour"]
        for i in stack[1:]:
            back = blend(back, i["colour"], i["alpha"])
        text = blend(back, t["colour"], t["alpha"])
        ratio = contrast(text, back)
        if ratio < 3:
            out.append("contrast: %s %r %s on %s %s: %.1f" % (
                t["path"], t["text"], [round(c) for c in text], stack[-1]["path"],
                [round(c) for c in back], ratio))
    return out


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    allow = sys.argv[sys.argv.index("--allow") + 1:] if "--allow" in sys.argv else []
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
    found = faults(report, allow)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
