#!/usr/bin/env bash
# Ann, Bob and Cy play a whole game from three phone browsers (headless Chromium) on the real program:
# after the count and the names at the keyboard, no key is pressed but Enter on the message boxes. The
# phones take turns to pick topics, buzz, answer the choices and send lines for the gibberish questions,
# and buzz through the final round; the game ends at its game-over boxes with status 0.
# Usage: phones_whole_game.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

export QUILLFRAY_TEST_SPEED=5
open_board_for_phones "$program"
join=$E2E_JOIN

seats=(Left Middle Right)
start_phone_browsers 3

xdotool key 3
for name in Ann Bob Cy; do
    wait_for_colour "name box shown for $name" 3960 3000 1695 495 "#FFFFFF" 10
    xdotool type --delay 30 "$name"
    xdotool key Return
done
for i in 0 1 2; do
    phone "$i" open "$join"
    phone "$i" click seats "${seats[i]}"
done

# until_state PATTERN: closes the message boxes at the keyboard until the state matches PATTERN.
until_state() { until_state_closing "$1" close_box; }

for q in $(seq 1 14); do
    picker=$((q % 3)) buzzer=$(((q + 1) % 3))
    phones_play_question "$q" "$picker" "$buzzer"
    echo "ok: question $q: topic from ${seats[picker]}, answered from ${seats[buzzer]} ($E2E_ANSWERED)"
done

# The final round: the phones buzz in turn until the game is over.
phones_play_final_round
close_box 'Game Over' 120
close_box '' 15
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS at the end of the game"
echo "ok: a whole game played from three phones ended with status 0"

# Every phone keeps the final standings after the program has gone, and none is told the winner's box.
winners=0
for i in 0 1 2; do
    phone "$i" shown standings
    phone "$i" text ranks
    ranks=$E2E_PHONE
    [[ "$ranks" == *Ann:* && "$ranks" == *Bob:* && "$ranks" == *Cy:* ]] || fail "phone $i's standings: $ranks"
    phone "$i" text standings
    [[ "$E2E_PHONE" != *WINS* && "$E2E_PHONE" != *"You earned"* ]] || fail "phone $i shows the winner's box"
    phone "$i" text winner
    [[ "$E2E_PHONE" == "You win!" || "$E2E_PHONE" == "You tied for the win"* ]] && winners=$((winners + 1))
done
((winners >= 1)) || fail "no phone told its player of the win: $E2E_PHONE"
echo "ok: every phone shows the final standings after the end: $ranks; $E2E_PHONE"
