#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan, and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]      (default: 30 s each, every target)
# Each corpus grows in build-fuzz/corpus/<target>, seeded from the data the game and its tests
# ship; a crash leaves its input in build-fuzz/findings/ and fails the run. Skipped without clang.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
jobs=${SIEGELINE_JOBS:-$(nproc)}
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ not found, skipped"
    exit 0
fi

# target | seed files (globs from the checkout) | largest input | more libFuzzer flags
targets=(
    "fuzz_net_messages|tests/data/fuzz/net/*|4096|-timeout=10"
    "fuzz_templates|assets/*/*.json assets/*/*/*.json tests/data/assets/*/*.json|200000|-dict=fuzz/json.dict -timeout=20"
    "fuzz_prefs|fuzz/seeds/prefs/*|100000|-dict=fuzz/json.dict -timeout=20"
    "fuzz_script|tests/data/runner/*.jsonl tests/data/window/*.jsonl fuzz/seeds/script/*|200000|-dict=fuzz/json.dict -timeout=20"
    "fuzz_replay|tests/data/replay/*|65536|-timeout=10"
)

names=()
for entry in "${targets[@]}"; do
    name="${entry%%|*}"
    if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then
        names+=("$name")
    fi
done
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSIEGELINE_SANITIZE=ON -DSIEGELINE_FUZZ=ON -DSIEGELINE_TESTS=OFF -DSIEGELINE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target "${names[@]}"

mkdir -p build-fuzz/findings
status=0
for entry in "${targets[@]}"; do
    IFS='|' read -r name seeds maxlen flags <<<"$entry"
    [[ " ${names[*]} " == *" $name "* ]] || continue
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    for f in $seeds; do
        [ -f "$f" ] && cp "$f" "$corpus/seed-$(echo "$f" | tr '/' '_')"
    done
    log="build-fuzz/$name.log"
    echo "== $name: ${seconds} s"
    # shellcheck disable=SC2086  # the flags are words
    if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -max_len="$maxlen" $flags \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name-" \
        "$corpus" >"$log" 2>&1; then
        echo "$name: FAILED (build-fuzz/$name.log, build-fuzz/findings/)"
        grep -E "^(==|SUMMARY|    #)" "$log" | head -n 40 || tail -n 40 "$log"
        status=1
    fi
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || true
done
exit $status
