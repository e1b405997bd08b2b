#!/usr/bin/env python3
"""The installed game, checked from outside.

    check_install.py install|package BUILD VERSION SOURCE WORK

install: `cmake --install BUILD` into a fresh prefix; every file a desktop needs is there and
valid, --version names the project's version and commit, and the installed program plays a
scripted battle headless from another working folder, reading its own data and keeping the
player's progress in the XDG data folder, nothing next to the program or in the folder it ran in.

package: CPack makes the Debian package of BUILD; its fields and contents are checked, it is
unpacked with `dpkg-deb -x` into a fresh root and its program plays the same battle from there.
Skips (77) when dpkg-deb is missing.
"""

import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import sys

SKIPPED = 77
APP_ID = "com.velmora.Siegeline"
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)


def files_under(root):
    return sorted(os.path.relpath(os.path.join(d, f), root)
                  for d, _, names in os.walk(root) for f in names)


def known_commit(source, commit):
    """Whether the commit the program names is one of this checkout's (None: no git to ask).
    A build made before the last commit names the one before it, which is still true."""
    if shutil.which("git") is None or run(["git", "-C", source, "rev-parse"]).returncode != 0:
        return None
    return run(["git", "-C", source, "cat-file", "-e", commit + "^{commit}"]).returncode == 0


def check_version(program, version, source):
    done = run([program, "--version"])
    expect(done.returncode == 0 and done.stderr == "", f"--version: {done}")
    match = re.fullmatch(r"Siegeline (\S+) \(([0-9a-z]+(?:-dirty)?|unknown)\)\n", done.stdout)
    expect(match, f"--version printed {done.stdout!r}")
    expect(match.group(1) == version, f"version {match.group(1)}, the project's is {version}")
    commit = match.group(2).split("-")[0]
    expect(known_commit(source, commit) in (True, None) if commit != "unknown" else
           known_commit(source, "HEAD") is None, f"{commit} is no commit of {source}")
    print(f"--version: {done.stdout.strip()}")


