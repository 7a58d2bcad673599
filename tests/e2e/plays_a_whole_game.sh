#!/usr/bin/env bash
# Ann and Bob play a whole game at the real program with real key presses, and
# the program's trace tells the test what the game did:
#   - every multiple-choice question: a buzz (q or p), a digit, the plate gains
#     or loses and the result boxes say so, closed with Enter;
#   - question 3, gibberish: Ann buzzes and types straight into the answer box,
#     Enter charges her; Bob buzzes on the board again without a click and is
#     charged too; then the value runs out, "Too bad!", and the reveal keeps its
#     time whatever is typed at the disabled box; next topic;
#   - question 10 takes a carried-over topic, so the game has one gibberish question;
#   - question 15, the final round: each buzz costs or gains 500 on its own
#     plate, a key held down a second buzzes once; the round runs out by itself;
#   - "Game Over!", then the result naming the winner by the traced scores, and
#     closing it ends the program with status 0.
# With QUILLFRAY_TEST_SPEED=N every timer of the game runs N times faster and the
# timed checks scale with it; unset, the game runs on its real timers.
# Usage: plays_a_whole_game.sh PATH_TO_QUILLFRAY
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

speed=${QUILLFRAY_TEST_SPEED:-1}
declare -A plate_of=([q]=lblQ [b]=lblB [p]=lblP)
declare -A number_word=([1]=one [2]=two [3]=three [4]=four)
# The change the last scored_on made to its plate.
delta=0

# scored_on PLATE [TIMEOUT_S]: waits for PLATE's next score and keeps its change.
scored_on() {
    next_trace score "^$1 " "${2:-5}"
    local old
    old=$(awk -v p="$1" -v upto="$E2E_TRACE_LINE" '
        NR < upto && $1 == "trace" && $3 == "score" && $4 == p { s = $5 } END { print s + 0 }' "$E2E_TMP/game.err")
    delta=$((${E2E_TRACE_WHAT#* } - old))
}

# answer_and_check BUZZ DIGIT: answers a multiple-choice question; the plate
# moves the way the result box says, and a wrong digit is not the one then
# called correct.
answer_and_check() {
    local plate=${plate_of[$1]} before after
    before=$(last_score "$plate")
    answer_choice "$1" "$2"
    after=$(last_score "$plate")
    if [[ "$E2E_ANSWER" == "CORRECT!" ]]; then
        ((after > before)) || fail "CORRECT! but $plate went from $before to $after"
    else
        ((after < before)) || fail "WRONG but $plate went from $before to $after"
        [[ "$E2E_BOX_TEXT" != *" number ${number_word[$2]},"* ]] ||
            fail "choice $2 was called wrong and then correct: $E2E_BOX_TEXT"
    fi
}

# wait_for_typed_text: the answer box shows typed text, not only its background
# and cursor.
wait_for_typed_text() {
    local deadline=$((SECONDS + 5)) rect
    read -r -a rect < <(board_rect 600 2700 8400 300)
    while :; do
        screenshot
        (($(colours_in "${rect[@]}") > 4)) && return 0
        ((SECONDS < deadline)) || fail "the answer box does not show the typed text"
        sleep 0.1
    done
}

open_board "$1"
board_origin
wait_for_focus "$E2E_WINDOW"
seat_two_players

for n in 1 2; do
    choose_topic "$n" 3
    answer_and_check q "$n"
done

# The fresh topic of question 3 is the gibberish one.
choose_topic 3 3
xdotool key q
xdotool type --delay 20 "To be or not to be, that is the answer"
wait_for_typed_text
xdotool key Return
# A second after Enter the wrong answer is charged (at real speed: had the box
# not had the keys, nothing would happen before the typing time ran out, 25 s
# on; sped up, the typed text seen in the box shows it had them).
scored_on lblQ 5
((delta < 0 && delta >= -5000)) || fail "a wrong gibberish answer moved Ann's plate by $delta"
xdotool key p
xdotool type --delay 20 "Something is rotten"
xdotool key Return
scored_on lblP 5
((delta < 0 && delta >= -5000)) || fail "a wrong gibberish answer moved Bob's plate by $delta"
close_box '^Too bad!$' 70
revealed=$E2E_TRACE_MS
# The reveal shows the answer in the disabled box: the board has the keys, and
# an Enter there neither judges the answer nor cuts the reveal short.
wait_for_focus "$E2E_WINDOW"
xdotool key Return
screenshot
read -r -a answer_box < <(board_rect 480 2640 8655 420)
[[ "$(main_colour "${answer_box[@]}")" == "#FFFFFF" ]] || fail "Enter during the reveal changed the answer box"
next_trace state '^CTopic$' 15
((E2E_TRACE_MS - revealed >= 5000 / speed)) ||
    fail "the reveal ended $((E2E_TRACE_MS - revealed)) ms after \"Too bad!\" was closed, not about $((7000 / speed)) ms"

for n in 4 5 6 7 8 9 10 11 12 13 14; do
    # At question 10 the fresh topic is gibberish again; a carried-over one is not.
    choose_topic "$n" "$((n == 10 ? 1 : 3))"
    buzzers=(p q)
    answer_and_check "${buzzers[n % 2]}" "$((n % 4 + 1))"
done

choose_topic 15 1
for key in q b p; do
    xdotool key "$key"
    scored_on "${plate_of[$key]}"
    ((delta == 500 || delta == -500)) || fail "a final-round buzz with $key moved ${plate_of[$key]} by $delta"
done
xdotool keydown q
sleep 1
xdotool keyup q
scored_on lblQ
# A held key repeats; the repeats must not buzz again.
sleep 1.5
repeats=$(traces_since score '^lblQ ')
((repeats == 0)) || fail "a key held down for a second buzzed $((repeats + 1)) times"

close_box '^Game Over!$' 150
ann=$(last_score lblQ)
bob=$(last_score lblP)
if ((ann > bob)); then
    expected="Ann WINS!  You earned $ann points."
elif ((bob > ann)); then
    expected="Bob WINS!  You earned $bob points."
else
    expected="There has been a tie!  Both earned $ann points."
fi
close_box ''
[[ "$E2E_BOX_TEXT" == "$expected" ]] || fail "the result says '$E2E_BOX_TEXT', expected '$expected'"
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "the program ended with status $E2E_GAME_STATUS after the last box"
echo "ok: a whole game played; Ann $ann, Bob $bob; '$E2E_BOX_TEXT'; exit status 0"
