#!/usr/bin/env bash
# Runs a fuzzer (libFuzzer; clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) for a while in parallel processes, growing a
# working corpus from its seed corpus in the tree, and prints the figures:
# executions, rate, corpus size, findings.
#   scripts/fuzz.sh [SECONDS] [JOBS] [FUZZER]   defaults: 300 s in 2 processes, event_stream
# FUZZER is event_stream (seeds in tests/fuzz/corpus), pack_reader (seeds in
# tests/fuzz/pack_corpus) or message (the phones' messages; seeds in
# tests/fuzz/message_corpus). Findings land in build/fuzz/findings; one replays with
#   build/fuzz/tests/fuzz/FUZZER_fuzzer FILE
# Once fixed, a finding goes into the seed corpus under a name that says what
# it broke, and make test replays it from then on.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-300}
jobs=${2:-2}
name=${3:-event_stream}
build=build/fuzz
case "$name" in
    event_stream) seeds=tests/fuzz/corpus; max_len=2048; corpus=corpus ;;
    pack_reader) seeds=tests/fuzz/pack_corpus; max_len=65536; corpus=corpus-pack ;;
    message) seeds=tests/fuzz/message_corpus; max_len=2048; corpus=corpus-message ;;
    *) echo "error: unknown fuzzer $name" >&2; exit 2 ;;
esac

scripts/install-deps.sh --with-fuzz
if [[ ! -f "$build/build.ninja" ]]; then
    CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFRAY_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target "${name}_fuzzer" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }

fuzzer=$PWD/$build/tests/fuzz/${name}_fuzzer
corpus=$PWD/$build/$corpus
findings=$PWD/$build/findings
logs=$PWD/$build/logs
mkdir -p "$corpus" "$findings" "$logs"
rm -f "$logs"/*
before=$(find "$findings" -type f | wc -l)

start=$(date +%s.%N)
# Each job writes fuzz-N.log in the folder it starts in.
(cd "$logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -max_len="$max_len" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$PWD/../../../$seeds" \
    >/dev/null 2>&1) || true
end=$(date +%s.%N)

after=$(find "$findings" -type f | wc -l)
grep -ah -B2 -A12 '^==[0-9]*==ERROR\|^broken rule' "$logs"/fuzz-*.log 2>/dev/null | head -60 || true
cat "$logs"/fuzz-*.log | LC_ALL=C awk -v start="$start" -v end="$end" -v jobs="$jobs" \
    -v corpus="$(find "$corpus" -type f | wc -l)" -v seeds="$(find "$seeds" -type f | wc -l)" \
    -v found=$((after - before)) -v findings="$findings" '
    /^stat::number_of_executed_units:/ { runs += $2 }
    /^stat::peak_rss_mb:/ { if ($2 > rss) rss = $2 }
    END {
        wall = end - start
        printf "processes          %d\n", jobs
        printf "wall time          %.0f s\n", wall
        printf "executions         %d\n", runs
        printf "executions per s   %.1f\n", runs / wall
        if (runs > 0) printf "10M executions in  %.1f h at this rate\n", 1e7 / (runs / wall) / 3600
        printf "corpus             %d inputs kept (seeds: %d)\n", corpus, seeds
        printf "peak memory        %d MB per process\n", rss
        printf "findings           %d (in %s)\n", found, findings
        exit (found > 0)
    }'
