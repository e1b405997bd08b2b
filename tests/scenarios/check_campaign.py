#!/usr/bin/env python3
"""Plays the campaign map with the built game, headless, and checks its trace from outside.

Usage: check_campaign.py GAME SCRIPTS WORKDIR SCENARIO
"""

import json
import os
import shutil
import subprocess
import sys

from check_scenarios import Run, expect, ran_clean

ZONE0 = ["0_%d" % l for l in range(7)]


def completed(*keys):
    flags = []
    for key in keys:
        flags += ["--pref-int", "%sCOMPLETE=1" % key]
    return flags


def active(snapshot, name):
    return snapshot["objects"][name] is not None and snapshot["objects"][name]["active"]


def check_map_presses(game, scripts, work):
    # A fresh install: only the first mission is open.
    run = Run(game, scripts, work, "map-presses", "--scene", "Map", script="map_presses.jsonl",
              level=4)
    ran_clean(run)
    m = run.snapshot("map")
    texts = m["texts"]
    expect(texts["Zone 0 name"] == "Northumbria" and texts["Zone 0 stars"] == "0 / 7" and
           texts["Zone 1 stars"] == "0 / 7", texts)
    expect(texts["Zone 1 locked text"] == "The Levant is locked: win 5 more in Northumbria.", texts)
    expect(texts["Mission 0_0 status"] == "Play" and texts["Mission 0_1 status"] == "Locked: 1 more",
           texts)
    expect(texts["Mission 0_0 label"] == "0_0  Destroy the Obrisal Dynasty", texts)
    expect(active(m, "Mission 0_0") and active(m, "First mission arrow"), m["objects"])
    expect(not active(m, "Zone 1 buttons") and active(m, "Zone 1 locked"), "zone 1 is locked")
    expect(not active(m, "Zone unlocked notice"), "nothing was unlocked")

    locked = run.snapshot("locked press")
    expect(locked["texts"]["Map message"] ==
           "Mission 0_1 is locked: win 1 more in Northumbria.", locked["texts"])
    expect(active(locked, "First mission arrow"), "a locked press is no mission press")
    expect("FIRST_MISSION_PRESSED" not in locked["prefs"], locked["prefs"])
    zone = run.snapshot("locked zone press")
    expect(zone["texts"]["Map message"] == "The Levant is locked: win 5 more in Northumbria.",
           zone["texts"])
    expect([s["name"] for s in run.kind("scene")] == ["Map", "Castle"], run.kind("scene"))

    after = run.snapshot("after open press")
    expect(after["scene"] == "Castle", "the open press plays the castle battle")
    expect(after["prefs"]["FIRST_MISSION_PRESSED"] == 1, "the first-mission arrow is done with")
    expect(after["prefs"]["LEVEL"] == 4, "the formation level stays: %s" % after["prefs"])
    run.first("log", text='CampaignMap: mission 0_0 "Destroy the Obrisal Dynasty"')


def check_map_notice(game, scripts, work):
    # Five of Northumbria won: The Levant opens, and says so once.
    keys = ZONE0[:5]
    run = Run(game, scripts, work, "map-notice", "--scene", "Map", *completed(*keys),
              script="map_notice.jsonl")
    ran_clean(run)
    m = run.snapshot("map")
    expect(active(m, "Zone unlocked notice"), "the notice is up")
    expect(m["texts"]["Zone unlocked notice text"] == "The Levant is open! New missions await.",
           m["texts"])
    expect(active(m, "Zone 1 buttons") and not active(m, "Zone 1 locked"), m["objects"])
    expect(m["texts"]["Zone 0 stars"] == "5 / 7" and m["texts"]["Zone 1 stars"] == "0 / 7",
           m["texts"])
    expect(m["texts"]["Mission 0_5 status"] == "Play", m["texts"])
    expect(m["prefs"].get("ZONE_UNLOCKED_NOTIFICATION_SHOWED1") is None, "stored only on OK")
    under = run.snapshot("under the notice")
    expect([s["name"] for s in run.kind("scene")] == ["Map"], "no mission through the notice")
    closed = run.snapshot("closed")
    expect(not active(closed, "Zone unlocked notice"), "OK closes it")
    expect(closed["prefs"]["ZONE_UNLOCKED_NOTIFICATION_SHOWED1"] == 1, closed["prefs"])
    again = Run(game, scripts, work, "map-notice-again", "--scene", "Map", script="map_notice.jsonl",
                prefs=run.prefs_path, fresh=False)
    expect(again.done.returncode == 3, "no notice, so its OK button cannot be pressed")
    expect(not active(again.snapshot("map"), "Zone unlocked notice"), "shown once per zone")
    expect(under["texts"]["Map message"] == "", under["texts"])


