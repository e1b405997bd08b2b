#!/usr/bin/env python3
"""Plays the formation battle with the built game, headless, and checks its trace from outside.

Usage: check_scenarios.py GAME SCRIPTS WORKDIR SCENARIO
"""

import json
import os
import subprocess
import sys

FRAME = 1.0 / 60.0
INIT = '{"game_object_name":"GameController"}'


def level_event(kind, level):
    return '{"event_type":"%s","event_data":"%d"}' % (kind, level)


def video(post):
    return '{"ad_type":"Video","post_id":"%d"}' % post


class Run:
    def __init__(self, game, scripts, work, name, *flags, script=None, prefs=None, fresh=True,
                 level=None, consented=True):
        self.trace_path = os.path.join(work, name + ".trace.jsonl")
        self.prefs_path = prefs or os.path.join(work, name + ".prefs.json")
        if fresh and os.path.exists(self.prefs_path):
            os.remove(self.prefs_path)
        args = [game, "--headless", "--seed", "5", "--prefs", self.prefs_path,
                "--trace", self.trace_path]
        if script:
            args += ["--script", os.path.join(scripts, script)]
        if level is not None:
            args += ["--pref-int", "LEVEL=%d" % level]
        if consented:
            args += ["--pref-int", "AGREED_START_POLICY=1"]
        args += list(flags)
        if "--scene" not in flags:
            args += ["--scene", "Game"]
        self.done = subprocess.run(args, capture_output=True, text=True, timeout=120)
        with open(self.trace_path, encoding="utf-8") as f:
            self.lines = [json.loads(line) for line in f if line.strip()]

    def kind(self, kind):
        return [l for l in self.lines if l["kind"] == kind]

    def sdk(self):
        return [(l["method"], l["data"]) for l in self.kind("sdk")]

    def services(self, service=None):
        return [(l["service"], l["call"], l["args"]) for l in self.kind("service")
                if service is None or l["service"] == service]

    def snapshot(self, label):
        for s in self.kind("snapshot"):
            if s["label"] == label:
                return s
        raise AssertionError("no snapshot %r" % label)

    def errors(self):
        return [l["text"] for l in self.kind("log") if l["level"] == "Error"]

    def first(self, kind, **fields):
        for l in self.lines:
            if l["kind"] == kind and all(l.get(k) == v for k, v in fields.items()):
                return l
        raise AssertionError("no %s line with %r" % (kind, fields))


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def near(a, b, tolerance=1.5 * FRAME):
    return abs(a - b) <= tolerance


def ran_clean(run, status=0):
    expect(run.done.returncode == status,
           "exit status %d, wanted %d: %s" % (run.done.returncode, status, run.done.stderr))
    expect(not run.errors(), "errors in the log: %s" % run.errors())


def check_won_level_one(game, scripts, work):
    run = Run(game, scripts, work, "won", script="won_level_one.jsonl", level=1)
    ran_clean(run)
    setup = run.snapshot("set-up")
    expect(setup["gold"] == 243 and setup["level"] == 1, "level 1 starts with 243 gold: %s" % setup)
    expect(setup["texts"] == {"Setup gold text": "243", "Level text": "Level 1"}, setup["texts"])
    placed = run.snapshot("placed")
    expect(placed["playerTroops"] == 8 and placed["gold"] == 3, "eight knights: %s" % placed)
    expect(placed["texts"]["Setup gold text"] == "3", placed["texts"])
    playing = run.snapshot("playing")
    expect(playing["objects"]["Battle panel"]["active"] and
           not playing["objects"]["Setup panel"]["active"], "battle panel: %s" % playing["objects"])
    expect(playing["objects"]["EnemyArmyLevel1"]["pos"] == [0.0, 0.0, 0.0], "army at the origin")
    expect(run.sdk() == [("init", INIT), ("trackEvent", level_event("EnterLevel", 1)),
                         ("showAd", video(1)), ("trackEvent", level_event("CompleteLevel", 2)),
                         ("init", INIT), ("trackEvent", level_event("EnterLevel", 2))],
           "publisher SDK messages: %s" % run.sdk())
    play = playing["t"]
    ad = run.first("sdk", method="showAd")["t"]
    reload = run.kind("scene")[1]["t"]
    expect(ad > play + 3.0, "the result comes no sooner than 1 s + 2 s after Play")
    expect(near(reload - ad, 3.0), "reload 5 s after the victory: ad %.3f, reload %.3f" % (ad, reload))
    # Analytics starts once per run, and every event goes to TalkingData as well.
    talking = run.services("TalkingData")
    expect([c for _, c, _ in talking] == ["start", "event", "event", "event"], talking)
    expect(len(run.services("Chartboost")) >= 2, "an interstitial is cached each battle")
    after = run.snapshot("next battle")
    expect(after["level"] == 2 and after["gold"] == 286 and after["prefs"]["LEVEL"] == 2, after)
    expect(after["texts"]["Level text"] == "Level 2", after["texts"])
    expect(after["objects"]["Setup panel"]["active"] and
           not after["objects"]["Victory panel"]["active"], after["objects"])


