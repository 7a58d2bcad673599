#!/usr/bin/env bash
# Two players sit down at the real program with real key presses: press 2, type
# two names with Enter, and after the welcome the board offers three topics with
# a prompt naming a player; press 1, and after the cards the board shows the
# question with four yellow choices, "For" and the value, and the countdown.
# Usage: plays_to_first_question.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

open_board "$1"
board_origin
wait_for_focus "$E2E_WINDOW"

seat_two_players

# The welcome scrolls on the interstitial (same place), then the topics stand.
wait_for_colour "first topic" 4080 2640 2655 615 "#800000" 15
wait_for_colour "second topic" 4080 3360 2655 615 "#008000" 1
wait_for_colour "third topic" 4080 4080 2655 615 "#008080" 1
wait_for_colour "prompt naming a player" 1740 1320 6135 360 "#008000" 1
wait_for_colour "round indicator" 120 120 1455 495 "#800080" 1
has_text "the prompt" 1740 1320 6135 360

wait_for_focus "$E2E_WINDOW"
xdotool key 1
# Round card, then question card: about three seconds.
wait_for_colour "choice 1" 4200 2640 2655 615 "#FFFF00" 10
for top in 3360 4080 4800; do
    wait_for_colour "choice at $top" 4200 "$top" 2655 615 "#FFFF00" 1
done
wait_for_colour "question" 1800 1800 6015 735 "#FFFFC0" 1
wait_for_colour "For" 3960 720 1095 495 "#FFE0C0" 1
wait_for_colour "value" 5040 720 1215 495 "#FFE0C0" 1
wait_for_colour "countdown" 8760 120 615 495 "#FFE0C0" 1
has_text "the value" 5040 720 1215 495
has_text "the countdown" 8760 120 615 495

xdotool key Escape
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after Escape"
echo "ok: two players seated, three topics offered, the first question stands with its choices and countdown"