def check_map_back(game, scripts, work):
    run = Run(game, scripts, work, "map-back", script="map_back.jsonl", level=2)
    ran_clean(run)
    expect([s["name"] for s in run.kind("scene")] == ["Game", "Map", "Game"], run.kind("scene"))
    expect(active(run.snapshot("map"), "Mission 0_0"), "the map came up")
    expect(active(run.snapshot("back"), "Setup panel"), "and went back to the formation battle")


def check_mission_flag(game, scripts, work):
    # Mission 2_3 straight from the command line: its record reaches the castle battle.
    run = Run(game, scripts, work, "mission-flag", "--mission", "2_3", "--scene", "Castle",
              script="mission_flag.jsonl", level=6)
    ran_clean(run)
    expect(run.kind("scene")[0]["name"] == "Castle", "--mission starts the castle battle")
    run.first("log", text="GameModel.LocationInfo.BackgroundIndex = 31")
    m = run.snapshot("mission")
    expect(m["gold"] == 100, "the mission's own start gold: %s" % m["gold"])
    expect(m["prefs"]["LEVEL"] == 6, "the formation level stays: %s" % m["prefs"])
    bad = subprocess.run([game, "--headless", "--prefs", "", "--mission", "2_6"],
                         capture_output=True, text=True, timeout=60)
    expect(bad.returncode == 2 and "--mission needs a campaign location" in bad.stderr,
           bad.stderr)


SETTINGS_KEYS = ["QualityLevel", "AntiAliasing", "Vsync", "textureQuality", "ambientLight", "volume",
                 "shadowDistance", "shadowCascades", "camMoveSpeed", "camZoomSpeed",
                 "camMouseSensitivity", "camClampAngle", "blendWeights", "anisotropicFiltering",
                 "shadowProjection"]


def check_castle_settings(game, scripts, work):
    run = Run(game, scripts, work, "castle-settings", "--mission", "0_3", "--scene", "Castle",
              *completed("0_0"), script="castle_settings.jsonl", level=7)
    ran_clean(run)
    start = run.snapshot("start")
    expect(active(start, "Settings button") and not active(start, "Settings menu") and
           not active(start, "Grey loading"), start["objects"])
    prefs = start["prefs"]
    expect(all(k in prefs for k in SETTINGS_KEYS), "a first start stores the defaults: %s" % prefs)
    expect(prefs["LEVEL"] == 7 and prefs["0_0COMPLETE"] == 1 and prefs["AGREED_START_POLICY"] == 1,
           "progress and consent untouched: %s" % prefs)
    opened = run.snapshot("open")
    expect(opened["timeScale"] == 0 and active(opened, "Settings menu"), opened)
    expect(active(opened, "General panel") and not active(opened, "Music panel"), opened["objects"])
    # The settings screen names the build, as the trace's first line does.
    build = run.kind("version")[0]
    expect(opened["texts"]["Version label"] ==
           "Siegeline %s (%s)" % (build["version"], build["commit"]), opened["texts"])
    expect(run.snapshot("held")["time"] == opened["time"], "the battle is paused")
    music = run.snapshot("music")["objects"]
    expect([music[k]["active"] for k in ["General panel", "Music panel", "Lighting panel",
                                          "Camera panel"]] == [False, True, False, False], music)
    cascades = run.snapshot("cascades")
    expect(cascades["texts"]["Shadow cascades dropdown"] == "Four cascades", cascades["texts"])
    expect(cascades["prefs"]["shadowCascades"] == 2, "stored at once: %s" % cascades["prefs"])
    closed = run.snapshot("closed")
    expect(closed["timeScale"] == 1 and not active(closed, "Settings menu"), closed)
    expect([s["name"] for s in run.kind("scene")] == ["Castle", "Map"], run.kind("scene"))
    expect(active(run.snapshot("map"), "Mission 0_0"), "back on the map")


def check_castle_press(game, scripts, work):
    # A scripted press is a finger tap on the button: the swipe camera sees no drag in it.
    run = Run(game, scripts, work, "castle-press", "--mission", "0_1", "--scene", "Castle",
              *completed("0_0"), script="castle_press.jsonl")
    ran_clean(run)
    before = run.snapshot("before")["objects"]["Camera rig"]["pos"]
    after = run.snapshot("after")["objects"]["Camera rig"]["pos"]
    expect(before == after, "the camera rig moved from %s to %s" % (before, after))