def check_lost_level_one(game, scripts, work):
    run = Run(game, scripts, work, "lost", script="lost_level_one.jsonl", level=1)
    ran_clean(run)
    expect(run.sdk() == [("init", INIT), ("trackEvent", level_event("EnterLevel", 1)),
                         ("showAd", video(2)), ("trackEvent", level_event("FailedLevel", 1)),
                         ("init", INIT), ("trackEvent", level_event("EnterLevel", 1))],
           "publisher SDK messages: %s" % run.sdk())
    ad = run.first("sdk", method="showAd")["t"]
    reload = run.kind("scene")[1]["t"]
    expect(near(reload - ad, 0.5), "reload 2.5 s after the defeat: ad %.3f, reload %.3f" % (ad, reload))
    after = run.snapshot("next battle")
    expect(after["level"] == 1 and after["prefs"]["LEVEL"] == 1, "a defeat keeps the level")
    expect(after["texts"]["Level text"] == "Level 1", after["texts"])


def check_play_without_units(game, scripts, work):
    run = Run(game, scripts, work, "notice", script="play_without_units.jsonl", level=1)
    ran_clean(run)
    notice = run.snapshot("notice")
    expect(notice["timeScale"] == 0, "the notice stops time")
    expect(notice["objects"]["Notification window"]["active"], "the notice is shown")
    expect(notice["texts"]["Notification window"] ==
           "Place at least one unit on the field, then press Play.", notice["texts"])
    expect(notice["objects"]["Setup panel"]["active"] and
           not notice["objects"]["Battle panel"]["active"], "the set-up goes on")
    held = run.snapshot("held")
    expect(held["time"] == notice["time"], "game time held: %s, %s" % (held["time"], notice["time"]))
    expect(run.snapshot("tap ignored")["playerTroops"] == 0, "taps on slots are ignored")
    closed = run.snapshot("closed")
    expect(closed["timeScale"] == 1 and not closed["objects"]["Notification window"]["active"],
           "OK restarts time")
    expect(run.snapshot("running")["time"] > closed["time"] + 0.9, "time runs again")
    expect([m for m, _ in run.sdk()] == ["init", "trackEvent"], "Play sent nothing: %s" % run.sdk())
    run.first("log", text="SHOW NOTIFICATION  |Place at least one unit on the field, then press Play.")


def check_clear_formation(game, scripts, work):
    run = Run(game, scripts, work, "clear", script="clear_formation.jsonl", level=1)
    ran_clean(run)
    empty = run.snapshot("empty")
    first_slot = empty["objects"]["FormationButton"]["pos"]
    placed = run.snapshot("three placed")
    expect(placed["gold"] == 243 - 3 * 30 and placed["playerTroops"] == 3, placed)
    expect(len(placed["units"]) == 3, "three knights on the field")
    expect(not placed["objects"]["FormationButton"]["active"], "a used slot is hidden")
    cleared = run.snapshot("cleared")
    expect(cleared["gold"] == 243 and cleared["playerTroops"] == 0, cleared)
    expect(cleared["texts"]["Setup gold text"] == "243", cleared["texts"])
    expect(cleared["units"] == [], "the units are gone")
    expect(cleared["objects"]["FormationButton"] == {"active": True, "pos": first_slot},
           "every slot is free again")
    run.first("log", text=" GameModel.PlayerTroops = 0")
    again = run.snapshot("placed again")
    expect(again["playerTroops"] == 1 and again["gold"] == 213, again)


def check_level_cap(game, scripts, work):
    run = Run(game, scripts, work, "cap", script="level_cap.jsonl", level=30)
    ran_clean(run)
    s = run.snapshot("set-up")
    expect(s["level"] == 22 and s["prefs"]["LEVEL"] == 22, "capped at 22: %s" % s["level"])
    expect(s["gold"] == 1146, "gold of level 22")
    expect(s["texts"] == {"Level text": "", "Setup gold text": "1146"}, s["texts"])
    expect(run.sdk() == [("init", INIT), ("trackEvent", level_event("EnterLevel", 22))], run.sdk())


