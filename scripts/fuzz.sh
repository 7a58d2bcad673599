#!/usr/bin/env bash
# Runs the event-stream fuzzer (libFuzzer; clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) for a while in parallel processes, growing a
# working corpus from the seed corpus in tests/fuzz/corpus, and prints the
# figures: executions, rate, corpus size, findings.
#   scripts/fuzz.sh [SECONDS] [JOBS]     defaults: 300 s in 2 processes
#   FUZZER=message_fuzzer scripts/fuzz.sh  the phones' message decoder instead (seeds: tests/fuzz/message_corpus)
# Findings land in build/fuzz/findings; one replays with
#   build/fuzz/tests/fuzz/event_stream_fuzzer FILE
# Once fixed, a finding goes into tests/fuzz/corpus under a name that says what
# it broke, and make test replays it from then on.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-300}
jobs=${2:-2}
build=build/fuzz
target=${FUZZER:-event_stream_fuzzer}
seeds=tests/fuzz/corpus
[[ "$target" == message_fuzzer ]] && seeds=tests/fuzz/message_corpus

scripts/install-deps.sh --with-fuzz
if [[ ! -f "$build/build.ninja" ]]; then
    CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFRAY_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target "$target" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log"; exit 1; }

fuzzer=$PWD/$build/tests/fuzz/$target
corpus=$PWD/$build/corpus${FUZZER:+-$target}
findings=$PWD/$build/findings
logs=$PWD/$build/logs
mkdir -p "$corpus" "$findings" "$logs"
rm -f "$logs"/*
before=$(find "$findings" -type f | wc -l)

start=$(date +%s.%N)
# Each job writes fuzz-N.log in the folder it starts in.
(cd "$logs" && "$fuzzer" -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" -max_len=2048 -timeout=60 \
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