def check_castle_tutorial(game, scripts, work):
    run = Run(game, scripts, work, "castle-tutorial", "--mission", "0_0", "--scene", "Castle",
              script="castle_tutorial.jsonl")
    ran_clean(run)
    before = run.snapshot("before")
    expect(not active(before, "Tutorial text panel") and not active(before, "Tactic buttons"),
           before["objects"])
    swipe = run.snapshot("swipe")
    expect(swipe["texts"]["Tutorial text"] == "Swipe!", swipe["texts"])
    expect(active(swipe, "Swipe right arrow") and not active(swipe, "Swipe left arrow") and
           active(swipe, "Castle icons"), swipe["objects"])
    expect(not active(swipe, "Game panel") and not active(swipe, "Tactic buttons"),
           "the battle's panels wait for their steps: %s" % swipe["objects"])
    # Any other mission: no tutorial at all.
    other = Run(game, scripts, work, "castle-no-tutorial", "--mission", "0_1", "--scene", "Castle",
                *completed("0_0"), script="castle_tutorial.jsonl")
    ran_clean(other)
    swipe = other.snapshot("swipe")
    expect(not active(swipe, "Tutorial text panel") and not active(swipe, "Swipe right arrow"),
           swipe["objects"])
    expect(active(swipe, "Game panel") and active(swipe, "Tactic buttons"), swipe["objects"])


def check_campaign_autoplay(game, scripts, work):
    # From the map on a fresh device: the tutorial mission is played through and won, and the map
    # then offers the next one.
    run = Run(game, scripts, work, "campaign-autoplay", "--scene", "Map", "--autoplay",
              "--max-seconds", "420")
    ran_clean(run)
    texts = [l["text"] for l in run.kind("log")]
    expect("autoplay: mission 0_0" in texts, "the first mission is pressed")
    won = [t for t in texts if t.startswith("Castle battle won")]
    expect(won, "the tutorial mission is won: %s" % [t for t in texts if "Castle battle" in t])
    expect(texts.index("autoplay: mission 0_1") > texts.index(won[0]), "then the next mission")
    scenes = [s["name"] for s in run.kind("scene")]
    expect(scenes[:4] == ["Map", "Castle", "Map", "Castle"], scenes)
    # With The Levant just opened: its notice is closed first, then Northumbria goes on.
    again = Run(game, scripts, work, "campaign-autoplay-notice", "--scene", "Map", "--autoplay",
                "--max-seconds", "2", *completed(*ZONE0[:5]))
    ran_clean(again)
    texts = [l["text"] for l in again.kind("log")]
    expect("autoplay: mission 0_5" in texts, texts)
    with open(again.prefs_path, encoding="utf-8") as f:
        prefs = json.load(f)
    expect(prefs["ints"].get("ZONE_UNLOCKED_NOTIFICATION_SHOWED1") == 1, "the notice was closed: %s" % prefs)


def check_broken_button(game, scripts, work):
    # The mission button's template cut off half-way, as a failed copy or update leaves it.
    assets = os.path.join(work, "assets")
    if os.path.exists(assets):
        shutil.rmtree(assets)
    shutil.copytree(os.path.join(os.path.dirname(scripts), "..", "assets"), assets)
    button = os.path.join(assets, "Map", "LocationButton.json")
    with open(button, encoding="utf-8") as f:
        text = f.read()
    with open(button, "w", encoding="utf-8") as f:
        f.write(text[:len(text) // 2])
    run = Run(game, scripts, work, "broken-button", "--assets", assets, "--scene", "Map",
              "--autoplay", "--max-seconds", "3", script="broken_button.jsonl")
    expect(run.done.returncode == 0, "exit status %d: %s" % (run.done.returncode, run.done.stderr))
    m = run.snapshot("map")
    expect(m["texts"]["Map message"] ==
           "Some of the game's files are missing or damaged: the missions cannot be shown.",
           m["texts"])
    expect(m["objects"]["Mission 0_0"] is None, m["objects"])
    # Once each: the file's fault, the map's loss and autoplay giving up.
    lines = [l["text"] for l in run.kind("log") if l["level"] in ("Warning", "Error")]
    expect(len(lines) == 3, lines)
    expect("Map/LocationButton" in lines[0] and "LocationButton.json" in lines[0], lines)
    expect(lines[1] == 'CampaignMap: cannot load the location button "Map/LocationButton": '
           "no missions shown", lines)
    expect(lines[2] == 'autoplay: the map has no button "Mission 0_0"; giving up', lines)


def main():
    game, scripts, work, scenario = sys.argv[1:5]
    os.makedirs(work, exist_ok=True)
    globals()["check_" + scenario](game, scripts, work)
    print("scenario %s passed" % scenario)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print("FAILED: %s" % e)
        sys.exit(1)