def check_back_key(game, scripts, work):
    # An SDK that answers without the status 200: the game goes on.
    run = Run(game, scripts, work, "back", "--sdk-exit-answer", '{"status":"cancelled"}',
              script="back_key.jsonl", level=3)
    ran_clean(run)
    exits = [d for m, d in run.sdk() if m == "exit"]
    expect(exits == ["{}", "{}"], "one exit request per press: %s" % exits)
    run.snapshot("still running")
    run.snapshot("ignored")
    expect(run.lines[-1]["kind"] == "quit", "the answer with 1200 quits")
    expect(run.sdk()[-1] == ("trackEvent", level_event("QuitLevel", 3)), run.sdk()[-1])
    quit_event = run.first("sdk", data=level_event("QuitLevel", 3))
    expect(quit_event["t"] >= run.snapshot("ignored")["t"], "only the second answer quits")
    # The stand-in confirms at once: one press quits.
    run = Run(game, scripts, work, "back-confirmed", script="back_key_confirmed.jsonl", level=3)
    ran_clean(run)
    expect([m for m, _ in run.sdk()] == ["init", "trackEvent", "exit", "trackEvent"], run.sdk())
    expect(run.sdk()[-1] == ("trackEvent", level_event("QuitLevel", 3)), run.sdk()[-1])
    expect(run.lines[-1]["kind"] == "quit" and run.lines[-1]["t"] < 0.6, "quit right away")


def check_consent(game, scripts, work):
    run = Run(game, scripts, work, "consent", script="consent.jsonl", level=1, consented=False)
    ran_clean(run)
    objects = lambda label: {k: v["active"] for k, v in run.snapshot(label)["objects"].items()}
    expect(objects("before") == {"Start policy panel": False}, "not before 0.2 s")
    expect(objects("shown") == {"Start policy panel": True, "Start policy arrow A": True,
                                "Start policy arrow B": False}, objects("shown"))
    expect(objects("unticked accept") == {"Start policy panel": True},
           "the accept button does nothing until the box is ticked")
    expect(objects("ticked") == {"Start policy arrow A": False, "Start policy arrow B": True},
           objects("ticked"))
    accepted = run.snapshot("accepted")
    expect(not accepted["objects"]["Start policy panel"]["active"], "accepting hides the panel")
    expect(accepted["prefs"]["AGREED_START_POLICY"] == 1, accepted["prefs"])
    expect(("trackEvent", "OnClickAcceptStartPolicy") in run.sdk(), run.sdk())
    expect(tracking(run) == TRACKING_OFF + TRACKING_ON,
           "not consented until accepted, then on: %s" % tracking(run))
    # It never comes back on this device.
    again = Run(game, scripts, work, "consent-again", script="consent.jsonl", level=1,
                prefs=run.prefs_path, fresh=False, consented=False)
    expect(again.done.returncode == 3, "the panel is gone, so its toggle cannot be pressed")
    expect(not again.snapshot("shown")["objects"]["Start policy panel"]["active"], "not shown")


TRACKING_ON = [("Flurry", "setLogEvents", ["true"]),
               ("OrvanAnalytics", "limitUserTracking", ["false"]),
               ("Chartboost", "restrictDataCollection", ["false"]),
               ("AppLovin", "setUserConsent", ["true"])]
TRACKING_OFF = [("Flurry", "setLogEvents", ["false"]),
                ("OrvanAnalytics", "limitUserTracking", ["true"]),
                ("Chartboost", "restrictDataCollection", ["true"]),
                ("AppLovin", "setUserConsent", ["false"])]


def tracking(run):
    switches = {"setLogEvents", "limitUserTracking", "restrictDataCollection", "setUserConsent"}
    return [(s, c, a) for s, c, a in run.services() if c in switches]


def check_opt_out(game, scripts, work):
    run = Run(game, scripts, work, "opt-out", script="opt_out.jsonl", level=3)
    ran_clean(run)
    start = run.snapshot("start")["objects"]
    expect(start["Privacy banner"]["active"] and not start["Privacy screen"]["active"],
           "level 3 shows the banner")
    screen = run.snapshot("screen")["objects"]
    expect(screen["Privacy screen"]["active"] and not screen["Privacy banner"]["active"], screen)
    expect(("trackEvent", "ActivatePolicyGUI") in run.sdk(), run.sdk())
    expect(tracking(run) == TRACKING_ON + TRACKING_OFF, "on at start, off on the toggle: %s" %
           tracking(run))
    expect(run.snapshot("opted out")["prefs"]["OPT_OUT_TOGGLE"] == 1, "stored")
    closed = run.snapshot("closed")["objects"]
    expect(closed["Privacy banner"]["active"] and not closed["Privacy screen"]["active"], closed)
    # The next start applies the stored choice; from level 4 on the banner is gone.
    again = Run(game, scripts, work, "opt-out-again", script="restart.jsonl", level=4,
                prefs=run.prefs_path, fresh=False)
    ran_clean(again)
    expect(tracking(again) == TRACKING_OFF, "off at start: %s" % tracking(again))
    expect(not again.snapshot("start")["objects"]["Privacy banner"]["active"], "no banner at 4")


