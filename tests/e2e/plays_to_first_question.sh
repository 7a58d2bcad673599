#!/usr/bin/env bash
# Two players sit down at the real program with real key presses: press 2, type
# two names with Enter, and after the welcome the board offers three topics with
# a prompt naming a player; press 1, and after the cards the board shows the
# question with four yellow choices, "For" and the value, and the countdown.
# Usage: plays_to_first_question.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

program=$1
start_xvfb
start_game "$program"
wait_for_window 15
read -r x y _ _ < <(window_geometry "$E2E_WINDOW")
wait_for_focus "$E2E_WINDOW"

# at TWIPS_LEFT TWIPS_TOP [DX DY]: the screen pixel DX, DY pixels (default 3, 3)
# inside a board control's top-left corner.
at() { echo "$((x + $(twips_to_px "$1") + ${3:-3})) $((y + $(twips_to_px "$2") + ${4:-3}))"; }

# wait_for_colour WHAT TWIPS_LEFT TWIPS_TOP COLOUR [TIMEOUT_S [DX DY]]
wait_for_colour() {
    local deadline=$((SECONDS + ${5:-10})) px py
    read -r px py < <(at "$2" "$3" "${6:-3}" "${7:-3}")
    while :; do
        screenshot
        [[ "$(pixel_at "$px" "$py")" == "$4" ]] && return 0
        ((SECONDS < deadline)) || fail "$1: pixel ($px, $py) is $(pixel_at "$px" "$py"), expected $4"
        sleep 0.1
    done
}

xdotool key 2
for name in Ann Bob; do
    wait_for_colour "name box shown for $name" 3960 3000 "#FFFFFF" 10
    xdotool type --delay 30 "$name"
    xdotool key Return
done

# The welcome scrolls on the interstitial (same place), then the topics stand.
# Sampled under the text line, which starts at the label's top edge.
wait_for_colour "first topic" 4080 2640 "#800000" 15 3 36
wait_for_colour "second topic" 4080 3360 "#008000" 1 3 36
wait_for_colour "third topic" 4080 4080 "#008080" 1 3 36
wait_for_colour "prompt naming a player" 1740 1320 "#008000" 1
wait_for_colour "round indicator" 120 120 "#800080" 1
read -r px py < <(at 1740 1320)
n=$(colours_in "$((px - 3))" "$((py - 3))" 409 24)
((n > 1)) || fail "the prompt shows no text"

wait_for_focus "$E2E_WINDOW"
xdotool key 1
# Round card, then question card: about three seconds.
wait_for_colour "choice 1" 4200 2640 "#FFFF00" 10 3 36
for top in 3360 4080 4800; do
    wait_for_colour "choice at $top" 4200 "$top" "#FFFF00" 1 3 36
done
wait_for_colour "question" 1800 1800 "#FFFFC0" 1 3 44
wait_for_colour "For" 3960 720 "#FFE0C0" 1 1 1
wait_for_colour "value" 5040 720 "#FFE0C0" 1 78 1
wait_for_colour "countdown" 8760 120 "#FFE0C0" 1 1 1
read -r px py < <(at 5040 720)
n=$(colours_in "$((px - 3))" "$((py - 3))" 81 33)
((n > 1)) || fail "the value shows no number"

xdotool key Escape
wait_for_exit 5
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: two players seated, three topics offered, the first question stands with its choices and countdown"
