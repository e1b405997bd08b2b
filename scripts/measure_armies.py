#!/usr/bin/env python3
"""Measures the enemy armies of the formation battle.

For every level and seed it lets the headless game play one battle by itself
(--autoplay) and reads the outcome from the trace: the level event the game
reports to the publisher SDK ("CompleteLevel" after a victory, "FailedLevel"
after a defeat). The run is stopped as soon as the first battle has a result.
It also adds up each army's catalogue value from its template.

    scripts/measure_armies.py                  # levels 1-22, seeds 1-20
    scripts/measure_armies.py --levels 8-12 --seeds 40 --jobs 6

Prints the Markdown table of docs/armies.md (and, with --runs, every run).
Python 3 standard library only.
"""

import argparse
import concurrent.futures
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_JOBS = 6
GOLD_BASE = 200
GOLD_PER_LEVEL = 43
MAX_LEVEL = 22
# The level event is reported this long after the battle is decided.
RESULT_DELAY = 2.0
ARMY_PATH = "EnemyArmies/EnemyArmyLevel"

# UnitTypes in declaration order: a Random point draws one of the first 16
# members (never Skeleton) from the tick clock.
UNIT_TYPES = [
    "GoldMiner", "UnarmedKnight", "Archer", "Giant", "Goblin", "Bot", "Wizard",
    "ShieldKnight", "Cavalry", "GoblinCavalry", "EnemyViking", "GoldMinerAlien",
    "BotAlien", "GoblinAlien", "GiantAlien", "Random", "Skeleton",
]
# A spawn point turns these into goblins.
BECOMES_GOBLIN = {"GoldMiner", "GoldMinerAlien", "Random"}


def spawned_kind(kind):
    return "Goblin" if kind in BECOMES_GOBLIN else kind


def random_outcomes():
    """The kinds a Random point can create, one entry per equally likely draw."""
    return [spawned_kind(k) for k in UNIT_TYPES[:-1]]


def read_catalogue(root):
    """Kind -> TroopCosts, from the catalogue the game builds."""
    path = os.path.join(root, "src", "model", "UnitsRegistry.cpp")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    entries = re.findall(r'UnitTypes::(\w+),\s*UnitInfo\("[^"]*",\s*(-?\d+),\s*(-?\d+)\)', text)
    if not entries:
        raise SystemExit(f"{path}: no catalogue entries found")
    return {kind: int(cost) for kind, cost, _ in entries}


def read_unlocks(assets):
    """(button name, unlock level) in bar order."""
    path = os.path.join(assets, "Game", "UnitsBar.json")
    try:
        with open(path, encoding="utf-8") as f:
            bar = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit(f"{path}: {e}") from None
    for component in bar.get("components", []):
        if component.get("type") == "UnitsSelectUI":
            return list(zip(component["_unitsButtons"], component["_unitUnlockLevel"]))
    raise SystemExit(f"{path}: no UnitsSelectUI")


def army_points(assets, level):
    """[(kind, (x, y, z))] of every spawn point of the level's army."""
    path = os.path.join(assets, ARMY_PATH + f"{level}.json")
    try:
        with open(path, encoding="utf-8") as f:
            army = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit(f"{path}: {e}") from None
    points = []

    def walk(node, origin):
        pos = node.get("position", [0, 0, 0])
        at = tuple(o + p for o, p in zip(origin, pos))
        for component in node.get("components", []):
            if component.get("type") == "EnemySpawnPoint":
                points.append((component.get("_unitType", "Goblin"), at))
        for child in node.get("children", []):
            walk(child, at)

    walk(army, (0.0, 0.0, 0.0))
    return points


def army_value(points, catalogue):
    """Catalogue value of an army; a Random point counts as the mean of what it can create."""
    outcomes = random_outcomes()
    random_mean = sum(catalogue[k] for k in outcomes) / len(outcomes)
    total = 0.0
    for kind, _ in points:
        total += random_mean if kind == "Random" else catalogue[spawned_kind(kind)]
    return total