def check_splash(game, scripts, work):
    run = Run(game, scripts, work, "splash", "--scene", "Splash", "--max-seconds", "3.5")
    ran_clean(run)
    scenes = run.kind("scene")
    expect([s["name"] for s in scenes] == ["Splash", "Game"], scenes)
    expect(near(scenes[1]["t"], 3.0), "the battle 3 s after the splash: %s" % scenes[1]["t"])
    talking = run.services("TalkingData")
    expect(talking[0][1] == "start" and talking[0][2][1] == "TalkingData", talking)
    expect(sum(1 for _, c, _ in talking if c == "start") == 1, "started once in the run")


def check_autoplay(game, scripts, work):
    # A first start on a fresh device, played by itself from the splash.
    run = Run(game, scripts, work, "autoplay", "--scene", "Splash", "--autoplay",
              "--max-seconds", "150", consented=False)
    ran_clean(run)
    expect(("trackEvent", "OnClickAcceptStartPolicy") in run.sdk(), "consent accepted")
    results = [d for m, d in run.sdk() if m == "trackEvent" and
               ("CompleteLevel" in d or "FailedLevel" in d)]
    expect(len(results) >= 3, "several battles in 150 s: %s" % results)
    expect(level_event("CompleteLevel", 2) in results, "level 1 is won: %s" % results)
    enters = [d for m, d in run.sdk() if m == "trackEvent" and "EnterLevel" in d]
    expect(len(enters) >= len(results), "every result reloads the battle")


def castle_errors(run):
    # Until this checkout has the campaign map, leaving for it is the one error allowed.
    return [e for e in run.errors() if '"Map"' not in e and "scenes/Map" not in e]


def castle_result(run):
    lines = [l for l in run.kind("log") if l["text"].startswith("Castle battle ")]
    expect(len(lines) == 1, "one result: %s" % lines)
    return lines[0]


def check_castle_won(game, scripts, work):
    # The castle battle of the stored default mission, played by itself to a win.
    run = Run(game, scripts, work, "castle_won", "--scene", "Castle", "--autoplay",
              "--max-seconds", "300")
    expect(run.done.returncode == 0, run.done.stderr)
    expect(not castle_errors(run), "errors in the log: %s" % castle_errors(run))
    won = castle_result(run)
    expect(won["text"].startswith("Castle battle won after "), won)
    trained = [l["text"] for l in run.kind("log") if l["text"].startswith("autoplay: castle")]
    expect(trained and "units trained" in trained[0], trained)
    expect(("trackEvent", "Completed 0_1") in run.sdk(), "the completion is reported: %s" % run.sdk())
    with open(run.prefs_path, encoding="utf-8") as f:
        prefs = json.load(f)
    expect(json.dumps(prefs).find('"0_1COMPLETE": 1') >= 0, "the mission is completed: %s" % prefs)
    expect(json.dumps(prefs).find('"LEVEL"') < 0, "the formation level is left alone")
    # The map is asked for 1.4 s + 4 s after the victory.
    leave = [l for l in run.kind("log") if '"Map"' in l["text"] or "scenes/Map" in l["text"]]
    scene = [l for l in run.kind("scene") if l.get("name") == "Map"]
    when = (scene or leave)[0]["t"] if (scene or leave) else None
    expect(when is not None and near(when - won["t"], 5.4, 0.05), "map after the win: %s" % when)


def check_castle_lost(game, scripts, work):
    # Nobody trains a unit: the opponent takes the castle in the end.
    run = Run(game, scripts, work, "castle_lost", "--scene", "Castle", "--max-seconds", "600")
    expect(run.done.returncode == 0, run.done.stderr)
    expect(not castle_errors(run), "errors in the log: %s" % castle_errors(run))
    lost = castle_result(run)
    expect(lost["text"].startswith("Castle battle lost after "), lost)
    with open(run.prefs_path, encoding="utf-8") as f:
        prefs = json.load(f)
    expect(json.dumps(prefs).find("0_1COMPLETE") < 0, "a defeat completes nothing: %s" % prefs)
    leave = [l for l in run.kind("log") if '"Map"' in l["text"] or "scenes/Map" in l["text"]]
    scene = [l for l in run.kind("scene") if l.get("name") == "Map"]
    when = (scene or leave)[0]["t"] if (scene or leave) else None
    expect(when is not None and near(when - lost["t"], 3.0, 0.05), "map after the defeat: %s" % when)


