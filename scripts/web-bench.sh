#!/usr/bin/env bash
# The web page's figures beside the desktop window's, measured in one run: download size, time to
# the first frame, and frames with 2,000 units in view, in headless Chromium (SwiftShader) and in
# the desktop window under Xvfb (llvmpipe, bench_window's units-drawn-whole path).
#   scripts/web-bench.sh [UNITS]
set -euo pipefail
cd "$(dirname "$0")/.."
units="${1:-2000}"
bash scripts/web-deps.sh
bash scripts/web-build.sh >/dev/null
(cd tests/web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_window >/dev/null
echo "load average before: $(cut -d' ' -f1 /proc/loadavg)"
node bench/web/frame.mjs "$units" 300
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/bench_window \
    --benchmark_filter="BM_WindowFrame/units:${units}/path:1" --benchmark_counters_tabular=true \
    2>/dev/null | grep -E "BM_WindowFrame|median_ms" | sed 's/^/desktop window: /'
echo "load average after: $(cut -d' ' -f1 /proc/loadavg)"
