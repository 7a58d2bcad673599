#!/usr/bin/env bash
# A phone's browser plays on the real program: headless Chromium at 390x844 opens the join address,
# takes the left seat, picks a topic, buzzes and answers; then a gibberish question, answered with the
# typed line from the phone. Ann and Bob are counted and named at the keyboard; the message boxes are
# closed there, as in the game without phones.
# Usage: phones_browser.sh PATH_TO_QUILLFRAY [SCREENSHOT_PATH]
# shellcheck source=lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
program=$1
shot=${2:-}
here=$(dirname "${BASH_SOURCE[0]}")

# Twice as fast: the browser still has 7.5 s to buzz and 3 s to answer on a loaded machine.
export QUILLFRAY_TEST_SPEED=2
open_board_for_phones "$program"
join=$E2E_JOIN

coproc BROWSER { /usr/bin/python3 "$here/phone_browser.py" 390 844 2>"$E2E_TMP/browser.err"; }
# phone COMMAND...: one command to the browser; its answer's data in E2E_PHONE.
phone() {
    echo "$*" >&"${BROWSER[1]}"
    local answer
    read -r -t 30 answer <&"${BROWSER[0]}" || fail "the browser did not answer '$*'"
    [[ "$answer" == ok* ]] || fail "phone: $* -> $answer"
    E2E_PHONE=${answer#ok}
    E2E_PHONE=${E2E_PHONE# }
}
phone_quit() { echo quit >&"${BROWSER[1]}" 2>/dev/null || true; wait "$BROWSER_PID" 2>/dev/null || true; }
trap 'phone_quit; stop' EXIT
phone_ready() {
    local answer
    read -r -t 30 answer <&"${BROWSER[0]}" || fail "the browser did not start: $(tail -3 "$E2E_TMP/browser.err")"
    [[ "$answer" == "ok ready" ]] || fail "browser: $answer"
}
phone_ready

phone open "$join"
phone record
seat_two_players
# The seats show once the players are counted.
phone shown seats
next_trace state '^CTopic1$' 15
next_trace show '^frmGame$' 15
phone click seats Left
phone shown topics
[[ -n "$shot" ]] && phone shot "$shot.topics.png"

# Question 1: topic, buzz, answer, all from the phone.
phone click topics 1
next_trace state '^Topic$' 5
next_trace show '^frmGame$' 15
phone click buzz Buzz
next_trace state '^Answer$' 5
phone shown answers
[[ -n "$shot" ]] && phone shot "$shot"
# Answered first, checked after: the answer's countdown does not wait for the checks.
phone click answers 2
# The touch went once, stamped on the page's clock; the page has been answering the game's time requests.
phone sent buzz
[[ "$E2E_PHONE" =~ ^1\ \{\"pressed\":[0-9]+,\"type\":\"buzz\"\}$ ]] || fail "one stamped buzz, not: $E2E_PHONE"
phone sent clock
[[ "$E2E_PHONE" =~ \"t0\":[0-9]+,\"t1\":[0-9]+,\"t2\":[0-9]+ && ${E2E_PHONE%% *} -ge 1 ]] ||
    fail "no time reply: $E2E_PHONE"
echo "ok: the page answered ${E2E_PHONE%% *} time requests"
# The phone tells its player the result with the points, while the board's box is open.
phone contains result for you
[[ "$E2E_PHONE" =~ ^(Right!\ \+|Wrong:\ −)[0-9]+\ for\ you\.\ The\ answer:\ .+ ]] || fail "the phone's result: $E2E_PHONE"
echo "ok: the phone says: $E2E_PHONE"
close_box '^(CORRECT!|WRONG)$'
[[ "$E2E_BOX_TEXT" == "WRONG" ]] && close_box '^The correct answer was number'
next_trace state '^CTopic$' 5
echo "ok: a phone picked topic 1, buzzed for Ann and answered: $E2E_BOX_TEXT"

# Question 2 from the keyboard, topic 1 again, so that question 3's gibberish item stands in slot 3.
next_trace state '^CTopic1$' 15
wait_for_focus "$E2E_WINDOW"
xdotool key 1
next_trace show '^frmGame$' 15
wait_for_focus "$E2E_WINDOW"
xdotool key p
next_trace state '^Answer$' 5
xdotool key 1
close_box '^(CORRECT!|WRONG)$'
[[ "$E2E_BOX_TEXT" == "WRONG" ]] && close_box '^The correct answer was number'

# Question 3: the gibberish item, chosen, buzzed and answered with the typed line from the phone.
next_trace question '^3$' 15
next_trace state '^CTopic1$' 15
phone click topics 3
next_trace show '^frmGame$' 15
phone shown buzz
phone text question
sentence=$E2E_PHONE
line=$(/usr/bin/python3 - "$sentence" "$here/../../src/content/gibberish_bank.cpp" <<'PY'
import re, sys
bank = open(sys.argv[2]).read()
at = bank.index('"' + sys.argv[1] + '"')
print(re.search(r'\{"((?:[^"\\]|\\.)*)"', bank[at:]).group(1))
PY
) || fail "no gibberish item reads '$sentence'"
before=$(last_score lblQ)
# This time Buzz is pressed with the keyboard, as a screen reader's user would: stamped at the click.
phone press buzz Buzz
phone shown typing
phone sent buzz
[[ "$E2E_PHONE" =~ ^2\ \{\"pressed\":[0-9]+,\"type\":\"buzz\"\}$ ]] || fail "a second stamped buzz, not: $E2E_PHONE"
[[ -n "$shot" ]] && phone shot "$shot.typing.png"
phone type typing The_real_line "$line"
phone click typing Send
next_trace score '^lblQ ' 15
after=$(last_score lblQ)
((after > before)) || fail "the right line '$line' did not score: $before -> $after"
echo "ok: the phone typed '$line' for '$sentence': Ann's score $before -> $after"

phone interactive
echo "time to interactive in headless Chromium: $E2E_PHONE ms"
xdotool key Escape
wait_for_exit
[[ "$E2E_GAME_STATUS" == 0 ]] || fail "status $E2E_GAME_STATUS after Escape"
