#!/usr/bin/env python3
"""Runs the built game headless on fixture scenes and scripts and checks what it reports."""

import json
import os
import resource
import subprocess
import sys


def run(binary, *args, file_size_limit=None):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, resource.RLIM_INFINITY))

    return subprocess.run([binary, "--headless", *args], capture_output=True, text=True,
                          timeout=120, preexec_fn=limit if file_size_limit else None)


def read_trace(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def near(a, b, tolerance=1e-4):
    return abs(a - b) <= tolerance


def main():
    binary, data, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    assets = os.path.join(data, "assets")
    scripts = os.path.join(data, "runner")
    trace_path = os.path.join(work, "smoke-trace.jsonl")
    prefs_path = os.path.join(work, "smoke-prefs.json")
    if os.path.exists(prefs_path):
        os.remove(prefs_path)

    done = run(binary, "--assets", assets, "--scene", "RunnerSmoke", "--seed", "3",
               "--prefs", prefs_path, "--pref-int", "LEVEL=4", "--pref-string", "NAME=Ann",
               "--script", os.path.join(scripts, "smoke.jsonl"), "--trace", trace_path)
    expect(done.returncode == 0, f"smoke run exited {done.returncode}: {done.stderr}")
    trace = read_trace(trace_path)
    for line in trace:
        expect("t" in line and "kind" in line, f"line without t or kind: {line}")
    expect(trace[0]["kind"] == "version" and trace[0]["assets"] == assets, f"first: {trace[0]}")
    expect(trace[1] == {"t": 0.0, "kind": "scene", "name": "RunnerSmoke"}, f"second: {trace[1]}")
    snaps = [l for l in trace if l["kind"] == "snapshot"]
    expect([s["label"] for s in snaps] == ["start", "one second"], f"snapshots: {snaps}")
    start, later = snaps
    expect(near(start["t"], 0.5) and near(start["time"], 0.5), f"start time: {start}")
    expect(near(later["t"], 1.0), f"one second: {later}")
    expect(start["prefs"] == {"LEVEL": 4, "NAME": "Ann"}, f"prefs: {start['prefs']}")
    expect(start["objects"]["Marker"] == {"active": True, "pos": [1.0, 2.0, 3.0]},
           f"Marker: {start['objects']}")
    expect(start["objects"]["Hidden"]["active"] is False, "Hidden is inactive")
    expect(start["objects"]["Inside"]["active"] is False, "Inside is under an inactive parent")
    expect(start["objects"]["Missing"] is None, "a missing object reads as null")
    expect(start["texts"] == {"Ask": "Rate us", "Marker": None}, f"texts: {start['texts']}")
    # The review behaviour arms its prompt once on its own and once more for the pressed button.
    services = [l for l in trace if l["kind"] == "service"]
    expect(len(services) == 2 and all(s["call"] == "arm" for s in services),
           f"service lines: {services}")
    expect(services[0]["t"] < 0.5 < services[1]["t"] < 0.6, f"service times: {services}")
    with open(prefs_path, encoding="utf-8") as f:
        expect("LEVEL" in f.read(), "the --pref-int value is stored in the --prefs file")

    # The time limit ends a run that has no script.
    done = run(binary, "--assets", assets, "--scene", "RunnerSmoke", "--prefs", "",
               "--max-seconds", "2")
    expect(done.returncode == 0, f"timed run exited {done.returncode}: {done.stderr}")
    trace = [json.loads(l) for l in done.stdout.splitlines() if l.strip()]
    expect(len(trace) > 1 and trace[1]["kind"] == "scene",
           f"trace on standard output: {done.stdout!r}")
    expect(max(l["t"] for l in trace) <= 2.0, "nothing happens after the time is up")

    # A step that cannot be carried out stops the run with status 3.
    bad_step = os.path.join(work, "bad-step.jsonl")
    with open(bad_step, "w", encoding="utf-8") as f:
        f.write('{"frames": 1}\n{"press": "Marker"}\n')
    done = run(binary, "--assets", assets, "--scene", "RunnerSmoke", "--prefs", "",
               "--script", bad_step)
    expect(done.returncode == 3 and "bad-step.jsonl:2: press" in done.stderr,
           f"bad step: {done.returncode} {done.stderr}")

    # Bad input: status 2 and a message that points at the fault.
    done = run(binary, "--script", os.path.join(scripts, "malformed.jsonl"))
    expect(done.returncode == 2, f"malformed script exited {done.returncode}")
    expect("malformed.jsonl:2:" in done.stderr and "frames" in done.stderr,
           f"malformed script message: {done.stderr}")
    done = run(binary, "--max-seconds", "soon")
    expect(done.returncode == 2 and "--max-seconds" in done.stderr,
           f"bad flag: {done.returncode} {done.stderr}")

    # A save over the file-size limit is a line in the log, as a full disk is, not the end.
    big_prefs = os.path.join(work, "big-prefs.json")
    if os.path.exists(big_prefs):
        os.remove(big_prefs)
    done = run(binary, "--assets", assets, "--scene", "RunnerSmoke", "--prefs", big_prefs,
               "--pref-string", "NAME=" + "x" * 4000, "--max-seconds", "1",
               file_size_limit=1024)
    expect(done.returncode == 0, f"over the size limit: exited {done.returncode}: {done.stderr}")
    failures = [l for l in done.stderr.splitlines() if "Cannot save preferences" in l]
    expect(len(failures) == 1 and "File too large" in failures[0],
           f"over the size limit: {done.stderr}")
    print("headless runner checks passed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAILED: {e}")
        sys.exit(1)
