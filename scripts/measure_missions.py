#!/usr/bin/env python3
"""Measures the castle battle's campaign missions.

For every mission and seed it lets the headless game play the mission by itself
(--mission Z_L --autoplay) and reads the outcome from the trace: the manager's
"Castle battle won|lost after T s" line and the autoplay's "N units trained".
A run is stopped as soon as its battle has a result.

    scripts/measure_missions.py                       # all 27 missions, 50 seeds
    scripts/measure_missions.py --missions 0_0,0_1 --seeds 10 --fixed-dt 0.033

Prints the Markdown table of docs/campaign.md (and, with --runs, every run).
At most 6 runs at a time (the machine is shared). Python 3 standard library only.
"""

import argparse
import concurrent.futures
import json
import os
import re
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAX_JOBS = 6
ZONES = {0: 7, 1: 7, 2: 6, 3: 7}
RESULT = re.compile(r"Castle battle (won|lost) after ([0-9.]+) s")
TRAINED = re.compile(r"autoplay: castle battle (won|lost), (\d+) units trained")


def objective_text(entry):
    if entry.get("destroyCastle", True):
        return "destroy the castle"
    k, t = entry.get("killEnemies", 0), entry.get("timeSeconds", 0)
    if k >= 1 and t >= 1:
        return "kill %d, last %d s" % (k, t)
    if k >= 1:
        return "kill %d" % k
    if t >= 1:
        return "last %d s" % t
    return "none"


def run_one(game, assets, mission, seed, fixed_dt, max_seconds):
    args = [game, "--headless", "--scene", "Castle", "--mission", mission, "--prefs", "",
            "--seed", str(seed), "--autoplay", "--fixed-dt", str(fixed_dt),
            "--max-seconds", str(max_seconds), "--trace", "/dev/stdout", "--assets", assets]
    proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    outcome, length, trained = "timeout", None, None
    try:
        for line in proc.stdout:
            if '"log"' not in line:
                continue
            text = json.loads(line).get("text", "")
            m = RESULT.search(text)
            if m:
                outcome, length = m.group(1), float(m.group(2))
            m = TRAINED.search(text)
            if m:
                trained = int(m.group(2))
                break
    finally:
        proc.kill()
        proc.wait()
    return {"mission": mission, "seed": seed, "outcome": outcome, "length": length,
            "trained": trained}


def missions_from(text):
    if text == "all":
        return ["%d_%d" % (z, l) for z, n in ZONES.items() for l in range(n)]
    return text.split(",")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "apps", "siegeline"))
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    parser.add_argument("--missions", default="all")
    parser.add_argument("--seeds", type=int, default=50)
    parser.add_argument("--first-seed", type=int, default=1)
    parser.add_argument("--fixed-dt", type=float, default=1.0 / 60.0)
    parser.add_argument("--max-seconds", type=float, default=1500)
    parser.add_argument("--jobs", type=int, default=MAX_JOBS)
    parser.add_argument("--runs", action="store_true", help="also print every run")
    parser.add_argument("--json", help="write every run to this file")
    args = parser.parse_args()
    jobs = max(1, min(args.jobs, MAX_JOBS))
    with open(os.path.join(args.assets, "campaign", "Campaign.json"), encoding="utf-8") as f:
        objectives = {location["key"]: location.get("mission", {})
                      for zone in json.load(f)["zones"] for location in zone["locations"]}
    missions = missions_from(args.missions)
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(run_one, args.game, args.assets, m, s, args.fixed_dt,
                               args.max_seconds)
                   for m in missions for s in seeds]
        runs = [f.result() for f in futures]
    if args.json:
        with open(args.json, "w", encoding="utf-8") as f:
            json.dump(runs, f, indent=1)
    if args.runs:
        for r in runs:
            print(r)
    print("| Mission | Objective | Win rate | Median length (s) | Median units trained | Undecided |")
    print("| --- | --- | --- | --- | --- | --- |")
    for m in missions:
        mine = [r for r in runs if r["mission"] == m]
        won = [r for r in mine if r["outcome"] == "won"]
        decided = [r for r in mine if r["length"] is not None]
        trained = [r["trained"] for r in mine if r["trained"] is not None]
        length = statistics.median(r["length"] for r in decided) if decided else float("nan")
        units = statistics.median(trained) if trained else float("nan")
        print("| %s | %s | %d%% | %.0f | %.0f | %d |" % (
            m, objective_text(objectives.get(m, {})), round(100 * len(won) / len(mine)), length,
            units, len(mine) - len(decided)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
