#!/usr/bin/env bash
# Builds everything and runs every test; then (SIEGELINE_WEB=1) the web build's tests in a browser; then the same
# under AddressSanitizer and UBSan; then a short run of each fuzz target (SIEGELINE_SKIP_FUZZ=1
# skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
if [ "${SIEGELINE_WEB:-0}" = "1" ]; then
    # The browser build and its tests in headless Chromium (SIEGELINE_WEB=1 runs them; not yet part of
    # every run until the whole run with them is timed on a quiet machine).
    SIEGELINE_JOBS="$(( jobs < 8 ? jobs : 8 ))" bash scripts/web-test.sh
fi
if [ "${SIEGELINE_SKIP_SANITIZERS:-0}" != "1" ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSIEGELINE_SANITIZE=ON >/dev/null
    cmake --build build-asan -j "$jobs"
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE nosan
fi
if [ "${SIEGELINE_SKIP_FUZZ:-0}" != "1" ]; then
    # A short, bounded pass of every fuzz target (10 s each).
    SIEGELINE_JOBS="$jobs" bash scripts/fuzz.sh 10
fi
