#!/usr/bin/env bash
# Builds the network message fuzz target with clang, libFuzzer, ASan and UBSan, and runs it for a
# bounded time (seconds, default 30) on a copy of the seed corpus. Skipped without clang.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${SIEGELINE_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, skipped"
    exit 0
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSIEGELINE_SANITIZE=ON -DSIEGELINE_FUZZ=ON -DSIEGELINE_TESTS=OFF -DSIEGELINE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_net_messages
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/fuzz/net/* "$corpus"/
build-fuzz/fuzz/fuzz_net_messages -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix=build-fuzz/ \
    -print_final_stats=1 "$corpus" 2>&1 | grep -E "^(#|stat::|Done|==|SUMMARY)" | tail -n 12
