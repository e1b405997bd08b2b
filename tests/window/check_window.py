#!/usr/bin/env python3
"""Plays the game in its window under a virtual X display and checks screenshots of it.

    check_window.py SIEGELINE DATA WORK [--keep DIR]

A script places a few units and presses Play; one run saves the window in the set-up phase,
another during the battle. The set-up shot must show the unit bar and the formation grid and no
enemy yet; the battle shot units of both sides. A castle battle played by itself is saved too, with
its bars and production buttons, and the campaign map with a few missions won: won, open and
locked missions must all show. --keep copies these shots to DIR (docs/).

Then every panel (set-up, battle, pause, victory, defeat, notice, consent) is shown over health
bars held at fixed spots of the view: a bar behind one of the panel's widgets must not show
through it, and a bar in the open must show, dimmed by the panel's overlay where it has one.
First of all, a normal start (the splash) must print nothing but, on a machine without a sound
device, the one line that says so, and its trace must begin with the build's version line and
report when the first frame was shown.
Skips (exit 77) when xvfb-run is not installed.
"""

import json
import math
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_screenshot  # noqa: E402
import pngread  # noqa: E402

SKIPPED = 77
SCREEN = "-screen 0 1280x720x24"

# Where things are on the Game scene's 1280 x 720 screen, from the top left.
UNIT_BAR = "75,606,1065,712"
GRID = "510,265,800,490"
FIELD = "100,130,1280,530"         # between the top bar and the buttons, right of the castle
SETUP_GROUND = "900,470,1040,540"  # grass beside the grid
SETUP_ROAD = "850,300,1000,440"
BATTLE_GROUND = "300,480,700,590"
BATTLE_ROAD = "100,300,400,440"
PLAYER_HUE = 222  # the player's knights
ENEMY_HUE = 2     # the enemy's red
BAR_HUE = 180     # a full health bar's cyan

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
WIDTH, HEIGHT = 1280, 720

# Health bars held in front of the main camera, so each lands on a known spot of the screen:
# (x, y) of its centre from the top left, and its distance from the camera (a farther bar is
# smaller: 1.2 x 0.16 units, some 93 x 12 pixels at 10 units).
PROBES = {
    "open": (1150, 300, 10),     # over the field, clear of every panel's widgets
    "play": (1164, 694, 20),     # under the Play button's label
    "attack": (211, 684, 20),    # under the Attack button's label
    "resume": (640, 380, 20),    # under the Resume button's label
    "banner": (400, 260, 10),    # the result banner's top left, beside its title
    "notice": (640, 462, 20),    # under the notice's OK label
    "consent": (300, 520, 20),   # the consent box's lower left corner
}


def probe_region(name):
    """The inside of the bar's fill, as a check region."""
    x, y, distance = PROBES[name]
    pixels = (HEIGHT / 2) / math.tan(math.radians(25)) / distance  # per unit at that distance
    half_w = int(0.6 * pixels) - 6
    half_h = max(int(0.08 * pixels) - 2, 1)
    return f"{x - half_w},{y - half_h},{x + half_w + 1},{y + half_h + 1}"


# Units placed and Play pressed at about 3 s; under a slow build (sanitizers, a busy machine) the
# frames are longer and so are the script's steps, hence the shots well after that.
BATTLE = "battle.jsonl"
# name, base script, steps after it, when to take the shot, consent given, the bar behind a
# widget, a plain spot of that widget, the opacity of the panel's full-screen overlay
PANELS = [
    ("panel-setup", BATTLE, [], 2.0, True, "play", "1080,686,1100,700", 0),
    ("panel-battle", BATTLE, [], 8.0, True, "attack", "166,680,182,688", 0),
    ("panel-pause", BATTLE, [{"wait": 0.5}, {"press": "Pause button"}], 8.0, True, "resume",
     "500,376,520,384", 0.55),
    ("panel-victory", BATTLE, [{"wait": 0.5}, {"call": {"object": "GameUI", "op": "SetVictoryUI"}}],
     8.0, True, "banner", "300,250,330,270", 0.35),
    ("panel-defeat", BATTLE, [{"wait": 0.5}, {"call": {"object": "GameUI", "op": "SetYouLostUI"}}],
     8.0, True, "banner", "300,250,330,270", 0.35),
    ("panel-notice", None, [{"wait": 0.3}, {"press": "Play button"}], 3.0, True, "notice",
     "550,458,570,466", 0.5),
    ("panel-consent", None, [], 2.0, False, "consent", "270,540,290,546", 0.75),
]