def check_swipe_glide(game, scripts, work):
    # Fingers only (no mouse ever reported), so the camera reads the touch screen.
    run = Run(game, scripts, work, "swipe", script="swipe_glide.jsonl", level=1)
    ran_clean(run)
    x = lambda label: run.snapshot(label)["objects"]["Camera rig"]["pos"][0]
    start = run.snapshot("mid-field")["objects"]
    low, high = start["Camera min"]["pos"][0], start["Camera max"]["pos"][0]
    expect(start["Battle panel"]["active"], "the battle runs, so the camera does")
    margin = 100  # where the swipe speed is zeroed
    mid_from, mid_released, mid_glided = x("mid-field"), x("mid-field released"), x("mid-field glided")
    near_from, near_released, near_glided = (x("near the end"), x("near the end released"),
                                             x("near the end glided"))
    print("mid-field: %.2f -> %.2f, glided %.2f; near the end (%.0f): %.2f -> %.2f, glided %.2f" %
          (mid_from, mid_released, mid_glided - mid_released, high, near_from, near_released,
           near_glided - near_released))
    for where, at in (("mid-field start", mid_from), ("mid-field release", mid_released)):
        expect(low + margin < at < high - margin, "%s at %.2f is not mid-field (%s..%s)" %
               (where, at, low, high))
    expect(near_from > high - margin, "the second swipe starts near the end: %.2f" % near_from)
    # The finger drags the view a tenth of a unit per pixel, opposite to it: 200 pixels left.
    for drag in (mid_released - mid_from, near_released - near_from):
        expect(abs(drag - 20) < 0.5, "a 200-pixel swipe drags 20 units: %.2f" % drag)
    mid_glide = mid_glided - mid_released
    near_glide = near_glided - near_released
    expect(mid_glide > 10, "released in mid-field the view glides on: %.2f" % mid_glide)
    expect(0 <= near_glide < 1, "near the end it barely glides: %.2f" % near_glide)
    # Pushed hard at the end, the view stops in front of the marker.
    end = run.snapshot("against the end")
    stop = end["objects"]["Camera rig"]["pos"][0]
    expect(high - 5 < stop < high, "stops in front of the marker %.0f: %.2f" % (high, stop))
    expect(end["objects"]["Battle panel"]["active"], "the battle was still on throughout")


def check_campaign_to_outro(game, scripts, work):
    # A fresh device plays the whole campaign by itself, map and battles, in one process, until
    # the outro; the run is stopped there.
    trace = os.path.join(work, "campaign.trace.jsonl")
    args = [game, "--headless", "--scene", "Map", "--prefs", "", "--seed", "3", "--autoplay",
            "--fixed-dt", "0.05", "--max-seconds", "30000", "--trace", "/dev/stdout"]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    lines = []
    try:
        for text in proc.stdout:
            line = json.loads(text)
            lines.append(line)
            if line["kind"] == "scene" and line["name"] == "Outro0":
                break
    finally:
        proc.kill()
        proc.wait()
    with open(trace, "w", encoding="utf-8") as f:
        f.writelines(json.dumps(l) + "\n" for l in lines)
    scenes = [l["name"] for l in lines if l["kind"] == "scene"]
    expect(scenes and scenes[-1] == "Outro0", "the campaign ends in the outro: %s" % scenes[-6:])
    won = [l["text"] for l in lines if l["kind"] == "log" and l["text"].startswith("Completed ")]
    pressed = [l["text"][len("autoplay: mission "):] for l in lines
               if l["kind"] == "log" and l["text"].startswith("autoplay: mission ")]
    expect(pressed[0] == "0_0", "it starts with the first mission: %s" % pressed[:3])
    expect(pressed[-1].startswith("3_"), "it ends in the last zone: %s" % pressed[-3:])
    zones = {p.split("_")[0] for p in pressed}
    expect(zones == {"0", "1", "2", "3"}, "every zone is played: %s" % sorted(zones))
    errors = [l["text"] for l in lines if l["kind"] == "log" and l["level"] == "Error"]
    expect(not errors, "errors in the log: %s" % errors[:3])
    print("%d missions pressed, %d battles, %d castle-battle wins reported" %
          (len(pressed), scenes.count("Castle"), len(won)))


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
