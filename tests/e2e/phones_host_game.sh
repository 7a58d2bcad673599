#!/usr/bin/env bash
# Nobody at the computer: Ann and Bob run a whole game from two phone browsers (headless Chromium) on the
# real program, and no key reaches it from start to end. A phone counts the players, each names its own
# plate, the phones pick topics, buzz, answer and send lines, and every message box is closed with a
# phone's OK, the winner's box last, which ends the program with status 0.
# Usage: phones_host_game.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1

export QUILLFRAY_TEST_SPEED=5
open_board_for_phones "$program"
join=$E2E_JOIN
started=$SECONDS

seats=(Left Right)
names=(Ann Bob)
start_phone_browsers 2
for i in 0 1; do
    phone "$i" open "$join"
done

boxes=0
# ok_box PATTERN [PHONE]: the next box says PATTERN; the phone (else either, in turn) presses its OK.
ok_box() {
    next_trace box "" 60
    local text=$E2E_TRACE_WHAT n=${2:-$((boxes % 2))}
    [[ "$text" =~ $1 ]] || fail "message box says '$text', expected /$1/"
    # The page shows the text as HTML does, runs of spaces as one.
    phone "$n" contains box-text "$(tr -s " " <<<"$text")"
    phone "$n" click box OK
    next_trace closed "" 15
    boxes=$((boxes + 1))
}
# until_state PATTERN: closes the boxes from the phones until the state matches PATTERN.
until_state() { until_state_closing "$1" ok_box; }

# Either phone counts; each takes its seat and names its plate when the board asks.
phone 1 click count 2
next_trace state '^Name$' 10
for i in 0 1; do
    phone "$i" click seats "${seats[i]}"
done
for i in 0 1; do
    phone "$i" type naming Your_name "${names[i]}"
    phone "$i" click naming OK
done
echo "ok: counted and named from the phones"

for q in $(seq 1 14); do
    picker=$((q % 2)) buzzer=$(((q + 1) % 2))
    phones_play_question "$q" "$picker" "$buzzer"
    echo "ok: question $q: topic from ${seats[picker]}, answered from ${seats[buzzer]} ($E2E_ANSWERED)"
done

phones_play_final_round
ok_box 'Game Over' 0
ok_box 'WINS|tie' 1
winner=$E2E_TRACE_WHAT
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after the winner's box was closed from a phone"
echo "ok: a whole game run from two phones, $boxes boxes closed from them, ended with status 0 after $((SECONDS - started)) s: $winner"