def probe_assets(work):
    """A copy of the game's data whose "Game" scene carries the bars in front of its camera."""
    root = os.path.join(work, "probe-assets")
    shutil.rmtree(root, ignore_errors=True)
    os.makedirs(os.path.join(root, "scenes"))
    real = os.path.abspath(ASSETS)
    for entry in os.listdir(real):
        if entry != "scenes":
            os.symlink(os.path.join(real, entry), os.path.join(root, entry))
    for entry in os.listdir(os.path.join(real, "scenes")):
        if entry != "Game.json":
            os.symlink(os.path.join(real, "scenes", entry), os.path.join(root, "scenes", entry))
    with open(os.path.join(real, "scenes", "Game.json"), encoding="utf-8") as f:
        scene = json.load(f)

    def find(objects, name):
        for o in objects:
            found = o if o.get("name") == name else find(o.get("children", []), name)
            if found:
                return found
        return None

    camera = find(scene["objects"], "Main Camera")
    fov = next(c for c in camera["components"] if c["type"] == "Camera")["fieldOfView"]
    if fov != 50:
        raise AssertionError(f"the probes are laid out for a 50 degree view, not {fov}")
    tan = math.tan(math.radians(fov / 2))
    for name, (x, y, distance) in PROBES.items():
        local = [(x - WIDTH / 2) / (HEIGHT / 2) * tan * distance,
                 (HEIGHT / 2 - y) / (HEIGHT / 2) * tan * distance, distance]
        camera.setdefault("children", []).append(
            {"template": "Game/UnitParts/Health", "name": "Bar probe " + name, "position": local})
    with open(os.path.join(root, "scenes", "Game.json"), "w", encoding="utf-8") as f:
        json.dump(scene, f)
    return root

# The campaign map: zone 0's column, and plain background above and below the columns.
MAP_ZONE0 = "30,180,320,640"
MAP_ZONE1 = "340,180,630,640"
MAP_BACKGROUND = "20,660,1260,700"
MAP_TITLE_BAR = "300,70,980,86"
WON_HUE = 45    # a won mission's gold
OPEN_HUE = 212  # an open mission's blue
MAP_PREFS = ["--pref-int", "0_0COMPLETE=1", "--pref-int", "0_1COMPLETE=1", "--pref-int",
             "0_2COMPLETE=1", "--pref-int", "0_3COMPLETE=1", "--pref-int", "0_4COMPLETE=1",
             "--pref-int", "1_0COMPLETE=1", "--pref-int", "ZONE_UNLOCKED_NOTIFICATION_SHOWED1=1",
             "--pref-int", "FIRST_MISSION_PRESSED=1"]

SHOTS = [
    ("setup", 2.0, ["blank-free", f"busy:{UNIT_BAR}", f"marked:{GRID}:{SETUP_GROUND}:{SETUP_ROAD}",
                    f"side:player:{PLAYER_HUE}:{FIELD}:{SETUP_GROUND}:{SETUP_ROAD}",
                    f"noside:enemy:{ENEMY_HUE}:{FIELD}:{SETUP_GROUND}:{SETUP_ROAD}"]),
    ("battle", 8.0, ["blank-free",
                     f"side:player:{PLAYER_HUE}:{FIELD}:{BATTLE_GROUND}:{BATTLE_ROAD}",
                     f"side:enemy:{ENEMY_HUE}:{FIELD}:{BATTLE_GROUND}:{BATTLE_ROAD}"]),
    ("map", 0.5, ["blank-free", f"busy:{MAP_ZONE0}",
                  f"side:won:{WON_HUE}:{MAP_ZONE0}:{MAP_BACKGROUND}:{MAP_TITLE_BAR}",
                  f"side:open:{OPEN_HUE}:{MAP_ZONE0}:{MAP_BACKGROUND}:{MAP_TITLE_BAR}",
                  f"side:open:{OPEN_HUE}:{MAP_ZONE1}:{MAP_BACKGROUND}:{MAP_TITLE_BAR}"],
     "Map", MAP_PREFS),
]


# The castle battle, played by itself: its bars and the production buttons over the battlefield.
CASTLE_SHOTS = [
    ("castle", 25.0, ["blank-free", "busy:40,600,700,720"]),
]


