#!/usr/bin/env bash
# Installs what the web build needs on top of scripts/deps.sh: the emscripten compiler, Chromium
# for the browser tests, Node.js for the test driver, and the tools that fetch Debian's source
# packages of the libraries built for the web. Source packages need a deb-src entry; one is
# derived from the machine's own apt entries when none is enabled yet.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
pkgs=(emscripten chromium dpkg-dev nodejs npm)
missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# npm may come with Node.js from another packaging; then only the command has to be there.
if command -v npm >/dev/null && command -v node >/dev/null; then
    missing=("${missing[@]/nodejs/}")
    missing=("${missing[@]/npm/}")
fi
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0
wanted=()
for p in "${missing[@]}"; do [ -n "$p" ] && wanted+=("$p"); done
if [ ${#wanted[@]} -gt 0 ]; then
    echo "Installing: ${wanted[*]}"
    $sudo apt-get update -qq
    updated=1
    $sudo apt-get install -y -qq --no-install-recommends "${wanted[@]}" >/dev/null
fi

has_deb_src() {
    grep -rqsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
        grep -rqsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
    # The same archives as the binary entries, for sources: the host names stay the machine's.
    derived=/etc/apt/sources.list.d/siegeline-deb-src
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t\n]|$)/ {
                 gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$f" >>"$tmp"
    done
    if [ -s "$tmp" ]; then
        $sudo install -m 644 "$tmp" "$derived.sources"
    fi
    : >"$tmp"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" >>"$tmp"
    done
    if [ -s "$tmp" ]; then
        $sudo install -m 644 "$tmp" "$derived.list"
    fi
    rm -f "$tmp"
    updated=0
fi
if [ "$updated" = 0 ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then
    $sudo apt-get update -qq
fi