def play_battle(program, data, source, work):
    """A scripted formation battle, won, from an empty folder of its own; returns the trace."""
    elsewhere = os.path.join(work, "elsewhere")
    home = os.path.join(work, "home")
    for folder in (elsewhere, home):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    before = files_under(os.path.dirname(os.path.dirname(program)))
    trace_path = os.path.join(work, "battle.jsonl")
    env = {k: v for k, v in os.environ.items() if k != "XDG_DATA_HOME"}
    env["HOME"] = home
    script = os.path.join(source, "tests", "scenarios", "won_level_one.jsonl")
    done = run([program, "--headless", "--scene", "Game", "--seed", "5", "--pref-int", "LEVEL=1",
                "--pref-int", "AGREED_START_POLICY=1", "--script", script, "--trace", trace_path],
               cwd=elsewhere, env=env)
    expect(done.returncode == 0, f"the battle exited {done.returncode}: {done.stderr}")
    with open(trace_path, encoding="utf-8") as f:
        trace = [json.loads(line) for line in f if line.strip()]
    expect(trace[0]["kind"] == "version" and trace[0]["assets"] == data,
           f"the installed program reads {trace[0]}, not {data}")
    snaps = {s["label"]: s for s in trace if s["kind"] == "snapshot"}
    expect(snaps["next battle"]["level"] == 2, f"the battle was not won: {snaps['next battle']}")
    prefs = os.path.join(home, ".local", "share", "Velmora", "Siegeline", "prefs.json")
    with open(prefs, encoding="utf-8") as f:
        expect('"LEVEL"' in f.read(), "the level is kept in the XDG data folder")
    expect(os.listdir(elsewhere) == [], f"files left where it ran: {os.listdir(elsewhere)}")
    expect(files_under(os.path.dirname(os.path.dirname(program))) == before,
           "the program wrote beside itself")
    print(f"battle won from {elsewhere}, data {data}, progress in {prefs}")
    return trace


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    expect(head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def check_desktop_files(share, version):
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    with open(desktop, encoding="utf-8") as f:
        entry = f.read()
    expect("Exec=siegeline" in entry and f"Icon={APP_ID}" in entry, entry)
    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    with open(metainfo, encoding="utf-8") as f:
        expect(f'<release version="{version}"' in f.read(),
               f"the AppStream releases do not list {version}")
    for size in ICON_SIZES:
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
        expect(png_size(icon) == (size, size), f"{icon} is not {size} x {size}")
    expect(os.path.isfile(os.path.join(share, "icons", "hicolor", "scalable", "apps",
                                       APP_ID + ".svg")), "no scalable icon")
    with gzip.open(os.path.join(share, "man", "man6", "siegeline.6.gz"), "rt") as f:
        page = f.read()
    expect(page.startswith(".TH SIEGELINE 6") and f"Siegeline {version}" in page, page[:200])
    for tool in (["desktop-file-validate", desktop],
                 ["appstreamcli", "validate", "--no-net", metainfo]):
        if shutil.which(tool[0]):
            done = run(tool)
            expect(done.returncode == 0, f"{tool[0]}: {done.stdout}{done.stderr}")


def check_licences(share, data):
    doc = os.path.join(share, "doc", "siegeline")
    with open(os.path.join(doc, "LICENSE"), encoding="utf-8") as f:
        expect(f.read().startswith("MIT License"), "the MIT licence")
    with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
        copyright_file = f.read()
    for licence in ("License: Expat", "License: bitstream-vera", "License: CC0-1.0"):
        expect(licence in copyright_file, f"copyright lacks {licence}")
    for beside in ("fonts/LICENSE-DejaVu.txt", "sounds/LICENSE.txt"):
        expect(os.path.isfile(os.path.join(data, beside)), f"no {beside} beside its files")


def check_install(build, version, source, work):
    prefix = os.path.join(work, "prefix")
    done = run(["cmake", "--install", build, "--prefix", prefix])
    expect(done.returncode == 0, f"cmake --install: {done.stdout}{done.stderr}")
    share = os.path.join(prefix, "share")
    data = os.path.join(share, "siegeline")
    program = os.path.join(prefix, "bin", "siegeline")
    expect(os.access(program, os.X_OK), f"no program at {program}")
    expect(os.path.isfile(os.path.join(data, "scenes", "Game.json")), "no data installed")
    check_desktop_files(share, version)
    check_licences(share, data)
    check_version(program, version, source)
    play_battle(program, data, source, work)


def check_package(build, version, source, work):
    if shutil.which("dpkg-deb") is None or shutil.which("dpkg-shlibdeps") is None:
        print("SKIPPED: dpkg-deb or dpkg-shlibdeps is missing (scripts/deps.sh installs dpkg-dev)")
        return SKIPPED
    out = os.path.join(work, "out")
    done = run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
    expect(done.returncode == 0, f"cpack: {done.stdout}{done.stderr}")
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    expect(len(debs) == 1, f"packages made: {debs}")
    deb = os.path.join(out, debs[0])
    fields = {}
    for name in ("Package", "Version", "Section", "Depends", "Description", "Maintainer"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    expect(fields["Package"] == "siegeline" and fields["Version"] == version, fields)
    expect(fields["Section"] == "games" and fields["Maintainer"], fields)
    # Worked out from the program: every library it links, none written by hand.
    for library in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-mixer-2.0-0",
                    "libsdl2-ttf-2.0-0", "libenet7", "libpng16-16"):
        expect(re.search(rf"(^|, ){re.escape(library)}( |,|$)", fields["Depends"]),
               f"Depends lacks {library}: {fields['Depends']}")
    expect("\n" in fields["Description"], "a synopsis and a long description")
    # No maintainer scripts and no configuration files: removing it leaves only the player's own.
    control = run(["dpkg-deb", "-I", deb]).stdout
    for script in ("preinst", "postinst", "prerm", "postrm", "conffiles"):
        expect(f" {script}" not in control, f"the package has a {script}")
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    paths = [line.split()[-1] for line in listing]
    expect(all(p.startswith("./usr/") or p == "./" for p in paths),
           f"files outside /usr: {[p for p in paths if not p.startswith('./usr/')]}")
    expect(all(" root/root " in line for line in listing), "files not owned by root")
    root = os.path.join(work, "root")
    shutil.rmtree(root, ignore_errors=True)
    done = run(["dpkg-deb", "-x", deb, root])
    expect(done.returncode == 0, f"dpkg-deb -x: {done.stderr}")
    share = os.path.join(root, "usr", "share")
    with gzip.open(os.path.join(share, "doc", "siegeline", "changelog.gz"), "rt") as f:
        expect(f.readline().startswith(f"siegeline ({version})"), "the changelog's top entry")
    check_licences(share, os.path.join(share, "siegeline"))
    programs = [os.path.join(root, "usr", d, "siegeline") for d in ("games", "bin")]
    program = next((p for p in programs if os.path.exists(p)), None)
    expect(program, "no program in the package")
    check_version(program, version, source)
    play_battle(program, os.path.join(share, "siegeline"), source, work)
    print(f"{deb}: {os.path.getsize(deb) // 1024} KB")
    return 0


def main():
    mode, build, version, source, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    if mode == "install":
        check_install(build, version, source, work)
        status = 0
    else:
        status = check_package(build, version, source, work)
    # Two copies of the program and its data: kept only when a check failed, to be looked at.
    shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    try:
        sys.exit(main())
    except AssertionError as e:
        print(f"FAILED: {e}")
        sys.exit(1)
