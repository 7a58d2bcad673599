#!/usr/bin/env bash
# What a game costs and how its animations keep time:
#   - CPU per headless game (the 1 ms and 5 ms polls included), from bench/headless_game;
#   - on the real program under a private Xvfb, the wall-clock length of the welcome scroll
#     and of the round-plus-question cards (designed: 780 + 1000 ms and 2630 ms at 10 ms steps),
#     and its CPU share while it waits 20 s for a topic choice.
# Usage: scripts/measure_game.sh [BUILD_DIR]   (default: build/release)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillfray headless_game >/dev/null

echo "== headless games"
"$build/bench/headless_game" 10

# shellcheck source=../tests/e2e/lib.sh
E2E_NAME=measure_game source "$root/tests/e2e/lib.sh"
export QUILLFRAY_TRACE=1
open_board "$build/src/app/quillfray"
wait_for_focus "$E2E_WINDOW"
trace="$E2E_TMP/game.err"

# wait_trace PATTERN [TIMEOUT_S]: waits for a trace line matching PATTERN.
wait_trace() {
    local deadline=$((SECONDS + ${2:-15}))
    until grep -q "$1" "$trace"; do
        ((SECONDS < deadline)) || fail "no trace line '$1'"
        sleep 0.05
    done
}
# at EVENT WHAT [NTH]: milliseconds of the NTH trace line "EVENT WHAT".
at() { awk -v e="$1" -v w="$2" -v n="${3:-1}" '$1 == "trace" && $3 == e && $4 == w && ++k == n { print $2 }' "$trace"; }

xdotool key 2
for name in Ann Bob; do
    sleep 1.5
    xdotool type --delay 20 "$name"
    xdotool key Return
done
wait_trace "show frmGame" 15
sleep 0.2
wait_trace "state CTopic1"

# jiffies PID: user plus system CPU time of a process, in clock ticks.
jiffies() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
before=$(jiffies "$E2E_GAME_PID")
sleep 20
after=$(jiffies "$E2E_GAME_PID")

wait_for_focus "$E2E_WINDOW"
xdotool key 1
wait_trace "state Question"
deadline=$((SECONDS + 10))
while (($(grep -c "show frmGame" "$trace") < 3)); do
    ((SECONDS < deadline)) || fail "the board did not come back after the cards"
    sleep 0.05
done
xdotool key Escape
wait_for_exit 5

welcome_start=$(at show frmBlack 1)
welcome_end=$(at state CTopic 1)
welcome_back=$(at show frmGame 2)
cards_start=$(at show frmBlack 2)
cards_back=$(at show frmGame 3)
echo "== real program under Xvfb"
printf '%-36s %6s ms   (designed %s)\n' "welcome scroll, shown to CTopic" "$((welcome_end - welcome_start))" 780
printf '%-36s %6s ms   (designed %s)\n' "welcome, shown to board back" "$((welcome_back - welcome_start))" 1780
printf '%-36s %6s ms   (designed %s)\n' "round + question cards, to board" "$((cards_back - cards_start))" 2630
awk -v a="$before" -v b="$after" -v hz="$hz" \
    'BEGIN { printf "%-36s %6.1f %%  (20 s, waiting for a topic)\n", "CPU share of the real program", 100 * (b - a) / hz / 20 }'
