#!/usr/bin/env bash
# The real program is played to one moment of the game and ended there three
# ways, side by side on three private X servers: Escape typed, a window
# manager's close request for the window on show, and SIGTERM. Each way must end
# it at once with status 0, leave no process and no core behind, and (in a
# sanitizer build) report nothing.
#
# Usage: ends_in_every_state.sh PROGRAM CLOSE_REQUEST MOMENT [WAY]
#   CLOSE_REQUEST  the close_request helper built next to the tests
#   MOMENT         count | name | no_name_box | welcome | topics | card | question |
#                  answering | result_box | gibberish_typed | gibberish_pending |
#                  final_round | game_over_box | winner_box
#   WAY            escape | close | sigterm; without it all three run side by side
# The game is followed through its QUILLFRAY_TRACE lines. The final round and the
# game-over boxes are reached with the QUILLFRAY_TEST_SPEED hook (timers fifty
# times faster) while nobody buzzes: the game waits for every move made there
# (a topic, a box closed), so no timer races a key, and a whole game takes seconds.
set -euo pipefail

program=$1
close_request=$2
moment=$3
here=$(dirname "${BASH_SOURCE[0]}")

if [[ $# -lt 4 ]]; then
    pids=()
    for way in escape close sigterm; do
        bash "$0" "$program" "$close_request" "$moment" "$way" &
        pids+=($!)
    done
    failed=0
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    exit "$failed"
fi
way=$4

# Set before lib.sh, not as a prefix of source: a prefix would be gone by the time fail() names the picture.
E2E_NAME="ends-$moment-$way"
# shellcheck source=lib.sh
source "$here/lib.sh"

case $moment in
    final_round | game_over_box | winner_box) export QUILLFRAY_TEST_SPEED=50 ;;
esac
export QUILLFRAY_TRACE=1
# Leaks are reported at exit; a clean end must report none.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=1:abort_on_error=0"
trace="$E2E_TMP/game.err"

# trace_count PATTERN: how many trace lines match PATTERN (an extended regexp
# over "trace MS EVENT WHAT").
trace_count() { grep -cE "^trace [0-9]+ $1" "$trace" 2>/dev/null || true; }

# wait_trace PATTERN [N] [TIMEOUT_S]: waits for the N-th trace line matching PATTERN.
wait_trace() {
    local deadline=$((SECONDS + ${3:-20}))
    until (($(trace_count "$1") >= ${2:-1})); do
        game_running || fail "the program ended while waiting for '$1'"
        ((SECONDS < deadline)) || fail "no trace line '$1' (#${2:-1}) within ${3:-20}s"
        sleep 0.05
    done
}

# screen_window: the id of the screen on show (board or interstitial), as a
# window manager would see it.
screen_window() { xdotool search --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null | head -1; }

# box_has_focus TITLE: waits until a message box titled TITLE holds the keyboard.
box_has_focus() {
    local deadline=$((SECONDS + 10)) id=
    while ((SECONDS < deadline)); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
        [[ -n "$id" ]] && break
        sleep 0.05
    done
    [[ -n "$id" ]] || fail "no box titled '$1'"
    wait_for_focus "$id" 5
}

# name_box_shown: waits for the white name box under the prompt.
name_box_shown() { wait_for_colour "the name box" 3960 3000 1695 495 "#FFFFFF" 10; }

# answer_box_shown: waits for the white gibberish answer box.
answer_box_shown() { wait_for_colour "the gibberish answer box" 480 2640 8655 420 "#FFFFFF" 10; }

to_name() {
    xdotool key 2
    name_box_shown
}

to_welcome() {
    to_name
    xdotool type --delay 20 Ann
    xdotool key Return
    name_box_shown
    xdotool type --delay 20 Bob
    xdotool key Return
    wait_trace "show frmBlack"
}

# The topics are drawn while the welcome still runs; the board comes back after.
to_topics() {
    to_welcome
    wait_trace "state CTopic1"
    wait_trace "show frmGame" 2
    wait_for_focus "$E2E_WINDOW"
}

# question_stands N: waits until question N stands on the board, which holds the keyboard.
question_stands() {
    wait_trace "state Question" "$1"
    # Shown at the start, after the welcome and after each question's cards.
    wait_trace "show frmGame" $(($1 + 2))
    wait_for_focus "$E2E_WINDOW"
}

# play_question N: from the topics of question N, the left player buzzes and
# answers 1; the result boxes are closed; returns at the next topics.
play_question() {
    xdotool key 1
    question_stands "$1"
    xdotool key q
    wait_trace "state Answer" "$1"
    local boxes
    boxes=$(trace_count "box ")
    xdotool key 1
    wait_trace "box " $((boxes + 1))
    while (($(trace_count "state CTopic1") < $1 + 1)); do
        if (($(trace_count "box ") > boxes)); then
            boxes=$(trace_count "box ")
            box_has_focus Quillfray
            xdotool key Return
        fi
        sleep 0.05
        game_running || fail "the program ended during question $1"
    done
    wait_for_focus "$E2E_WINDOW"
}

to_gibberish_typed() {
    to_topics
    play_question 1
    play_question 2
    # Question 3 is a gibberish question, offered as the newest topic.
    xdotool key 3
    question_stands 3
    xdotool key q
    answer_box_shown
    xdotool type --delay 20 "Something is rotten"
}

# fast_game UNTIL [N]: with nobody buzzing, picks topic 1 whenever topics stand
# and closes every box, until the N-th trace line matching UNTIL.
fast_game() {
    local deadline=$((SECONDS + 90)) topics=0 boxes=0 n=${2:-1}
    to_welcome
    until (($(trace_count "$1") >= n)); do
        ((SECONDS < deadline)) || fail "no trace line '$1' (#$n) within 90s"
        game_running || fail "the program ended before '$1'"
        # Topics stand once the board is back on show with them.
        if (($(trace_count "state CTopic1") > topics)) && [[ "$(screen_window)" == "$E2E_WINDOW" ]]; then
            topics=$(trace_count "state CTopic1")
            wait_for_focus "$E2E_WINDOW"
            xdotool key 1
        fi
        if (($(trace_count "box ") > boxes)); then
            boxes=$(trace_count "box ")
            if (($(trace_count "$1") >= n)); then
                break
            fi
            box_has_focus Quillfray
            xdotool key Return
        fi
        sleep 0.02
    done
}

open_board "$program"
board_origin
wait_for_focus "$E2E_WINDOW"

case $moment in
    count) ;;
    name) to_name ;;
    no_name_box)
        to_name
        xdotool key Return
        box_has_focus "No name!"
        ;;
    welcome) to_welcome ;;
    topics) to_topics ;;
    card)
        to_topics
        xdotool key 1
        wait_trace "show frmBlack" 2
        ;;
    question)
        to_topics
        xdotool key 1
        question_stands 1
        ;;
    answering)
        to_topics
        xdotool key 1
        question_stands 1
        xdotool key q
        wait_trace "state Answer"
        ;;
    result_box)
        to_topics
        xdotool key 1
        question_stands 1
        xdotool key q
        wait_trace "state Answer"
        xdotool key 1
        wait_trace "box "
        box_has_focus Quillfray
        ;;
    gibberish_typed) to_gibberish_typed ;;
    gibberish_pending)
        to_gibberish_typed
        # A wrong line stands for a second before it is scored.
        xdotool key Return
        sleep 0.2
        ;;
    final_round) fast_game "state Question" 15 ;;
    game_over_box)
        fast_game "box Game Over!"
        box_has_focus Quillfray
        ;;
    winner_box)
        fast_game "box Game Over!"
        box_has_focus Quillfray
        boxes=$(trace_count "box ")
        xdotool key Return
        wait_trace "box " $((boxes + 1))
        box_has_focus Quillfray
        ;;
    *) fail "no moment called '$moment'" ;;
esac
game_running || fail "the program ended before the moment '$moment'"

started=$(date +%s%N)
case $way in
    escape) xdotool key Escape ;;
    close) "$close_request" "$(screen_window)" ;;
    sigterm) kill -TERM "$E2E_GAME_PID" ;;
    *) fail "no way called '$way'" ;;
esac
pid=$E2E_GAME_PID
wait_for_exit
ms=$((($(date +%s%N) - started) / 1000000))

[[ "$E2E_GAME_STATUS" == 0 ]] || fail "$moment, $way: exit status $E2E_GAME_STATUS"
! kill -0 "$pid" 2>/dev/null || fail "$moment, $way: process $pid is still there"
! grep -q "Sanitizer" "$trace" || fail "$moment, $way: the sanitizer reported"
[[ ! -e core && ! -e "core.$pid" ]] || fail "$moment, $way: a core was dumped"
echo "ok: $moment, $way: status 0 in $ms ms"
