#!/usr/bin/env python3
"""Plays the two-player battle with two headless games on 127.0.0.1 and checks both traces.

Usage: check_duo.py GAME SCRIPTS WORKDIR SCENARIO [SLOWDOWN]

SLOWDOWN (default 1) stretches every time limit, for builds that run slower (the sanitizer's).
"""

import json
import os
import signal
import socket
import subprocess
import sys
import time

LIMIT = 240  # seconds a whole scenario may take
SLOWDOWN = 1.0  # set from the command line


def free_port():
    # ENet speaks UDP: a port free for UDP on loopback, handed to the host at once.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def stretched(scripts, work, script):
    """The script with its waits' limits stretched by SLOWDOWN, written into the work folder."""
    out = os.path.join(work, script)
    with open(os.path.join(scripts, script), encoding="utf-8") as f, \
            open(out, "w", encoding="utf-8") as o:
        for line in f:
            step = json.loads(line)
            if "until" in step:
                step["until"]["seconds"] = step["until"].get("seconds", 30) * SLOWDOWN
            o.write(json.dumps(step) + "\n")
    return out


class Peer:
    def __init__(self, game, scripts, work, name, script, network, *flags):
        self.name = name
        self.trace_path = os.path.join(work, name + ".trace.jsonl")
        if os.path.exists(self.trace_path):
            os.remove(self.trace_path)
        args = [game, "--headless", "--seed", "3", "--prefs", "", "--trace", self.trace_path,
                "--script", stretched(scripts, work, script), "--max-seconds", str(LIMIT * SLOWDOWN)]
        args += network + list(flags)
        self.err_path = os.path.join(work, name + ".stderr.txt")
        self.err = open(self.err_path, "w")
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=self.err)

    def wait(self):
        try:
            return self.proc.wait(timeout=(LIMIT + 30) * SLOWDOWN)
        finally:
            self.err.close()

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(timeout=30)

    def lines(self):
        if not os.path.exists(self.trace_path):
            return []
        with open(self.trace_path, encoding="utf-8") as f:
            out = []
            for line in f:
                try:
                    out.append(json.loads(line))
                except ValueError:
                    break  # a line still being written
            return out

    def snapshot(self, label):
        for l in self.lines():
            if l["kind"] == "snapshot" and l["label"] == label:
                return l
        raise AssertionError("%s: no snapshot %r; stderr:\n%s" % (self.name, label, self.stderr()))

    def has_snapshot(self, label):
        return any(l["kind"] == "snapshot" and l["label"] == label for l in self.lines())

    def logs(self, level=None):
        return [l["text"] for l in self.lines()
                if l["kind"] == "log" and (level is None or l["level"] == level)]

    def stderr(self):
        with open(self.err_path, encoding="utf-8") as f:
            return f.read()


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def wait_for(condition, what, seconds=60):
    end = time.monotonic() + seconds * SLOWDOWN
    while time.monotonic() < end:
        if condition():
            return
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def pair(game, scripts, work, name, host_script, client_script, client_flags=()):
    port = free_port()
    host = Peer(game, scripts, work, name + ".host", host_script,
                ["--host", "127.0.0.1:%d" % port])
    client = Peer(game, scripts, work, name + ".client", client_script,
                  ["--join", "127.0.0.1:%d" % port], *client_flags)
    return host, client


def units(snapshot, tag=None, kind=None):
    return [u for u in snapshot["duo"]["units"]
            if (tag is None or u["tag"] == tag) and (kind is None or u["type"] == kind)]


RED = [1.0, 0.0, 0.0, 1.0]
BLUE = [0.0, 0.0, 1.0, 1.0]
P1 = "Player 1 unit"
P2 = "Player 2 unit"


