#!/usr/bin/env bash
# What a game costs and how it keeps time:
#   - CPU per headless game played to its end (the 1 ms and 5 ms polls included), from bench/headless_game;
#   - on the real program under a private Xvfb, following its trace (QUILLFRAY_TRACE=1):
#       the welcome scroll and the round-plus-question cards (designed: 780 + 1000 ms and 2630 ms),
#       its CPU share while it waits 20 s for a topic choice,
#       the reading countdown with nobody buzzing (designed 15 s),
#     and, unless --quick, a whole game played on (answering every multiple-choice question at once):
#       a gibberish run-down with nobody buzzing (designed 50 s) and its reveal (designed 7 s),
#       the final round with nobody buzzing (designed 120 s), and the CPU share over the whole game.
# The whole run takes about five minutes; --quick stops after the first question (about one).
# Usage: scripts/measure_game.sh [--quick] [BUILD_DIR]   (default: build/release)
set -euo pipefail

quick=0
if [[ "${1:-}" == "--quick" ]]; then
    quick=1
    shift
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quillfray headless_game >/dev/null

echo "== headless games (three players, played to the end)"
"$build/bench/headless_game" 10

# shellcheck source=../tests/e2e/lib.sh
E2E_NAME=measure_game source "$root/tests/e2e/lib.sh"
open_board "$build/src/app/quillfray"
board_origin
wait_for_focus "$E2E_WINDOW"

# figure WHAT MS DESIGNED: one line of the report.
figures=()
figure() { figures+=("$(printf '%-44s %7s ms   (designed %s)' "$1" "$2" "$3")"); }

# shellcheck source=process_sample.sh
source "$root/scripts/process_sample.sh"
# cpu_ns PID: the CPU time a process has had so far, in nanoseconds.
cpu_ns() {
    local ns
    read -r ns _ < <(sample "$1")
    echo "$ns"
}
# cpu_share NANOSECONDS SECONDS: per cent of one core.
cpu_share() { awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.1f", 100 * ns / 1e9 / s }'; }

seat_two_players 20
next_trace show '^frmBlack$' 15
welcome_start=$E2E_TRACE_MS
next_trace state '^CTopic$' 15
figure "welcome scroll, shown to CTopic" $((E2E_TRACE_MS - welcome_start)) 780
next_trace show '^frmGame$' 5
figure "welcome, shown to board back" $((E2E_TRACE_MS - welcome_start)) 1780

sleep 0.2
before=$(cpu_ns "$E2E_GAME_PID")
sleep 20
after=$(cpu_ns "$E2E_GAME_PID")
idle_share=$(cpu_share $((after - before)) 20)

# Question 1: nobody buzzes, the countdown runs out and names the correct choice.
wait_for_focus "$E2E_WINDOW"
xdotool key 1
next_trace show '^frmBlack$' 5
cards_start=$E2E_TRACE_MS
next_trace show '^frmGame$' 15
figure "round + question cards, to board" $((E2E_TRACE_MS - cards_start)) 2630
board_back=$E2E_TRACE_MS
close_box '^The correct answer was number ' 30
figure "reading countdown, board to answer shown" $((E2E_TRACE_MS - board_back)) 15000
next_trace state '^CTopic$' 5

if ((quick)); then
    xdotool key Escape
    wait_for_exit 5
else
    choose_topic 2 3
    answer_choice q 1
    # The fresh topic of question 3 is gibberish: nobody buzzes.
    choose_topic 3 3
    board_back=$E2E_TRACE_MS
    close_box '^Too bad!$' 90
    figure "gibberish run-down, board to \"Too bad!\"" $((E2E_TRACE_MS - board_back)) 50000
    closed=$E2E_TRACE_MS
    next_trace state '^CTopic$' 30
    figure "gibberish reveal, box closed to CTopic" $((E2E_TRACE_MS - closed)) 7000
    buzzers=(p q)
    for n in 4 5 6 7 8 9 10 11 12 13 14; do
        # Question 10's fresh topic is gibberish again; a carried-over one is not.
        choose_topic "$n" "$((n == 10 ? 1 : 3))"
        answer_choice "${buzzers[n % 2]}" "$((n % 4 + 1))"
    done
    choose_topic 15 1
    # The final round is set up as the state becomes Question, a moment before the board shows.
    final_start=$(awk '$1 == "trace" && $3 == "state" && $4 == "Question" { t = $2 } END { print t }' "$E2E_TMP/game.err")
    close_box '^Game Over!$' 200
    figure "final round, set-up to \"Game Over!\"" $((E2E_TRACE_MS - final_start)) 120000
    game_ms=$E2E_TRACE_MS
    game_share=$(cpu_share "$(cpu_ns "$E2E_GAME_PID")" "$(awk -v ms="$game_ms" 'BEGIN { print ms / 1000 }')")
    close_box ''
    wait_for_exit 10
fi

echo "== real program under Xvfb"
printf '%s\n' "${figures[@]}"
printf '%-44s %7s %%    (20 s, waiting for a topic)\n' "CPU share of the real program" "$idle_share"
if ((!quick)); then
    printf '%-44s %7s %%    (%d s of play)\n' "CPU share over the whole game" "$game_share" $((game_ms / 1000))
fi