def play(binary, script, work, name, at, assets=None, consented=True, scene="Game", flags=()):
    shot = os.path.join(work, f"screenshot-{name}.png")
    trace = os.path.join(work, f"{name}.jsonl")
    if os.path.exists(shot):
        os.remove(shot)
    command = ["xvfb-run", "-a", "-s", SCREEN, binary, "--scene", scene, "--seed", "7",
               "--prefs", "", "--pref-int", "LEVEL=5", "--screenshot", shot, "--at", str(at),
               "--trace", trace]
    if consented:
        command += ["--pref-int", "AGREED_START_POLICY=1"]
    if script:
        command += ["--script", script]
    command += list(flags)
    if assets:
        command += ["--assets", assets]
    env = dict(os.environ)
    # In a sanitizer build: D-Bus, which SDL opens and never shuts down, keeps a little memory
    # for good, and what hangs off it cannot be told apart by its (frame-pointer-less) stacks.
    # Memory errors are still caught; the game's own leaks are the unit tests' business.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    for attempt in range(3):
        done = subprocess.run(command, capture_output=True, text=True, timeout=240, env=env)
        # Another virtual display may take the same number in the same instant: try again.
        busy = "no display" in done.stderr or "Xvfb failed to start" in done.stderr
        if done.returncode == 1 and busy and attempt < 2:
            continue
        break
    with open(os.path.join(work, f"{name}.stderr"), "w", encoding="utf-8") as f:
        f.write(done.stderr)
    if done.returncode != 0:
        raise AssertionError(f"{name}: the game exited {done.returncode}: {done.stderr}")
    if not os.path.exists(shot):
        raise AssertionError(f"{name}: no screenshot was written")
    with open(trace, encoding="utf-8") as f:
        meter = [line for line in f if "window: " in line and " frames, median " in line]
    if meter:
        print(f"{name}: {meter[-1].strip()}")
    return shot


def check_shot(name, shot, checks):
    width, height, rows = pngread.read(shot)
    if (width, height) != (WIDTH, HEIGHT):
        raise AssertionError(f"{name}: the window was {width} x {height}, not {WIDTH} x {HEIGHT}")
    print(f"{name}: {shot}")
    for check_text in checks:
        ok, what = check_screenshot.check(rows, check_text)
        print(f"  {'ok  ' if ok else 'FAIL'} {check_text}: {what}")
        if not ok:
            raise AssertionError(f"{name}: {check_text} failed: {what}")


NO_SOUND = "siegeline: no sound device; playing without sound"


def check_quiet_start(binary, work):
    """The normal start prints nothing, or one line where the machine has no sound device, and
    its trace names the build and says when the first frame was shown."""
    play(binary, None, work, "start", 0.5, scene="Splash")
    with open(os.path.join(work, "start.stderr"), encoding="utf-8") as f:
        printed = f.read()
    if printed not in ("", NO_SOUND + "\n"):
        raise AssertionError(f"start: a normal start printed {printed!r}")
    with open(os.path.join(work, "start.jsonl"), encoding="utf-8") as f:
        trace = [json.loads(line) for line in f if line.strip()]
    if trace[0]["kind"] != "version":
        raise AssertionError(f"start: the trace begins {trace[0]}")
    shown = [l["text"] for l in trace if l["kind"] == "log" and "first frame shown" in l["text"]]
    if len(shown) != 1:
        raise AssertionError(f"start: no first frame reported: {shown}")
    print(f"start: {shown[0]}; printed {printed.strip() or 'nothing'}")


def panel_script(data, work, name, base, steps):
    lines = []
    if base:
        with open(os.path.join(data, "window", base), encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f if line.strip()]
    lines += [json.dumps(step) for step in steps]
    if not lines:
        return None
    path = os.path.join(work, f"{name}-script.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path


def main():
    binary, data, work = sys.argv[1:4]
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    if shutil.which("xvfb-run") is None:
        print("SKIPPED: xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)")
        return SKIPPED
    os.makedirs(work, exist_ok=True)
    check_quiet_start(binary, work)
    script = os.path.join(data, "window", "battle.jsonl")
    for name, at, checks, *where in SHOTS:
        scene, flags = where if where else ("Game", ())
        shot = play(binary, script if scene == "Game" else None, work, name, at, scene=scene,
                    flags=flags)
        check_shot(name, shot, checks)
        if keep:
            shutil.copyfile(shot, os.path.join(keep, os.path.basename(shot)))
    for name, at, checks in CASTLE_SHOTS:
        shot = play(binary, None, work, name, at, scene="Castle", flags=["--autoplay"])
        check_shot(name, shot, checks)
        if keep:
            shutil.copyfile(shot, os.path.join(keep, os.path.basename(shot)))
    assets = probe_assets(work)
    for name, base, steps, at, consented, behind, reference, dim in PANELS:
        shot = play(binary, panel_script(data, work, name, base, steps), work, name, at,
                    assets=assets, consented=consented)
        check_shot(name, shot, [f"hidden:{probe_region(behind)}:{reference}",
                                f"bar:{probe_region('open')}:{BAR_HUE}:{dim}"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