def battle(game, scripts, work):
    host, client = pair(game, scripts, work, "battle", "battle_host.jsonl",
                        "battle_client.jsonl", ("--pref-int", "TOUCH_CONTROLS=1"))
    host_status = host.wait()
    client_status = client.wait()
    expect(host_status == 0, "host exited with %d:\n%s" % (host_status, host.stderr()))
    expect(client_status == 0, "client exited with %d:\n%s" % (client_status, client.stderr()))

    for peer, is_host in ((host, True), (client, False)):
        s = peer.snapshot("connected")
        expect(s["duo"]["players"] == 2, "%s: two players" % peer.name)
        expect(s["duo"]["host"] is is_host, "%s: host flag" % peer.name)
        expect(s["timeScale"] == 1, "%s: time runs once both are there" % peer.name)
        expect(s["objects"]["Connection"]["active"] is False, "%s: panel gone" % peer.name)
        # Each side shows its own castle on the left, both start from player 1's strength.
        expect(s["texts"]["Left castle strength text"] == "450", "%s: own castle" % peer.name)
        expect(s["texts"]["Right castle strength text"] == "450", "%s: other castle" % peer.name)
    expect(client.snapshot("connected")["objects"]["Mobile multiplayer"]["active"] is True,
           "touch controls on the client")

    # The side rule: at x = -3 a unit, within 2 of the line (-1.9, -1) the warning, mirrored for
    # the client. A tap goes through the screen, so the exact edge at -2 is the unit tests' case.
    hs = host.snapshot("sides")
    expect(len(units(hs, P1)) == 1, "host: one unit, from the tap at -3: %r" % units(hs, P1))
    expect(hs["objects"]["Unit deploy warning 2"]["active"] is True, "host: warning 2")
    expect(hs["objects"]["Unit deploy warning 1"]["active"] is False, "host: not warning 1")
    cs = client.snapshot("sides")
    expect(units(cs, P2) == [], "client: nothing deployed at x = 1")
    expect(cs["objects"]["Unit deploy warning 1"]["active"] is True, "client: warning 1")
    expect(cs["objects"]["Unit deploy warning 2"]["active"] is False, "client: not warning 2")

    # Both units on both peers, with their side's tags and health-bar colours.
    for peer in (host, client):
        s = peer.snapshot("deployed")
        shield = units(s, kind="Shield knight")
        knight = units(s, kind="Knight")
        expect(len(shield) == 1 and len(knight) == 1, "%s: both units: %r" % (peer.name, s["duo"]))
        expect(shield[0]["tag"] == P1 and shield[0]["attackTag"] == P2 and shield[0]["bar"] == RED,
               "%s: the host's unit %r" % (peer.name, shield[0]))
        expect(knight[0]["tag"] == P2 and knight[0]["attackTag"] == P1 and knight[0]["bar"] == BLUE,
               "%s: the client's unit %r" % (peer.name, knight[0]))

    # The server decided the death; both count it alike, each list shows the other's losses.
    hf, cf = host.snapshot("fight"), client.snapshot("fight")
    expect(hf["duo"]["kills"] == [1, 0] and cf["duo"]["kills"] == [1, 0],
           "kills counted alike: %r %r" % (hf["duo"]["kills"], cf["duo"]["kills"]))
    expect(hf["duo"]["killList"] == ["ENEMY KNIGHT KILLED"], "host's kill list %r" % hf["duo"])
    expect(cf["duo"]["killList"] == [], "client's kill list %r" % cf["duo"]["killList"])

    # The bomb takes the opponent's units only.
    for peer in (host, client):
        s = peer.snapshot("bomb")
        expect(units(s, kind="Cavalry") == [], "%s: cavalry bombed" % peer.name)
        expect(len(units(s, kind="Shield knight")) == 1,
               "%s: the host's own unit survives: %r" % (peer.name, s["duo"]["units"]))
        expect(s["duo"]["kills"] == [3, 0], "%s: kills %r" % (peer.name, s["duo"]["kills"]))
    expect(host.snapshot("bomb")["duo"]["killList"] ==
           ["ENEMY KNIGHT KILLED", "ENEMY CAVALRY KILLED", "ENEMY CAVALRY KILLED"],
           "host's kill list after the bomb")
    expect(host.snapshot("bomb")["duo"]["bomb"] < 0.2, "the charge starts over")

    # A move order: selected by the box, sent by a tap, decided by the server.
    m = client.snapshot("moving")
    movers = units(m, P2)
    expect(len(movers) == 1 and movers[0]["destination"] == 3, "client: on its way %r" % movers)
    expect(m["objects"]["target"]["active"] is True, "the target marker shows")
    expect(m["objects"]["Switch selection mode button"]["active"] is True, "switch shown")

    # The castle falls: one result, the same numbers on both sides.
    hr, cr = host.snapshot("result"), client.snapshot("result")
    expect(hr["texts"]["result title"] == "VICTORY", "host wins")
    expect(cr["texts"]["result title"] == "DEFEAT", "client loses")
    expect(hr["texts"]["duration"] == cr["texts"]["duration"], "same duration %r %r" % (
        hr["texts"]["duration"], cr["texts"]["duration"]))
    expect(hr["texts"]["duration"].endswith("s"), "duration with its unit")
    expect(hr["texts"]["killed enemies"] == cr["texts"]["killed allies"], "kills mirrored")
    expect(hr["texts"]["killed allies"] == cr["texts"]["killed enemies"], "losses mirrored")
    expect(int(hr["texts"]["killed enemies"]) >= 3, "host kills")
    for peer in (host, client):
        expect(peer.snapshot("result")["objects"]["Battle result"]["active"] is True,
               "%s: result panel" % peer.name)
        errors = peer.logs("Error")
        expect(errors == [], "%s: errors %r" % (peer.name, errors))


def dropped_client(game, scripts, work):
    host, client = pair(game, scripts, work, "drop", "drop_host.jsonl", "drop_client.jsonl")
    wait_for(lambda: client.has_snapshot("connected") and host.has_snapshot("connected"),
             "both connected")
    client.kill()
    status = host.wait()
    expect(status == 0, "host exited with %d:\n%s" % (status, host.stderr()))
    notice = host.snapshot("notice")
    expect(notice["texts"]["Peer gone"] == "The other player has left the game.", "notice text")
    expect(host.snapshot("menu")["scene"] == "Connect", "back at the menu")


def host_leaves(game, scripts, work):
    host, client = pair(game, scripts, work, "leave", "leave_host.jsonl", "leave_client.jsonl")
    for peer in (host, client):
        status = peer.wait()
        expect(status == 0, "%s exited with %d:\n%s" % (peer.name, status, peer.stderr()))
    expect(host.snapshot("menu")["scene"] == "Connect", "host back at the menu")
    notice = client.snapshot("notice")
    expect(notice["texts"]["Peer gone"] == "The host has left the game.", "client notice")
    # The field holds as it was while the notice shows: both players' objects, time stopped.
    expect(notice.get("duo", {}).get("players") == 2,
           "client: both player objects stay during the notice: %r" % notice.get("duo"))
    expect(notice["timeScale"] == 0, "client: time holds during the notice")
    expect(client.snapshot("menu")["scene"] == "Connect", "client back at the menu")


SCENARIOS = {"battle": battle, "dropped_client": dropped_client, "host_leaves": host_leaves}


def main():
    global SLOWDOWN
    game, scripts, work, scenario = sys.argv[1:5]
    if len(sys.argv) > 5:
        SLOWDOWN = float(sys.argv[5])
    os.makedirs(work, exist_ok=True)
    try:
        SCENARIOS[scenario](game, scripts, work)
    except AssertionError as e:
        print("FAILED %s: %s" % (scenario, e))
        return 1
    print("passed %s" % scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