def snapshot_script(folder, max_seconds):
    """A script that writes a snapshot every second, for the strength left at the end."""
    path = os.path.join(folder, "snapshots.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        for _ in range(int(max_seconds)):
            f.write('{"wait": 1}\n{"snapshot": {"label": "m"}}\n')
    return path


def side_lives(snapshot):
    """(player lives, enemy lives) summed over the units of a snapshot."""
    player = enemy = 0.0
    for unit in snapshot.get("units", []):
        if unit.get("tag") == "Enemy":
            enemy += max(0.0, unit.get("lives", 0))
        else:
            player += max(0.0, unit.get("lives", 0))
    return player, enemy


def play(binary, assets, level, seed, max_seconds, trace_dir=None, script=None):
    """One battle: (outcome, battle seconds, margin, note).

    outcome is 'win', 'loss', 'undecided' (no result in time) or 'error'; margin is the share of
    the winner's lives left at the end (positive for the player, negative for the opponent),
    when a snapshot script is given.
    """
    args = [binary, "--headless", "--scene", "Game", "--autoplay", "--seed", str(seed),
            "--prefs", "", "--pref-int", f"LEVEL={level}", "--max-seconds", str(max_seconds)]
    if assets:
        args += ["--assets", assets]
    if script:
        args += ["--script", script]
    trace = None
    if trace_dir:
        trace = open(os.path.join(trace_dir, f"level{level}-seed{seed}.jsonl"), "w",
                     encoding="utf-8")
    played_at = None
    outcome = None
    at = None
    start = None  # both sides' lives just after the army appeared
    last = None  # the latest snapshot
    army = ARMY_PATH + str(level)
    with tempfile.TemporaryFile() as errors:
        # The trace goes to standard output so that the run can be stopped at the first result.
        proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=errors, text=True)
        try:
            for line in proc.stdout:
                if trace:
                    trace.write(line)
                try:
                    entry = json.loads(line)
                except ValueError:
                    continue
                kind = entry.get("kind")
                if kind == "log" and played_at is None and entry.get("text") == "path = " + army:
                    played_at = entry["t"]
                elif kind == "snapshot":
                    last = entry
                    if start is None and played_at is not None and entry["t"] > played_at + 0.2:
                        start = side_lives(entry)
                elif kind == "sdk" and entry.get("method") == "trackEvent":
                    try:
                        event = json.loads(entry.get("data", "")).get("event_type")
                    except (ValueError, AttributeError):
                        continue
                    if event in ("CompleteLevel", "FailedLevel"):
                        outcome = "win" if event == "CompleteLevel" else "loss"
                        at = entry["t"]
                        break
        finally:
            if proc.poll() is None:
                proc.kill()
            proc.stdout.close()
            code = proc.wait()
            if trace:
                trace.close()
        if outcome is None:
            if code not in (0, -9):
                errors.seek(0)
                tail = errors.read().decode("utf-8", "replace").strip().splitlines()[-3:]
                return "error", None, None, f"exit {code}: " + " | ".join(tail)
            return "undecided", None, None, "no result" if played_at else "never played"
    length = at - RESULT_DELAY - played_at if played_at is not None else None
    margin = None
    if start and last:
        player, enemy = side_lives(last)
        if outcome == "win" and start[0] > 0:
            margin = player / start[0]
        elif outcome == "loss" and start[1] > 0:
            margin = -enemy / start[1]
    return outcome, length, margin, ""


def parse_levels(text):
    levels = []
    for part in text.split(","):
        lo, _, hi = part.partition("-")
        try:
            levels += range(int(lo), int(hi or lo) + 1)
        except ValueError:
            raise SystemExit(f"--levels: '{text}' is not like 1-22 or 3,8-10") from None
    for level in levels:
        if not 1 <= level <= MAX_LEVEL:
            raise SystemExit(f"level {level} is outside 1-{MAX_LEVEL}")
    return levels


