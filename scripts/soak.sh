#!/usr/bin/env bash
# Plays whole key-mashed games on the headless pump under AddressSanitizer and
# UndefinedBehaviorSanitizer, every event checked, and prints the figures: games,
# failures (each with its seed and the players' last actions), wall time, rate.
#   scripts/soak.sh [GAMES] [FIRST_SEED] [JOBS]     defaults: 2000 games from seed 1 in 2 processes
#   SOAK_BUILD=build/test scripts/soak.sh ...       the same without the sanitizers
# A failing seed replays alone: build/asan/tests/soak SEED 1
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

games=${1:-2000}
first=${2:-1}
jobs=${3:-2}
build=${SOAK_BUILD:-build/asan}

if [[ "$build" == build/asan ]]; then
    make -s build/asan/build.ninja
fi
cmake --build "$build" --target soak >/dev/null

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
start=$(date +%s.%N)
pids=()
seed=$first
for ((j = 0; j < jobs; j++)); do
    count=$((games / jobs + (j < games % jobs ? 1 : 0)))
    ((count > 0)) || continue
    "$build/tests/soak" "$seed" "$count" >"$logs/$j.log" 2>&1 &
    pids+=($!)
    seed=$((seed + count))
done
for pid in "${pids[@]}"; do
    wait "$pid" || true
done
end=$(date +%s.%N)

cat "$logs"/*.log | grep -av '^games ' || true
LC_ALL=C awk -v start="$start" -v end="$end" -v build="$build" -v first="$first" '
    BEGIN { wall = end - start }
    /^games / { g += $2; f += $4; ev += $8; vh += $10; if ($12 > longest) longest = $12 }
    END {
        printf "build             %s\n", build
        printf "seeds             %d to %d\n", first, first + g - 1
        printf "games             %d\n", g
        printf "failures          %d\n", f
        printf "wall time         %.1f s\n", wall
        printf "games per second  %.2f\n", g / wall
        printf "events checked    %d\n", ev
        printf "virtual time      %.1f h (longest game %.0f s)\n", vh, longest
        exit (f > 0 || g == 0)
    }' "$logs"/*.log
