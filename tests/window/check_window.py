#!/usr/bin/env python3
"""Plays the game in its window under a virtual X display and checks screenshots of it.

    check_window.py SIEGELINE DATA WORK [--keep DIR]

A script places a few units and presses Play; one run saves the window in the set-up phase,
another during the battle. The set-up shot must show the unit bar and the formation grid and no
enemy yet; the battle shot units of both sides. A third run opens the campaign map with a few
missions won: won, open and locked missions must all show. --keep copies the shots to DIR (docs/).
Skips (exit 77) when xvfb-run is not installed.
"""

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


def play(binary, script, work, name, at, scene="Game", flags=()):
    shot = os.path.join(work, f"screenshot-{name}.png")
    trace = os.path.join(work, f"{name}.jsonl")
    if os.path.exists(shot):
        os.remove(shot)
    command = ["xvfb-run", "-a", "-s", SCREEN, binary, "--scene", scene, "--seed", "7",
               "--prefs", "", "--pref-int", "AGREED_START_POLICY=1", "--pref-int", "LEVEL=5",
               *flags, "--screenshot", shot, "--at", str(at), "--trace", trace]
    if script:
        command += ["--script", script]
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
    if done.returncode != 0:
        raise AssertionError(f"{name}: the game exited {done.returncode}: {done.stderr}")
    if not os.path.exists(shot):
        raise AssertionError(f"{name}: no screenshot was written")
    with open(trace, encoding="utf-8") as f:
        meter = [line for line in f if "window: " in line and " frames, median " in line]
    if meter:
        print(f"{name}: {meter[-1].strip()}")
    return shot


def main():
    binary, data, work = sys.argv[1:4]
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    if shutil.which("xvfb-run") is None:
        print("SKIPPED: xvfb-run is not installed (scripts/deps.sh installs xvfb and xauth)")
        return SKIPPED
    os.makedirs(work, exist_ok=True)
    script = os.path.join(data, "window", "battle.jsonl")
    for name, at, checks, *where in SHOTS:
        scene, flags = where if where else ("Game", ())
        shot = play(binary, script if scene == "Game" else None, work, name, at, scene, flags)
        width, height, rows = pngread.read(shot)
        if (width, height) != (1280, 720):
            raise AssertionError(f"{name}: the window was {width} x {height}, not 1280 x 720")
        print(f"{name}: {shot}")
        for check_text in checks:
            ok, what = check_screenshot.check(rows, check_text)
            print(f"  {'ok  ' if ok else 'FAIL'} {check_text}: {what}")
            if not ok:
                raise AssertionError(f"{name}: {check_text} failed: {what}")
        if keep:
            shutil.copyfile(shot, os.path.join(keep, os.path.basename(shot)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