def unlocked_rows(unlocks, level):
    return ", ".join(name for name, at in unlocks if at <= level)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--levels", default=f"1-{MAX_LEVEL}", help="e.g. 1-22 or 3,8-10")
    parser.add_argument("--seeds", type=int, default=20, help="seeds per level (default 20)")
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=MAX_JOBS, help=f"at most {MAX_JOBS}")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "apps", "siegeline"))
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--max-seconds", type=float, default=400)
    parser.add_argument("--traces", help="keep every trace in this folder")
    parser.add_argument("--runs", action="store_true", help="also print every run")
    parser.add_argument("--no-margin", action="store_true",
                        help="no snapshots: faster, without the lives left at the end")
    parser.add_argument("--values-only", action="store_true",
                        help="only the armies' sizes and values, no battles")
    options = parser.parse_args()
    levels = parse_levels(options.levels)
    jobs = max(1, min(options.jobs, MAX_JOBS))
    if options.seeds < 1:
        raise SystemExit("--seeds needs 1 or more")
    if not options.values_only and not os.access(options.binary, os.X_OK):
        raise SystemExit(f"{options.binary}: not built (cmake --build build --target siegeline)")
    if options.traces:
        os.makedirs(options.traces, exist_ok=True)

    catalogue = read_catalogue(ROOT)
    unlocks = read_unlocks(options.assets)
    armies = {}
    for level in levels:
        points = army_points(options.assets, level)
        unknown = [k for k, _ in points if k != "Random" and spawned_kind(k) not in catalogue]
        if unknown:
            raise SystemExit(f"level {level}: kinds without a catalogue entry: {unknown}")
        armies[level] = points

    results = {level: [] for level in levels}
    if not options.values_only:
        work = [(level, seed) for level in levels
                for seed in range(options.first_seed, options.first_seed + options.seeds)]
        with tempfile.TemporaryDirectory() as folder, \
                concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
            script = None if options.no_margin else snapshot_script(folder, options.max_seconds)
            futures = {pool.submit(play, options.binary, options.assets, level, seed,
                                   options.max_seconds, options.traces, script): (level, seed)
                       for level, seed in work}
            for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
                level, seed = futures[future]
                outcome, length, margin, note = future.result()
                results[level].append((seed, outcome, length, margin, note))
                if options.runs:
                    shown = f"{length:.1f} s" if length is not None else "-"
                    left = f"{100 * margin:+.0f}%" if margin is not None else "-"
                    print(f"level {level:2} seed {seed:3}: {outcome:9} {shown:>8} {left:>6} {note}",
                          file=sys.stderr)
                elif done % 50 == 0:
                    print(f"{done}/{len(work)} battles", file=sys.stderr)

    print("| Level | Gold | Unlocked rows | Army size | Random points | Catalogue value | "
          "Win rate | Median battle (s) | Median lives left |")
    print("|---|---|---|---|---|---|---|---|---|")
    for level in levels:
        points = armies[level]
        randoms = sum(1 for k, _ in points if k == "Random")
        value = army_value(points, catalogue)
        gold = GOLD_BASE + GOLD_PER_LEVEL * level
        runs = sorted(results[level])
        rate = median = left = "-"
        if runs:
            wins = sum(1 for r in runs if r[1] == "win")
            odd = [r for r in runs if r[1] not in ("win", "loss")]
            rate = f"{100 * wins / len(runs):.0f}% ({wins}/{len(runs)})"
            if odd:
                rate += f", {len(odd)} undecided"
            lengths = [r[2] for r in runs if r[2] is not None]
            if lengths:
                median = f"{statistics.median(lengths):.1f}"
            margins = [r[3] for r in runs if r[3] is not None]
            if margins:
                left = f"{100 * statistics.median(margins):+.0f}%"
        print(f"| {level} | {gold} | {unlocked_rows(unlocks, level)} | {len(points)} | "
              f"{randoms} | {value:.0f} | {rate} | {median} | {left} |")
    for level in levels:
        for seed, outcome, _, _, note in sorted(results[level]):
            if outcome == "error":
                print(f"level {level} seed {seed}: {note}", file=sys.stderr)


if __name__ == "__main__":
    main()
