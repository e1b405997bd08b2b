#!/usr/bin/env bash
# Builds the web target into build-web/ (the page is build-web/apps/index.html). Needs
# scripts/web-deps.sh first; the libraries come from scripts/web-libs.sh's cache.
set -euo pipefail
cd "$(dirname "$0")/.."
# Debian's emscripten runs its JavaScript tools on node and finds their modules (acorn) here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${SIEGELINE_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}"
libs=$(bash scripts/web-libs.sh)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DSIEGELINE_WEB_LIBS="$libs" \
    "${launcher[@]}" >/dev/null
cmake --build build-web -j "$jobs"
